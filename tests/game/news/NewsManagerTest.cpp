// The news engine: feed text, merge, the news.fed cache, and the slideshow over a fake web.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeWeb.h"
#include "NewsCacheBytes.h"
#include "NewsTestGame.h"
#include "core/MemFile.h"
#include "game/news/NewsManager.h"
#include "render/DibBitmap.h"
#include "render/WinDibBitmap.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ImageFixtures.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char* const kFeedAddress = "http://www.hollowfen.example/news/iphone/news.txt";

std::string Text(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// Parses a feed text through a memory file, as the feed worker does with its buffer.
void Parse(CHollowfenNewsManager& news, const std::string& feed) {
    void* block = std::malloc(feed.size() + 1);
    std::memcpy(block, feed.data(), feed.size());
    CMemoryFile file;
    (void)file.Attach(block, static_cast<int>(feed.size()));
    ASSERT_TRUE(news.ParseNewsFromFile(&file));
}

TEST(NewsFeed, ParsesItemsAndHonoursOnlyForAndNotFor) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    news.m_ApplicationId = "Cobblebrooks";
    Parse(news,
          "// the publisher's feed\n"
          "news_item\n"
          "url = \"www.example.org/five\"\n"
          "news_id = 5\n"
          "pictures = a.jpg, \"b.jpg\"\n"
          "picture_times = 100 120\n"
          "picture_fades = 10, 0\n"
          "end\n"
          "news_item\nnews_id = 6\nonly_for = Other, Cobblebrooks\nend\n"
          "news_item\nnews_id = 7\nurl = www.example.org/seven\nonly_for = Other\nend\n"
          "news_item\nnews_id = 8\nnot_for = Cobblebrooks\nend\n"
          "news_item\nnews_id = 9\nonly_for =\nend\n"
          "end\n"
          "url = outside\n");
    ASSERT_EQ(news.m_nDownloadedCount, 3);
    const NewsRecord& five = news.m_DownloadedItems[0];
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(Text(five.url), "www.example.org/five");
    EXPECT_EQ(five.pictureCount, 2);
    EXPECT_EQ(Text(five.pictureURL[0]), "a.jpg");
    EXPECT_EQ(Text(five.pictureURL[1]), "b.jpg");
    EXPECT_EQ(five.time[0], 100);
    EXPECT_EQ(five.time[1], 120);
    EXPECT_EQ(five.time[2], 132) << "pictures the list leaves out keep the default";
    EXPECT_EQ(five.fade[0], 10);
    EXPECT_EQ(five.fade[1], 0);
    EXPECT_EQ(five.showCount, 1);
    EXPECT_EQ(news.m_DownloadedItems[1].id, 6) << "only_for naming this game among others";
    // Items 7 and 8 were skipped in the third slot; 9 reuses it and keeps what 7 left there.
    const NewsRecord& nine = news.m_DownloadedItems[2];
    EXPECT_EQ(nine.id, 9) << "an empty only_for keeps the item";
    EXPECT_EQ(Text(nine.url), "www.example.org/seven");
}

TEST(NewsFeed, ItemsPastTheTenthAreDropped) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    std::string feed;
    for (int id = 1; id <= 13; ++id) feed += "news_item\nnews_id = " + std::to_string(id) + "\nend\n";
    Parse(news, feed);
    ASSERT_EQ(news.m_nDownloadedCount, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(news.m_DownloadedItems[i].id, i + 1);
}

// An item's picture lists at their edges: none, one, ten (the most an item shows) and eleven (the
// eleventh is read past). Each list is written out by hand; the fades come before the times so
// that a list read one entry too far would show in the list beside it.
TEST(NewsFeed, PictureListsOfNoneOneTenAndElevenEntries) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    news.m_ApplicationId = "Cobblebrooks";
    Parse(news,
          "news_item\nnews_id = 1\npictures =\npicture_fades =\npicture_times =\nend\n"
          "news_item\nnews_id = 2\npictures = one.jpg\npicture_fades = 7\npicture_times = 50\nend\n"
          "news_item\nnews_id = 3\n"
          "pictures = p1.jpg p2.jpg p3.jpg p4.jpg p5.jpg p6.jpg p7.jpg p8.jpg p9.jpg p10.jpg\n"
          "picture_fades = 21 22 23 24 25 26 27 28 29 30\n"
          "picture_times = 101 102 103 104 105 106 107 108 109 110\n"
          "only_for = A, B, C, D, E, F, G, H, I, Cobblebrooks\n"
          "end\n"
          "news_item\nnews_id = 4\n"
          "pictures = q1.jpg, q2.jpg, q3.jpg, q4.jpg, q5.jpg, q6.jpg, q7.jpg, q8.jpg, q9.jpg, q10.jpg, q11.jpg\n"
          "picture_fades = 31 32 33 34 35 36 37 38 39 40 41\n"
          "picture_times = 201 202 203 204 205 206 207 208 209 210 211\n"
          "not_for = A, B, C, D, E, F, G, H, I, J\n"
          "end\n");
    ASSERT_EQ(news.m_nDownloadedCount, 4);

    // No picture: the item keeps the placeholder a new record shows, at the default pace.
    const NewsRecord& none = news.m_DownloadedItems[0];
    EXPECT_EQ(none.id, 1);
    EXPECT_EQ(none.pictureCount, 1);
    EXPECT_EQ(Text(none.pictureURL[0]), "placeholder.jpg");
    EXPECT_EQ(Text(none.pictureURL[1]), "placeholder.jpg");
    EXPECT_EQ(none.time[0], 132);
    EXPECT_EQ(none.fade[0], 16);

    const NewsRecord& one = news.m_DownloadedItems[1];
    EXPECT_EQ(one.id, 2);
    EXPECT_EQ(one.pictureCount, 1);
    EXPECT_EQ(Text(one.pictureURL[0]), "one.jpg");
    EXPECT_EQ(Text(one.pictureURL[1]), "placeholder.jpg") << "a slot the list does not reach keeps its default";
    EXPECT_EQ(one.time[0], 50);
    EXPECT_EQ(one.time[1], 132);
    EXPECT_EQ(one.fade[0], 7);
    EXPECT_EQ(one.fade[1], 16);

    // Ten and eleven entries: the first ten of each list, every one in its own slot, and nothing
    // written beside them.
    const struct {
        int id;
        const char* letter;
        int firstFade;
        int firstTime;
    } full[] = {{3, "p", 21, 101}, {4, "q", 31, 201}};
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(full[f].id);
        const NewsRecord& item = news.m_DownloadedItems[2 + f];
        EXPECT_EQ(item.id, full[f].id) << "ten names in only_for or not_for are each read";
        EXPECT_EQ(item.pictureCount, 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(Text(item.pictureURL[i]), std::string(full[f].letter) + std::to_string(i + 1) + ".jpg") << i;
            EXPECT_EQ(Text(item.localName[i]), "") << i;
            EXPECT_EQ(item.fade[i], full[f].firstFade + i) << i;
            EXPECT_EQ(item.time[i], full[f].firstTime + i) << i;
        }
        EXPECT_FALSE(item.picturesUnreadable);
        EXPECT_EQ(Text(item.url), "www.hollowfen.example");
    }

    // Every item of the feed is kept, the two of ten pictures with all ten.
    news.UpdateLocalRecords();
    ASSERT_EQ(news.m_nLocalCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(news.m_LocalItems[i].id, i + 1) << i;
    EXPECT_EQ(news.m_LocalItems[2].pictureCount, 10);
    EXPECT_EQ(Text(news.m_LocalItems[2].pictureURL[9]), "p10.jpg");
    EXPECT_EQ(news.m_LocalItems[3].pictureCount, 10);
    EXPECT_EQ(Text(news.m_LocalItems[3].pictureURL[9]), "q10.jpg");
}

// only_for and not_for lists at their edges: none, one, ten names (the most a list holds) and
// eleven (the eleventh is read past), with this game's id first, last or absent.
TEST(NewsFeed, OnlyForAndNotForListsOfNoneOneTenAndElevenNames) {
    const struct {
        const char* line;
        bool kept;
        const char* game = "Cobblebrooks";
    } cases[] = {
        {"only_for =", true},
        {"only_for = Cobblebrooks", true},
        {"only_for = Other", false},
        {"only_for = A B C D E F G H I Cobblebrooks", true},
        {"only_for = A B C D E F G H I J", false},
        {"only_for = Cobblebrooks B C D E F G H I J K", true},
        {"only_for = A B C D E F G H I J Cobblebrooks", false},
        {"not_for =", true},
        {"not_for = Cobblebrooks", false},
        {"not_for = Other", true},
        {"not_for = A, B, C, D, E, F, G, H, I, Cobblebrooks", false},
        {"not_for = A, B, C, D, E, F, G, H, I, J", true},
        {"not_for = \"Cobblebrooks\", B, C, D, E, F, G, H, I, J, K", false},
        {"not_for = A, B, C, D, E, F, G, H, I, J, Cobblebrooks", true},
        // An id of one letter is a name like any other.
        {"only_for = A Z", true, "Z"},
        {"not_for = Z", false, "Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CNewsTestGame game;
        CHollowfenNewsManager news(&game);
        news.m_ApplicationId = c.game;
        Parse(news, std::string("news_item\nnews_id = 3\n") + c.line + "\nend\n");
        EXPECT_EQ(news.m_nDownloadedCount, c.kept ? 1 : 0);
    }
}

// A link or a picture address is at most 2048 characters; an item giving a longer one is left out,
// told once, and the slot it was read into keeps what it held.
TEST(NewsFeed, ItemsWithAddressesPastTheBoundAreLeftOut) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    const std::string most(2048, 'u'), past(2049, 'u');
    ::testing::internal::CaptureStderr();
    Parse(news, "news_item\nnews_id = 1\nurl = \"" + most + "\"\npictures = \"" + most + "\"\nend\n" +
                    "news_item\nnews_id = 2\nurl = \"" + past + "\"\nend\n" +
                    "news_item\nnews_id = 3\npictures = a.jpg, \"" + past + "\", c.jpg\nend\n" +
                    "news_item\nnews_id = 4\nend\n");
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(news.m_nDownloadedCount, 2);
    EXPECT_EQ(news.m_DownloadedItems[0].id, 1);
    EXPECT_EQ(Text(news.m_DownloadedItems[0].url), most) << "an address at the bound is kept";
    EXPECT_EQ(Text(news.m_DownloadedItems[0].pictureURL[0]), most);
    const NewsRecord& fourth = news.m_DownloadedItems[1];
    EXPECT_EQ(fourth.id, 4) << "items 2 and 3 are left out";
    EXPECT_EQ(Text(fourth.url), "www.hollowfen.example") << "the long link never entered the slot";
    EXPECT_EQ(fourth.pictureCount, 1) << "nor the list holding a long address";
    EXPECT_EQ(Text(fourth.pictureURL[0]), "placeholder.jpg");
    EXPECT_EQ(told,
              "news: news.txt: an item's url holds 2049 characters, more than the 2048 an address may have: the item "
              "is left out\n"
              "news: news.txt: an item's pictures holds 2049 characters, more than the 2048 an address may have: the "
              "item is left out\n");
}

TEST(NewsFeed, PictureNamesTheEngineAccepts) {
    struct TCase {
        const char* name;
        bool ok;
    } cases[] = {{"news_7_2.jpg", true},         {"news_-3_10.jpg", true}, {"news_7_2.jpg.sh", false},
                 {"../news_7_2.jpg", false},     {"news_7.jpg", false},    {"news__2.jpg", false},
                 {"news_7_x.jpg", false},        {"global.opt", false},    {"", false},
                 {"news_1_2/../../x.jpg", false}};
    for (const TCase& c : cases) EXPECT_EQ(IsNewsPictureName(c.name), c.ok) << c.name;
    EXPECT_FALSE(IsNewsPictureName(nullptr));
}

// Kept items set by hand, each with picture files in the save folder.
void Keep(CNewsTestGame& game, CHollowfenNewsManager& news, int id, int shown, const std::string& localName) {
    NewsRecord& item = news.m_LocalItems[news.m_nLocalCount++];
    item.id = id;
    item.shown = shown;
    item.localName[0] = localName.c_str();
    WriteBytes(game.SavePath(localName), Bytes{1, 2, 3});
}

TEST(NewsFeed, MergeDeletesVanishedItemsWithTheirPicturesAndAppendsNewOnes) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    Keep(game, news, 1, 3, "news_1_0.jpg");
    Keep(game, news, 2, 2, "news_2_0.jpg");
    Keep(game, news, 3, 1, "keep_me.jpg");  // a name the engine never makes: not deleted
    Parse(news,
          "news_item\nnews_id = 4\npictures = x.jpg y.jpg\nend\n"
          "news_item\nnews_id = 2\nurl = changed\nend\n"
          "news_item\nnews_id = 5\nend\n");
    news.UpdateLocalRecords();
    ASSERT_EQ(news.m_nLocalCount, 3);
    EXPECT_EQ(news.m_LocalItems[0].id, 2);
    EXPECT_EQ(news.m_LocalItems[0].shown, 2) << "a kept item keeps its shown count";
    EXPECT_EQ(Text(news.m_LocalItems[0].localName[0]), "news_2_0.jpg");
    EXPECT_EQ(Text(news.m_LocalItems[0].url), "www.hollowfen.example") << "kept items are not refreshed";
    EXPECT_EQ(news.m_LocalItems[1].id, 4);
    EXPECT_EQ(news.m_LocalItems[1].pictureCount, 2);
    EXPECT_EQ(news.m_LocalItems[1].shown, 0);
    EXPECT_EQ(Text(news.m_LocalItems[1].localName[0]), "");
    EXPECT_EQ(news.m_LocalItems[2].id, 5);
    EXPECT_FALSE(std::filesystem::exists(game.SavePath("news_1_0.jpg")));
    EXPECT_TRUE(std::filesystem::exists(game.SavePath("news_2_0.jpg")));
    EXPECT_TRUE(std::filesystem::exists(game.SavePath("keep_me.jpg")));
    int today[3];
    Today(today);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(news.m_LastUpdate[i], today[i]);
}

// A full table of ten kept items, the first with the most pictures an item has (ten files) and
// the second with one: the feed drops those two, so every one of their eleven files goes and the
// other eight items move up in order, with their own pictures.
TEST(NewsFeed, MergeDeletesEveryPictureOfAnItemOfTenAndMovesAFullTableUp) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    std::string feed;
    for (int id = 1; id <= 10; ++id) {
        NewsRecord& item = news.m_LocalItems[news.m_nLocalCount++];
        item.id = id;
        item.pictureCount = id == 1 ? 10 : 1;
        for (int p = 0; p < item.pictureCount; ++p) {
            const std::string name = "news_" + std::to_string(id) + "_" + std::to_string(p) + ".jpg";
            item.localName[p] = name.c_str();
            WriteBytes(game.SavePath(name), Bytes{1, 2, 3});
        }
        if (id > 2) feed += "news_item\nnews_id = " + std::to_string(id) + "\nend\n";
    }
    Parse(news, feed);
    news.UpdateLocalRecords();
    for (int p = 0; p < 10; ++p)
        EXPECT_FALSE(std::filesystem::exists(game.SavePath("news_1_" + std::to_string(p) + ".jpg"))) << p;
    EXPECT_FALSE(std::filesystem::exists(game.SavePath("news_2_0.jpg")));
    ASSERT_EQ(news.m_nLocalCount, 8);
    for (int i = 0; i < 8; ++i) {
        const std::string name = "news_" + std::to_string(i + 3) + "_0.jpg";
        EXPECT_EQ(news.m_LocalItems[i].id, i + 3) << i;
        EXPECT_EQ(Text(news.m_LocalItems[i].localName[0]), name) << i;
        EXPECT_TRUE(std::filesystem::exists(game.SavePath(name))) << name;
    }
    EXPECT_EQ(news.m_LocalItems[8].id, 0) << "the slots left behind are empty";
    EXPECT_EQ(news.m_LocalItems[9].id, 0);
}

// The merge adds every item of the feed the table does not hold, an item of id 0 (a feed that
// gives none) too, and once only: the empty slots past the kept items are none of them.
TEST(NewsFeed, MergeAddsAnItemOfIdZeroOnce) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    Parse(news, "news_item\nurl = first\nend\nnews_item\nnews_id = 0\nurl = again\nend\nnews_item\nnews_id = 6\nend\n");
    news.UpdateLocalRecords();
    ASSERT_EQ(news.m_nLocalCount, 2);
    EXPECT_EQ(news.m_LocalItems[0].id, 0);
    EXPECT_EQ(Text(news.m_LocalItems[0].url), "first");
    EXPECT_EQ(news.m_LocalItems[1].id, 6);
}

TEST(NewsFeed, MergeKeepsAtMostTenItems) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    std::string feed;
    for (int id = 1; id <= 8; ++id) {
        news.m_LocalItems[news.m_nLocalCount++].id = id;
        feed += "news_item\nnews_id = " + std::to_string(id) + "\nend\n";
    }
    for (int id = 20; id <= 22; ++id) feed += "news_item\nnews_id = " + std::to_string(id) + "\nend\n";
    Parse(news, feed);
    news.UpdateLocalRecords();
    ASSERT_EQ(news.m_nLocalCount, 10);
    EXPECT_EQ(news.m_LocalItems[8].id, 20);
    EXPECT_EQ(news.m_LocalItems[9].id, 21);
}

TEST(NewsFeed, AFeedForOtherGamesOnlyEmptiesTheCache) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    news.m_ApplicationId = "Cobblebrooks";
    Keep(game, news, 1, 0, "news_1_0.jpg");
    Parse(news, "news_item\nnews_id = 1\nonly_for = Marshkite\nend\n");
    news.UpdateLocalRecords();
    EXPECT_EQ(news.m_nLocalCount, 0);
    EXPECT_FALSE(std::filesystem::exists(game.SavePath("news_1_0.jpg")));
}

TEST(NewsCache, WritesTheLayoutAndReadsItBack) {
    CNewsTestGame game;
    int today[3];
    Today(today);
    CCacheBytes expected;
    expected.Int(1).Int(today[0]).Int(today[1]).Int(today[2]).Int(2);
    expected.Item(7, "www.example.org/seven", 1, "news_7_0.jpg");
    expected.Int(9).Int(2).Str("u").Int(1).Int(0);
    expected.Str("p0.jpg").Str("").Int(50).Int(5).Str("p1.jpg").Str("news_9_1.jpg").Int(60).Int(6);
    {
        CHollowfenNewsManager news(&game);
        news.m_bInitialised = true;
        for (int i = 0; i < 3; ++i) news.m_LastUpdate[i] = today[i];
        news.m_nLocalCount = 2;
        NewsRecord& a = news.m_LocalItems[0];
        a.id = 7;
        a.url = "www.example.org/seven";
        a.shown = 1;
        a.pictureURL[0] = "p.jpg";
        a.localName[0] = "news_7_0.jpg";
        NewsRecord& b = news.m_LocalItems[1];
        b.id = 9;
        b.url = "u";
        b.pictureCount = 2;
        b.pictureURL[0] = "p0.jpg";
        b.pictureURL[1] = "p1.jpg";
        b.localName[1] = "news_9_1.jpg";
        b.time[0] = 50;
        b.fade[0] = 5;
        b.time[1] = 60;
        b.fade[1] = 6;
        ASSERT_TRUE(news.SerializeData(true));
    }
    EXPECT_EQ(ReadFileBytes(game.SavePath("news.fed")), expected.bytes);

    CFakeWeb web;
    CHollowfenNewsManager again(&game);
    ASSERT_EQ(again.Init("Cobblebrooks"), 1);
    EXPECT_FALSE(again.m_bFeedThreadRunning) << "a second start on the same day fetches nothing";
    EXPECT_EQ(web.Requests(kFeedAddress), 0);
    ASSERT_EQ(again.GetNumNews(), 2);
    EXPECT_EQ(again.GetNumFreshNews(), 1) << "item 7 was shown once already";
    EXPECT_EQ(Text(again.m_LocalItems[1].localName[1]), "news_9_1.jpg");
    EXPECT_EQ(again.m_LocalItems[1].time[1], 60);
    EXPECT_EQ(Text(again.GoToCurrentNewsURL()), "http://www.example.org/seven");
}

// A cache header for the given item count, then `items` whole items, item i of id 100 + i with
// `pictures` pictures, each field written in full.
CCacheBytes CacheOf(int count, int items, int pictures) {
    CCacheBytes c;
    c.Int(1).Int(2026).Int(1).Int(1).Int(count);
    for (int i = 0; i < items; ++i) {
        c.Int(100 + i).Int(pictures).Str("www.example.org/" + std::to_string(i)).Int(2).Int(0);
        for (int p = 0; p < pictures; ++p) {
            c.Str("p" + std::to_string(p) + ".jpg")
                .Str("news_" + std::to_string(100 + i) + "_" + std::to_string(p) + ".jpg")
                .Int(40 + p)
                .Int(8);
        }
    }
    return c;
}

TEST(NewsCache, FullCachesAreRead) {
    struct TCase {
        int items, pictures;
        const char* why;
    } cases[] = {
        {10, 1, "ten items, the most the cache holds"},
        {1, 10, "one item of ten pictures, the most an item holds"},
        {10, 10, "ten items of ten pictures"},
        {0, 1, "no items"},
    };
    for (const TCase& c : cases) {
        CNewsTestGame game;
        WriteBytes(game.SavePath("news.fed"), CacheOf(c.items, c.items, c.pictures).bytes);
        CHollowfenNewsManager news(&game);
        ASSERT_TRUE(news.SerializeData(false)) << c.why;
        ASSERT_EQ(news.GetNumNews(), c.items) << c.why;
        EXPECT_EQ(news.GetNumFreshNews(), c.items) << c.why;
        EXPECT_EQ(news.m_LastUpdate[0], 2026) << c.why;
        if (c.items == 0) continue;
        const NewsRecord& last = news.m_LocalItems[c.items - 1];
        EXPECT_EQ(last.id, 100 + c.items - 1) << c.why;
        EXPECT_EQ(last.pictureCount, c.pictures) << c.why;
        EXPECT_EQ(Text(last.localName[c.pictures - 1]),
                  "news_" + std::to_string(100 + c.items - 1) + "_" + std::to_string(c.pictures - 1) + ".jpg")
            << c.why;
        EXPECT_EQ(last.time[c.pictures - 1], 40 + c.pictures - 1) << c.why;
    }
}

TEST(NewsCache, AddressesAtTheBoundAreRead) {
    CNewsTestGame game;
    const std::string link(2048, 'u'), picture(2048, 'p');
    WriteBytes(game.SavePath("news.fed"),
               CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(1).Item(5, link, 0, "", picture).bytes);
    CHollowfenNewsManager news(&game);
    ASSERT_TRUE(news.SerializeData(false));
    ASSERT_EQ(news.GetNumNews(), 1);
    EXPECT_EQ(Text(news.m_LocalItems[0].url), link);
    EXPECT_EQ(Text(news.m_LocalItems[0].pictureURL[0]), picture);
}

TEST(NewsCache, HostileCachesAreRefused) {
    struct TCase {
        Bytes bytes;
        const char* why;
    } cases[] = {
        // Whole records, so that only the count can be what refuses them.
        {CacheOf(11, 11, 1).bytes, "more than ten items"},
        {CacheOf(-1, 0, 1).bytes, "a negative item count"},
        {CacheOf(1, 1, 0).bytes, "an item with no pictures"},
        {CacheOf(2, 2, 11).bytes, "eleven pictures"},
        {CacheOf(1, 1, -1).bytes, "a negative picture count"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(1).Item(5, "u", 0, "../global.opt").bytes,
         "a local name outside the engine's own form"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(1).Item(5, "u", 0, "news_5_0.jpg.sh").bytes,
         "a name that only starts like a picture"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(2).Item(5, "u", 0, "").bytes, "cut short"},
        {CCacheBytes()
             .Int(1)
             .Int(2026)
             .Int(1)
             .Int(1)
             .Int(3)
             .Item(5, "u", 0, "")
             .Item(6, "v", 0, "")
             .Item(5, "w", 0, "")
             .bytes,
         "two items of one id"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(1).Item(5, std::string(2049, 'u'), 0, "").bytes,
         "a link one past the longest address"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(1).Item(5, "u", 0, "", std::string(2049, 'p')).bytes,
         "a picture address one past the longest address"},
    };
    for (const TCase& c : cases) {
        CNewsTestGame game;
        WriteBytes(game.SavePath("news.fed"), c.bytes);
        CHollowfenNewsManager news(&game);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(news.SerializeData(false)) << c.why;
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(news.GetNumNews(), 0) << c.why;
        EXPECT_EQ(news.m_LastUpdate[0], 0) << c.why;
        // Told once, and kept as it was found under a name of its own; the next save starts anew.
        const std::string kept = game.SavePath("news.fed") + ".damaged.1";
        EXPECT_NE(told.find("news: " + game.SavePath("news.fed") + " was damaged near byte "), std::string::npos)
            << c.why << told;
        EXPECT_NE(told.find("; it is kept as " + kept + " and the news start empty\n"), std::string::npos) << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << "one line: " << told;
        EXPECT_EQ(ReadFileBytes(kept), c.bytes) << c.why;
        EXPECT_TRUE(news.SerializeData(true)) << c.why;
        EXPECT_EQ(ReadFileBytes(kept), c.bytes) << c.why << ": the kept copy is not written over";
        EXPECT_TRUE(news.SerializeData(false)) << c.why << ": the new cache reads";
    }
}

Bytes WithTail(Bytes bytes, std::size_t tail) {
    bytes.insert(bytes.end(), tail, 0);
    return bytes;
}

TEST(NewsCache, EmptyGarbageOtherVersionsHugeCountsAndTailsAreToldWhereTheReadStopped) {
    struct TCase {
        Bytes bytes;
        const char* told;
    } const cases[] = {
        {Bytes(), "was damaged near byte 0 of 0"},
        {Bytes(300, 0xA7), "was damaged near byte"},
        {CCacheBytes().Int(1).Int(2026).Int(1).Int(1).Int(0x7FFFFFFF).bytes, "was damaged near byte 20 of 20"},
        // Another version's layout: refused at its first field, even where nothing follows it.
        {CCacheBytes().Int(2).Int(2026).Int(1).Int(1).Int(0).bytes, "was damaged near byte 4 of 20"},
        {CCacheBytes().Int(0).Int(2026).Int(1).Int(1).Int(0).bytes, "was damaged near byte 4 of 20"},
        {CCacheBytes().Int(2).bytes, "was damaged near byte 4 of 4"},
        // Bytes after the last item: 20 of head, then 100; an item of one picture is 73 bytes.
        {WithTail(CacheOf(0, 0, 1).bytes, 100), "was damaged near byte 20 of 120"},
        {WithTail(CacheOf(1, 1, 1).bytes, 1), "was damaged near byte 93 of 94"},
    };
    for (const TCase& c : cases) {
        CNewsTestGame game;
        WriteBytes(game.SavePath("news.fed"), c.bytes);
        CHollowfenNewsManager news(&game);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(news.SerializeData(false)) << c.told;
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(ReadFileBytes(game.SavePath("news.fed") + ".damaged.1"), c.bytes) << c.told;
        EXPECT_FALSE(std::filesystem::exists(game.SavePath("news.fed"))) << c.told;
    }
}

// A memory file whose open of a disk file fails with EIO, as a failing disk does.
class CUnreadableDiskMemoryFile : public CMemoryFile {
public:
    int OpenOnDisk(IFileHost*, const char*, unsigned) override {
        errno = EIO;
        return 0;
    }
};

// A game whose memory files cannot open a disk file while `unreadable` is set.
class CUnreadableCacheGame : public CNewsTestGame {
public:
    CMemoryFile* CreateMemoryFileObject() override {
        return unreadable ? new CUnreadableDiskMemoryFile() : CNewsTestGame::CreateMemoryFileObject();
    }
    bool unreadable = false;
};

// A cache that is there but cannot be read, or is damaged and cannot be kept aside, is the one copy
// of it there is: nothing is saved over it for the rest of the run, though the disk could take the
// save, and it stays as it was.
TEST(NewsCache, ACacheThatCannotBeReadOrKeptAsideIsNeverSavedOver) {
    const Bytes whole = CacheOf(1, 1, 1).bytes;
    const Bytes damaged(40, 0xA7);
    const struct {
        const char* why;
        Bytes bytes;
        bool readFails;   // the disk fails the cache's read
        bool namesTaken;  // every name a damaged copy could be kept under is taken
        const char* told;
    } cases[] = {
        {"a read error", whole, true, false,
         " cannot be read (Input/output error); the news start empty and nothing is saved over it\n"},
        {"damaged, and no name left to keep it aside", damaged, false, true,
         " was damaged near byte 4 of 40, and it could not be kept aside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CUnreadableCacheGame game;
        const std::string path = game.SavePath("news.fed");
        WriteBytes(path, c.bytes);
        if (c.namesTaken)
            for (int n = 1; n <= 999; ++n)
                std::filesystem::create_symlink(game.SavePath("nowhere"), path + ".damaged." + std::to_string(n));
        CHollowfenNewsManager news(&game);
        game.unreadable = c.readFails;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(news.SerializeData(false));
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.find("news: " + path), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        game.unreadable = false;
        Parse(news, "news_item\nnews_id = 7\npictures = a.jpg\nend\n");
        EXPECT_FALSE(news.SerializeData(true)) << "no save takes the place of what could not be read";
        EXPECT_FALSE(news.SerializeData(true)) << "nor a later one";
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }

    // A folder in the cache's place is told as such.
    CNewsTestGame game;
    std::filesystem::create_directories(game.SavePath("news.fed"));
    CHollowfenNewsManager news(&game);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(news.SerializeData(false));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("news: " + game.SavePath("news.fed") + " cannot be read (Is a directory)"), std::string::npos)
        << told;
    EXPECT_TRUE(std::filesystem::is_directory(game.SavePath("news.fed")));

    CNewsTestGame fresh;
    CHollowfenNewsManager first(&fresh);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(first.SerializeData(false)) << "no cache yet";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a first start is nothing to tell";
    EXPECT_TRUE(first.SerializeData(true));
}

// A feed may give a picture any time and fade: the fade-in opacity holds for the longest of them.
TEST(NewsLayers, FadeOpacityOfLongPicturesStaysInRange) {
    CNewsTestGame game;
    CHollowfenNewsManager news(&game);
    NewsRecord& item = news.m_LocalItems[news.m_nLocalCount++];
    item.pictureCount = 1;
    item.time[0] = 2000000000;
    item.fade[0] = 2000000000;
    ASSERT_TRUE(news.m_Pictures.Add(game.CreateBitmapObject()));
    news.m_bPicturesReady = true;
    struct TCase {
        int tick;
        int opacity;  // (tick - (time - fade)) * 255 / fade, worked out by hand
    } cases[] = {{1, 0}, {1000000000, 127}, {1999999999, 254}};
    for (const TCase& c : cases) {
        news.m_nTick = c.tick;
        EXPECT_EQ(news.GetLayer2Opacity(), c.opacity) << c.tick;
    }
}

// A picture worker that has stored its pictures but not yet said it has ended still counts as
// loading: the slideshow neither shows the pictures nor counts ticks until it has ended, so the
// first tick the dialog shows is tick 0. Both workers, held where the race left them.
TEST(NewsLayers, TheSlideshowWaitsForAPictureWorkerToEnd) {
    struct TCase {
        bool download;
        const char* why;
    } cases[] = {{false, "the loader"}, {true, "the downloader"}};
    for (const TCase& c : cases) {
        CNewsTestGame game;
        CHollowfenNewsManager news(&game);
        NewsRecord& item = news.m_LocalItems[news.m_nLocalCount++];
        item.id = 7;
        item.pictureCount = 1;
        item.time[0] = 40;
        item.localName[0] = "news_7_0.jpg";
        ASSERT_TRUE(news.m_Pictures.Add(game.CreateBitmapObject()));
        news.m_nLoadedPicturesId = 7;
        (c.download ? news.m_bItemDownloadRunning : news.m_bItemLoadRunning) = true;
        for (int i = 0; i < 3; ++i) news.RunAnimationTick();
        EXPECT_TRUE(news.IsLoadingCurrentItem()) << c.why;
        EXPECT_EQ(news.GetLayer1(), nullptr) << c.why;
        EXPECT_EQ(news.m_nTick, 0) << c.why;

        (c.download ? news.m_bItemDownloadRunning : news.m_bItemLoadRunning) = false;
        news.RunAnimationTick();
        EXPECT_FALSE(news.IsLoadingCurrentItem()) << c.why;
        EXPECT_EQ(news.GetLayer1(), news.m_Pictures[0]) << c.why;
        EXPECT_EQ(news.m_nTick, 0) << c.why << ": the tick the pictures came in is not counted";
        news.RunAnimationTick();
        EXPECT_EQ(news.m_nTick, 1) << c.why;
    }
}

// A game with a feed of one item of two pictures (8 and 16 pixels wide) on the fake web.
class NewsSlideshow : public ::testing::Test {
protected:
    void SetUp() override {
        web.Serve(kFeedAddress,
                  "news_item\nnews_id = 3\nurl = www.example.org/three\npictures = one.jpg two.jpg\n"
                  "picture_times = 40 30\npicture_fades = 16 10\nend\n");
        web.Serve("http://www.hollowfen.example/news/iphone/one.jpg", MakeSolidJpeg(8, 8, 200, 0, 0));
        web.Serve("http://www.hollowfen.example/news/iphone/two.jpg", MakeSolidJpeg(16, 8, 0, 0, 200));
    }
    // Ticks until the current item's pictures are on screen.
    bool LoadCurrentItem() {
        return WithinSteps(
            *news, kStepsToShowAnItem, [this] { news->RunAnimationTick(); },
            [this] { return !news->IsLoadingCurrentItem(); });
    }
    // Starts the feed download held in the fake and lets it go a moment later on another thread
    // (the caller joins it), so that what the test calls meanwhile meets a running feed worker.
    std::thread StartTheFeedHeldAndReleaseItSoon() {
        web.Hold();
        EXPECT_EQ(news->Init("Cobblebrooks"), 1);
        web.WaitForHeldDownload();
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            web.Release();
        });
    }
    CFakeWeb web;
    CNewsTestGame game;
    std::unique_ptr<CHollowfenNewsManager> news = std::make_unique<CHollowfenNewsManager>(&game);
};

TEST_F(NewsSlideshow, DownloadsDecodesAndCrossFades) {
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    EXPECT_FALSE(news->m_bFeedFailed);
    ASSERT_EQ(news->GetNumNews(), 1);
    EXPECT_EQ(news->GetNumFreshNews(), 1);
    EXPECT_EQ(news->GetLayer1(), nullptr) << "nothing to show before the pictures are loaded";
    ASSERT_TRUE(LoadCurrentItem());
    EXPECT_TRUE(std::filesystem::exists(game.SavePath("news_3_0.jpg")));
    EXPECT_TRUE(std::filesystem::exists(game.SavePath("news_3_1.jpg")));
    ASSERT_EQ(news->m_Pictures.count, 2);
    IDibBitmap* one = news->m_Pictures[0];
    IDibBitmap* two = news->m_Pictures[1];
    EXPECT_EQ(one->m_Width, 8);
    EXPECT_EQ(two->m_Width, 16);

    // From tick 0: picture one for 40 ticks, two fading in over ticks 25..39; then picture two
    // for 30 ticks, one fading in over ticks 61..69; the tick wraps at 70.
    for (int tick = 0; tick < 70; ++tick) {
        ASSERT_EQ(news->m_nTick, tick);
        EXPECT_EQ(news->GetLayer1(), tick < 40 ? one : two) << tick;
        if (tick > 24 && tick < 40) {
            EXPECT_EQ(news->GetLayer2(), two) << tick;
            EXPECT_EQ(news->GetLayer2Opacity(), (tick - 24) * 255 / 16) << tick;
        } else if (tick > 60) {
            EXPECT_EQ(news->GetLayer2(), one) << tick << ": the last picture fades into the first";
            EXPECT_EQ(news->GetLayer2Opacity(), (tick - 60) * 255 / 10) << tick;
        } else {
            EXPECT_EQ(news->GetLayer2(), nullptr) << tick;
            EXPECT_EQ(news->GetLayer2Opacity(), 0) << tick;
        }
        EXPECT_EQ(news->GetLayer1Opacity(), 255);
        news->RunAnimationTick();
        EXPECT_EQ(news->GetNumFreshNews(), 0) << "the first tick counts the item as shown";
    }
    EXPECT_EQ(news->m_nTick, 0);
    EXPECT_TRUE(news->m_bCycledOnce);
    EXPECT_EQ(news->m_LocalItems[0].shown, 1) << "shown once per game run";

    // One item: stepping changes nothing, not even the tick.
    news->RunAnimationTick();
    news->GoToNextNewsRecord();
    news->GoToPrevNewsRecord();
    EXPECT_EQ(news->m_nTick, 1);

    // A freeze with nothing loading frees the pictures at once; the next ticks load them again.
    news->FreezeNewsThread(true);
    EXPECT_EQ(news->m_Pictures.count, 0);
    EXPECT_EQ(news->m_nLoadedPicturesId, -1);
    news->FreezeNewsThread(false);
    ASSERT_TRUE(LoadCurrentItem());
    EXPECT_EQ(web.Requests("http://www.hollowfen.example/news/iphone/one.jpg"), 1) << "files on disk are reused";
}

TEST_F(NewsSlideshow, AFailedPictureDownloadIsAConnectionError) {
    web.Serve("http://www.hollowfen.example/news/iphone/two.jpg", Bytes(70000, 0));  // too large to download
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    // The first step starts the download that fails.
    ASSERT_TRUE(WithinSteps(
        *news, 1, [this] { news->RunAnimationTick(); },
        [this] { return news->IsConnectionError() && !news->m_bItemDownloadRunning; }));
    EXPECT_TRUE(news->IsLoadingCurrentItem());
    for (int i = 0; i < 5; ++i) news->RunAnimationTick();
    news->m_ItemDownloader.Join();
    EXPECT_EQ(web.Requests("http://www.hollowfen.example/news/iphone/two.jpg"), 1) << "no retry until reopened";
    news->NotifyNewsWidgetOpen();
    EXPECT_FALSE(news->IsConnectionError());
    news->RunAnimationTick();
    news->m_ItemDownloader.Join();
    EXPECT_EQ(web.Requests("http://www.hollowfen.example/news/iphone/two.jpg"), 2);
}

// A photograph-sized JPEG (320 x 240) in place of the file, cut to tenths of its bytes.
void WritePhotoCut(const std::string& path, int tenths) {
    const std::vector<std::uint8_t> photo = MakeJpeg(320, 240, PhotoLikeRgb(320, 240), 3, 85);
    WriteFile(path,
              std::vector<std::uint8_t>(photo.begin(), photo.begin() + static_cast<long>(photo.size()) * tenths / 10));
}

TEST_F(NewsSlideshow, APictureTheCacheLostIsToldOnceAndTheItemShowsWithoutIt) {
    // Each case damages the second picture of a cached item between two openings of the dialog.
    // The JPEG decoder says first what it found wrong in a file it was given.
    struct TCase {
        const char* why;
        void (*damage)(const std::string& path);
        const char* told;
        const char* decoderSays;  // after "image: <the picture's path>: "; null: nothing
    } cases[] = {
        {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, "cannot be read", nullptr},
        // A name the system cannot follow: the reason is told, and nothing of the C library's.
        {"a link to itself in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_symlink(path, path);
         },
         "cannot be read (Too many levels of symbolic links)", nullptr},
        {"never written whole",
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); },
         "is not a whole picture", "JPEG error: "},
        {"not a picture", [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "<html>"; },
         "is not a whole picture", "JPEG error: Not a JPEG file"},
        // A photograph cut inside its scan data: the top of it would decode, over grey.
        {"a photograph written to half", [](const std::string& path) { WritePhotoCut(path, 5); },
         "is not a whole picture", "JPEG error: Premature end of input file"},
        {"a photograph written to six tenths", [](const std::string& path) { WritePhotoCut(path, 6); },
         "is not a whole picture", "JPEG error: Premature end of input file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A first run, with the save folder empty.
        for (const auto& entry : std::filesystem::directory_iterator(game.SavePath("")))
            std::filesystem::remove_all(entry.path());
        news = std::make_unique<CHollowfenNewsManager>(&game);
        ASSERT_EQ(news->Init("Cobblebrooks"), 1);
        ASSERT_TRUE(FeedWorkerEnded(*news));
        ASSERT_TRUE(LoadCurrentItem());
        const std::string second = game.SavePath("news_3_1.jpg");
        const int requests = web.Requests("http://www.hollowfen.example/news/iphone/two.jpg");

        // The start menu closes (the pictures go) and the file is damaged meanwhile.
        news->FreezeNewsThread(true);
        news->FreezeNewsThread(false);
        c.damage(second);
        news->NotifyNewsWidgetOpen();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(LoadCurrentItem()) << "the item never stopped loading";
        for (int i = 0; i < 60; ++i) {
            news->RunAnimationTick();
            news->m_ItemLoader.Join();
            news->m_ItemDownloader.Join();
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::string line =
            "news: item 3: the picture " + second + " " + c.told + "; the item is shown without its pictures\n";
        // Told once, and nothing else: the decoder's line (when it had a file) and the engine's.
        const std::size_t engineLine = told.size() >= line.size() ? told.size() - line.size() : 0;
        EXPECT_EQ(told.substr(engineLine), line) << told;
        const std::string before = told.substr(0, engineLine);
        if (c.decoderSays == nullptr) {
            EXPECT_EQ(before, "");
        } else {
            EXPECT_EQ(before.rfind("image: " + second + ": " + c.decoderSays, 0), 0u) << before;
            EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 1) << before;
        }
        EXPECT_TRUE(news->IsCurrentItemUnreadable());
        EXPECT_FALSE(news->IsLoadingCurrentItem());
        EXPECT_EQ(news->GetLayer1(), nullptr);
        EXPECT_EQ(web.Requests("http://www.hollowfen.example/news/iphone/two.jpg"), requests)
            << "nothing is fetched again in this run";
        EXPECT_EQ(Text(news->m_LocalItems[0].localName[0]), "news_3_0.jpg");
        EXPECT_EQ(Text(news->m_LocalItems[0].localName[1]), "") << "the damaged file is forgotten";
        // Opening the dialog again changes nothing, and tells nothing again.
        ::testing::internal::CaptureStderr();
        news->NotifyNewsWidgetOpen();
        for (int i = 0; i < 10; ++i) news->RunAnimationTick();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(news->IsLoadingCurrentItem());

        // The next game run fetches the forgotten picture anew and shows the item whole.
        news.reset();
        news = std::make_unique<CHollowfenNewsManager>(&game);
        ASSERT_EQ(news->Init("Cobblebrooks"), 1);
        ASSERT_TRUE(FeedWorkerEnded(*news));
        EXPECT_FALSE(news->IsCurrentItemUnreadable()) << "the mark is not kept in the cache";
        ASSERT_TRUE(LoadCurrentItem());
        EXPECT_EQ(web.Requests("http://www.hollowfen.example/news/iphone/two.jpg"), requests + 1);
        ASSERT_EQ(news->m_Pictures.count, 2);
        EXPECT_EQ(news->m_Pictures[1]->m_Width, 16);
        EXPECT_EQ(news->GetLayer1(), news->m_Pictures[0]);
        news.reset();
    }
}

TEST_F(NewsSlideshow, OnlyTheItemWhosePicturesAreLostShowsWithoutThemAndItIsToldOnce) {
    // Two items; both pictures of the second one are damaged once all are on disk, while the
    // first is on screen.
    web.Serve(kFeedAddress,
              "news_item\nnews_id = 3\nurl = www.example.org/three\npictures = one.jpg two.jpg\n"
              "picture_times = 40 30\npicture_fades = 16 10\nend\n"
              "news_item\nnews_id = 7\nurl = www.example.org/seven\npictures = two.jpg one.jpg\n"
              "picture_times = 40 30\npicture_fades = 16 10\nend\n");
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    ASSERT_EQ(news->GetNumNews(), 2);
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(LoadCurrentItem());
        if (step < 2) news->GoToNextNewsRecord();
    }
    const int shown = news->m_nCurrentItem, damaged = 1 - shown;
    ASSERT_GE(shown, 0);
    ASSERT_LE(shown, 1);
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
        files[k] = game.SavePath(Text(news->m_LocalItems[damaged].localName[k]).c_str());
        ASSERT_TRUE(std::filesystem::exists(files[k])) << files[k];
        std::ofstream(files[k], std::ios::trunc) << "<html>";
    }

    ::testing::internal::CaptureStderr();
    news->GoToNextNewsRecord();
    ASSERT_EQ(news->m_nCurrentItem, damaged);
    ASSERT_TRUE(LoadCurrentItem()) << "the item never stopped loading";
    for (int i = 0; i < 30; ++i) news->RunAnimationTick();
    news->m_ItemLoader.Join();
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::string line = "news: item " + std::to_string(news->m_LocalItems[damaged].id) + ": the picture " +
                             files[0] + " is not a whole picture; the item is shown without its pictures\n";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find("news: ", told.find(line) + 1), std::string::npos) << "told once, of the first: " << told;
    EXPECT_EQ(told.find(files[1]), std::string::npos) << "the second is not tried: " << told;
    EXPECT_TRUE(news->IsCurrentItemUnreadable());

    // The other item keeps its pictures and shows them.
    EXPECT_FALSE(news->m_LocalItems[shown].picturesUnreadable);
    EXPECT_NE(Text(news->m_LocalItems[shown].localName[0]), "");
    EXPECT_NE(Text(news->m_LocalItems[shown].localName[1]), "");
    news->GoToNextNewsRecord();
    ASSERT_EQ(news->m_nCurrentItem, shown);
    ASSERT_TRUE(LoadCurrentItem());
    EXPECT_FALSE(news->IsCurrentItemUnreadable());
    ASSERT_EQ(news->m_Pictures.count, 2);
    EXPECT_NE(news->GetLayer1(), nullptr);
}

TEST_F(NewsSlideshow, WithoutWebAccessTheCacheIsWhatShows) {
    platform::SetWebDownloadFunction(nullptr);  // the platform's own: nothing comes
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    EXPECT_TRUE(news->m_bFeedFailed);
    EXPECT_EQ(news->GetNumNews(), 0);
    news.reset();
    EXPECT_TRUE(std::filesystem::exists(game.SavePath("news.fed"))) << "the engine saves its cache as it goes";
}

TEST_F(NewsSlideshow, OnePictureWorkerRunsAtATime) {
    // A worker that ends under a freeze request frees the decoded pictures, which another worker
    // may be decoding into at that moment: the decoder waits for the download to end.
    web.Serve(kFeedAddress,
              "news_item\nnews_id = 3\npictures = one.jpg\nend\n"
              "news_item\nnews_id = 4\npictures = two.jpg\nend\n");
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    ASSERT_EQ(news->GetNumNews(), 2);
    ASSERT_TRUE(LoadCurrentItem());
    news->FreezeNewsThread(true);  // nothing loading: item 3's pictures go, its file stays
    news->FreezeNewsThread(false);
    ASSERT_EQ(news->m_Pictures.count, 0);

    web.Hold();
    news->GoToNextNewsRecord();
    news->RunAnimationTick();  // item 4's picture download starts and is held
    web.WaitForHeldDownload();
    news->GoToPrevNewsRecord();
    news->RunAnimationTick();  // item 3 has its file and only needs decoding
    EXPECT_FALSE(news->m_bItemLoadRunning);
    EXPECT_EQ(news->m_Pictures.count, 0) << "no pictures made for a decoder while the download runs";

    news->FreezeNewsThread(true);  // the start menu closes while the download is held
    web.Release();
    news->m_ItemDownloader.Join();
    news->FreezeNewsThread(false);
    ASSERT_TRUE(LoadCurrentItem());
    ASSERT_EQ(news->m_Pictures.count, 1);
    EXPECT_EQ(news->m_Pictures[0]->m_Width, 8);
}

// Notes the thread each of its bitmaps is deleted on: an uploaded picture owns a texture, which
// only the thread of the rendering context (the main thread) may free.
class CDeletionNotingGame : public CNewsTestGame {
public:
    class CNotingBitmap : public CWinDibBitmap {
    public:
        CNotingBitmap(CDeletionNotingGame* owner) : CWinDibBitmap(owner), m_pOwner(owner) {}
        ~CNotingBitmap() override {
            std::lock_guard<std::mutex> hold(m_pOwner->m_Lock);
            m_pOwner->m_DeletedOn.push_back(std::this_thread::get_id());
        }
        CDeletionNotingGame* m_pOwner;
    };
    IDibBitmap* CreateBitmapObject() override { return new CNotingBitmap(this); }
    std::vector<std::thread::id> Deletions() {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_DeletedOn;
    }
    std::mutex m_Lock;
    std::vector<std::thread::id> m_DeletedOn;
};

TEST(NewsPictures, AWorkerUnderAFreezeLeavesThePicturesToTheMainThread) {
    CFakeWeb web;
    web.Serve(kFeedAddress,
              "news_item\nnews_id = 3\npictures = one.jpg\nend\n"
              "news_item\nnews_id = 4\npictures = two.jpg\nend\n");
    web.Serve("http://www.hollowfen.example/news/iphone/one.jpg", MakeSolidJpeg(8, 8, 200, 0, 0));
    web.Serve("http://www.hollowfen.example/news/iphone/two.jpg", MakeSolidJpeg(16, 8, 0, 0, 200));
    CDeletionNotingGame game;
    // The game owns the engine, as it does once the loader made it.
    game.m_pNewsManager = new CHollowfenNewsManager(&game);
    CHollowfenNewsManager* news = game.m_pNewsManager;
    ASSERT_EQ(news->Init("Cobblebrooks"), 1);
    ASSERT_TRUE(FeedWorkerEnded(*news));
    ASSERT_TRUE(WithinSteps(
        *news, kStepsToShowAnItem, [&] { news->RunAnimationTick(); }, [&] { return !news->IsLoadingCurrentItem(); }));
    ASSERT_EQ(news->m_Pictures.count, 1) << "item 3's picture, uploaded by the main thread";
    ASSERT_TRUE(game.Deletions().empty());

    web.Hold();
    news->GoToNextNewsRecord();
    news->RunAnimationTick();  // item 4's picture download starts and is held
    web.WaitForHeldDownload();
    news->FreezeNewsThread(true);  // the start menu closes while the download runs
    web.Release();
    news->m_ItemDownloader.Join();  // the worker honoured the freeze request and ended
    EXPECT_TRUE(game.Deletions().empty()) << "no picture was deleted on the worker";
    EXPECT_EQ(news->m_Pictures.count, 0) << "the pictures are out of use";

    game.RunProcess();  // the next frame frees what the worker gave back
    const std::vector<std::thread::id> deletions = game.Deletions();
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0], std::this_thread::get_id());
    SafeDelete(game.m_pNewsManager);
    EXPECT_EQ(game.Deletions().size(), 1u) << "nothing was left to delete twice";
}

TEST_F(NewsSlideshow, DestroyedWhileTheFeedDownloadIsHeld) {
    std::thread release = StartTheFeedHeldAndReleaseItSoon();
    news.reset();  // joins the feed worker, which merges, then saves the cache
    release.join();
    CHollowfenNewsManager again(&game);
    ASSERT_TRUE(again.SerializeData(false));
    EXPECT_EQ(again.GetNumNews(), 1);
    EXPECT_EQ(again.m_LocalItems[0].id, 3);
}

// The exit saves the cache once the feed worker has merged what it fetched, and then nothing
// writes it again: by the destruction the save folder may be another copy's.
TEST_F(NewsSlideshow, TheExitSavesAfterTheWorkersAndNothingIsWrittenAfterIt) {
    std::thread release = StartTheFeedHeldAndReleaseItSoon();
    news->SaveAtExit();  // waits for the feed worker, which merges item 3
    release.join();
    {
        CHollowfenNewsManager saved(&game);
        ASSERT_TRUE(saved.SerializeData(false));
        ASSERT_EQ(saved.GetNumNews(), 1) << "the merge the worker made is in the exit's save";
        EXPECT_EQ(saved.m_LocalItems[0].id, 3);
    }
    // Whatever the manager does after the exit, the file stays as the exit left it (here: gone).
    std::filesystem::remove(game.SavePath("news.fed"));
    news->SaveAtExit();
    EXPECT_FALSE(std::filesystem::exists(game.SavePath("news.fed"))) << "a second exit saves nothing";
    news.reset();
    EXPECT_FALSE(std::filesystem::exists(game.SavePath("news.fed"))) << "the destruction saves nothing";
}

// Without an exit the destruction saves an initialised manager's cache; one never initialised
// has nothing of its own to save, at the exit or at the destruction.
TEST(NewsCache, TheDestructionSavesWhatTheExitDidNotAndOnlyOnceInitialised) {
    for (const bool initialised : {true, false}) {
        for (const bool exit : {false, true}) {
            CNewsTestGame game;
            {
                CHollowfenNewsManager news(&game);
                news.m_bInitialised = initialised;
                news.m_LastUpdate[0] = 2026;
                news.m_LastUpdate[1] = 3;
                news.m_LastUpdate[2] = 4;
                news.m_nLocalCount = 1;
                news.m_LocalItems[0].id = 12;
                news.m_LocalItems[0].url = "u";
                news.m_LocalItems[0].pictureURL[0] = "p.jpg";
                if (exit) news.SaveAtExit();
            }
            const bool saved = std::filesystem::exists(game.SavePath("news.fed"));
            EXPECT_EQ(saved, initialised) << "initialised " << initialised << ", exit " << exit;
            if (!saved) continue;
            CCacheBytes expected;
            expected.Int(1).Int(2026).Int(3).Int(4).Int(1).Item(12, "u", 0, "");
            EXPECT_EQ(ReadFileBytes(game.SavePath("news.fed")), expected.bytes) << "exit " << exit;
        }
    }
}

}  // namespace
