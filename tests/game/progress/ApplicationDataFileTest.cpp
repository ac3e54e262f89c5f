// "global.opt" as the game writes and reads it: a golden file built by hand from the layout
// tables, round trips, and every way a damaged file can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProgressTheGame.h"
#include "core/MemFile.h"
#include "game/progress/HighScoreTable.h"
#include "testsupport/SaveFaults.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/SettingsPartBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- The golden file, field by field from the layout tables ----------------------------------

// A profile with every field set and every list filled. Its name has bytes after the terminator,
// which the record keeps.
void AppendRichProfile(CByteBuilder& b) {
    // The name is a raw 11-byte field, not a counted string, so "Ann", its terminator and the
    // bytes "xyz" after it all land in the record; ExpectRichProfile compares 7 of these bytes to
    // show nothing after the terminator is zeroed.
    b.Str("prfl").Raw(std::string("Ann\0xyz\0\0\0\0", 11)).Byte(0).Byte(0);
    b.Int(2).Int(123456).Int(789).Int(45).Int(3);  // slot, total score, coins, coin tally, clear bonuses
    b.Bool(true);                                  // social prompt accepted
    // The achievement count equals the 23 flags the profile holds; flags at indices 0, 3, 6, …, 21
    // are set, eight in all.
    b.Int(23);
    for (int i = 0; i < 23; ++i) b.Byte(i % 3 == 0 ? 1 : 0);
    b.Bool(true).Bool(false).Bool(false);  // scores to sync, achievements to sync, tutorial on
    // Seven hint flags, matching the profile's capacity; only indices 1 and 6 are set.
    b.Int(7);
    for (int i = 0; i < 7; ++i) b.Bool(i == 1 || i == 6);
    b.Int(2).Str("arena1").Int(5000).Str("arena2").Int(12000);  // best scores
    b.Str("arena2").Str("yard2");                               // current arena and yard
    b.Int(2).Str("yard1").Int(3).Str("yard2").Int(1);           // completed yards
    b.Int(1).Str("yard1");                                      // one mini-quest record
    // Three counted lists for yard1: unlocked (q1_water), completed (q1_feed) and purchased, where
    // "bird1" appears twice so the check can show duplicates are kept in order.
    b.Int(1).Str("q1_water").Int(1).Str("q1_feed").Int(3).Str("grain_feeder").Str("bird1").Str("bird1");
    b.Int(1).Str("arena3");                       // newly unlocked levels
    b.Str("yard3");                               // the newly unlocked yard
    b.Bool(true).Int(17).Bool(true).Bool(false);  // like reward, rounds started, coin-shop button, first rank-up
    // The arena count 3, then four groups of three ints read back as rounds, coins, matches and
    // power-ups per arena; ExpectRichProfile checks one value from each group, e.g. rounds[2] = 7
    // and coins[1] = 200.
    b.Int(3).Int(4).Int(6).Int(7).Int(100).Int(200).Int(300).Int(9).Int(8).Int(7).Int(1).Int(2).Int(3);
    // 0xFFFFFFF0 is above the signed 32-bit range, so reading it back unchanged shows the
    // experience field is kept as unsigned.
    b.Int(5).Int(0xFFFFFFF0).Int(12);  // boost points earned, experience, boost points
    // All six levels lie at or below kTopLevels ({4,3,4,4,4,5}), so none is changed on read and
    // the write-back can match byte for byte.
    b.Int(6).Byte(1).Byte(0).Byte(2).Byte(4).Byte(3).Byte(5);
}

// A new player's profile: defaults and empty lists.
void AppendPlainProfile(CByteBuilder& b) {
    // Unlike the rich profile, the bytes after "Bo" and its terminator are all zero.
    b.Str("prfl").Raw(std::string("Bo\0\0\0\0\0\0\0\0\0", 11)).Byte(0).Byte(0);
    // Zeros(23) gives 23 unset achievement flags after their count.
    b.Int(0).Int(0).Int(0).Int(0).Int(0).Bool(false).Int(23).Zeros(23);
    // The tutorial flag is set, the 7 hint flags are clear, and the best-score list is empty.
    b.Bool(false).Bool(false).Bool(true).Int(7).Zeros(7).Int(0);
    // Current arena empty, current yard "yard1", then empty completed-yard, quest and
    // newly-unlocked lists and an empty newly unlocked yard.
    b.Str("").Str("yard1").Int(0).Int(0).Int(0).Str("");
    // 48 zero bytes are the four per-arena groups of three 4-byte ints: 4 × 3 × 4 = 48.
    b.Bool(false).Int(0).Bool(false).Bool(false).Int(3).Zeros(48);
    // Boost points earned, experience and boost points, then six zero boost levels after their
    // count.
    b.Int(0).Int(0).Int(0).Int(6).Zeros(6);
}

// Table of an arena: 30 entries, entry `ownRow` Ann's with ownScore, the others fillers below.
void AppendTable(CByteBuilder& b, const std::string& name, int ownRow, int ownScore) {
    // The 30 rows are written unsorted (Ann's 12000 lands last in arena2), and the golden test
    // expects them back in the same order.
    b.Str(name);
    for (int i = 0; i < 30; ++i) {
        // An ownRow of -1 never matches, so arena3 holds only fillers.
        if (i == ownRow)
            b.Int(ownScore).Str("Ann").Bool(false);
        else
            b.Int(1000 - i).Str("Zed" + std::to_string(i)).Bool(true);
    }
}

// The parts in file order: settings, version, current index, counted profiles, tagged high-score
// tables, language, then the three activity lists.
Bytes GoldenFile() {
    TSettingsFixture settings;
    settings.silence = false;  // a read clears it, so a file that writes back the same has it off
    CByteBuilder b;
    // Settings bytes from the fixture; the golden test reads back sound off, effects volume 73 and
    // orientation -2 from them.
    b.Raw(SettingsPartBytes(settings));
    b.Int(2).Int(1);  // data version, current profile
    // The profile count: the rich profile, then the plain one.
    b.Int(2);
    AppendRichProfile(b);
    AppendPlainProfile(b);
    // The "hscr" tag and a count of three tables.
    b.Str("hscr").Int(3);
    AppendTable(b, "arena1", 0, 5000);
    AppendTable(b, "arena2", 29, 12000);
    AppendTable(b, "arena3", -1, 0);
    b.Int(2);                                               // language
    b.Int(1).Str("liked").Byte(1).Byte(2).Byte(3).Byte(4);  // first activity list
    // The second and third activity lists, both empty.
    b.Int(0).Int(0);
    return b.bytes;
}

// Serializes into a 64 KiB memory file and returns only the bytes up to the write position. EXPECT
// is used, not ASSERT, because gtest's ASSERT macros need a function returning void.
Bytes Written(CApplicationData& data) {
    CMemoryFile out;
    EXPECT_EQ(out.Create(1 << 16), 1);
    EXPECT_EQ(data.Serialize(&out, true), 1);
    const auto* bytes = static_cast<const std::uint8_t*>(out.GetBuffer());
    return Bytes(bytes, bytes + out.GetCurPos());
}

// Copies a list of CommonString pointers into std::string values so whole lists can be compared
// with EXPECT_EQ.
std::vector<std::string> Strings(const CQuorvanObjPtrArray<CommonString*>& list) {
    std::vector<std::string> all;
    for (int i = 0; i < list.count; ++i) all.push_back(Str(*list.data[i]));
    return all;
}

// Shared by the golden test and by ExpectFallback, so a profile kept after a failed read must
// match AppendRichProfile in every field.
void ExpectRichProfile(const TUserProfile& p) {
    EXPECT_EQ(Str(p.GetName()), "Ann");
    EXPECT_EQ(std::memcmp(p.m_Name, "Ann\0xyz", 7), 0);
    EXPECT_EQ(p.m_nStorageSlotId, 2);
    EXPECT_EQ(p.m_nTotalScore, 123456);
    EXPECT_EQ(p.m_nCoins, 789);
    EXPECT_EQ(p.m_nCoinTally, 45);
    EXPECT_EQ(p.m_nClearBonuses, 3);
    EXPECT_TRUE(p.m_bSocialPromptAccepted);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(p.IsAchievementAwarded(i), i % 3 == 0) << i;
    EXPECT_TRUE(p.m_bScoresToSync);
    EXPECT_FALSE(p.m_bAchievementsToSync);
    EXPECT_FALSE(p.m_bTutorialOn);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p.m_HintFlags[i], i == 1 || i == 6) << i;
    int best = 0;
    // The lookup returns whether the level was found and writes the best score through its second
    // argument.
    EXPECT_TRUE(p.GetMyScoreOnLevel(CommonString("arena2"), best));
    EXPECT_EQ(best, 12000);
    EXPECT_EQ(Str(p.m_CurrentArena), "arena2");
    EXPECT_EQ(Str(p.m_CurrentYard), "yard2");
    EXPECT_EQ(p.GetNumCompletedYards(), 2);
    // yard1 was written with 3 stars; yard2 with 1.
    EXPECT_EQ(p.GetNumStarsInCompletedYard(CommonString("yard1")), 3);
    ASSERT_EQ(p.m_MiniQuestStates.count, 1);
    const MiniQuestStatesInfo& states = *p.m_MiniQuestStates.data[0];
    EXPECT_EQ(Str(states.m_YardId), "yard1");
    EXPECT_EQ(Strings(states.m_Unlocked), (std::vector<std::string>{"q1_water"}));
    EXPECT_EQ(Strings(states.m_Completed), (std::vector<std::string>{"q1_feed"}));
    EXPECT_EQ(Strings(states.m_Purchased), (std::vector<std::string>{"grain_feeder", "bird1", "bird1"}));
    EXPECT_EQ(Strings(p.m_NewlyUnlockedLevels), (std::vector<std::string>{"arena3"}));
    EXPECT_EQ(Str(p.m_NewlyUnlockedYard), "yard3");
    EXPECT_TRUE(p.m_bLikeRewardGiven);
    EXPECT_EQ(p.m_nRoundsStarted, 17);
    EXPECT_TRUE(p.m_bCoinShopButtonShown);
    EXPECT_FALSE(p.m_bFirstRankUpSeen);
    EXPECT_EQ(p.m_RoundsPerArena[2], 7);
    EXPECT_EQ(p.m_CoinsPerArena[1], 200);
    EXPECT_EQ(p.m_MatchPerArena[0], 9);
    EXPECT_EQ(p.m_PowerUpsPerArena[2], 3);
    EXPECT_EQ(p.m_nBoostPointsEarned, 5);
    EXPECT_EQ(p.m_uExperiencePoints, 0xFFFFFFF0u);
    EXPECT_EQ(p.m_nBoostPoints, 12);
    const signed char levels[6] = {1, 0, 2, 4, 3, 5};
    EXPECT_EQ(std::memcmp(p.m_BoostLevels, levels, 6), 0);
}

TEST(ApplicationDataFile, GoldenFileReadsEveryFieldAndWritesBackByteForByte) {
    const Bytes golden = GoldenFile();
    CProgressTestGame game;
    CApplicationData& data = game.Data();
    // A return of 1 means the whole buffer was read; the second argument labels the source.
    ASSERT_EQ(data.ReadAppDataFromBytes(golden, "golden"), 1);

    EXPECT_FALSE(data.m_bSoundOn);
    EXPECT_EQ(data.m_nEffectsVolume, 73);
    EXPECT_EQ(data.m_nOrientationMode, -2);
    EXPECT_EQ(data.m_nDataVersion, 2);
    EXPECT_EQ(data.m_nCurrentProfile, 1);
    ASSERT_EQ(data.m_Profiles.count, 2);
    ExpectRichProfile(*data.m_Profiles.data[0]);
    // A read profile is linked to the game that owns the data.
    EXPECT_EQ(data.m_Profiles.data[0]->m_pGame, &game);
    EXPECT_EQ(Str(data.GetUserName(1)), "Bo");
    EXPECT_TRUE(data.m_Profiles.data[1]->m_bTutorialOn);
    ASSERT_EQ(data.m_HighScoreTables.count, 3);
    EXPECT_EQ(data.GetCurrentUserIndexInHighScoreTable(CommonString("arena2")), -1) << "Bo is current";
    // Making Ann current finds her on row 29 of arena2 and gives her 5000 in arena1, both placed
    // by GoldenFile.
    data.m_nCurrentProfile = 0;
    EXPECT_EQ(data.GetCurrentUserIndexInHighScoreTable(CommonString("arena2")), 29);
    EXPECT_EQ(data.GetCurrentUserHighScoreInTable(CommonString("arena1")), 5000);
    EXPECT_EQ(data.m_nLanguageIndex, 2);
    ASSERT_EQ(data.m_ActivityLists[0].count, 1);
    EXPECT_EQ(Str(data.m_ActivityLists[0].data[0]->m_Text), "liked");
    EXPECT_EQ(data.m_ActivityLists[0].data[0]->m_Value[3], 4);

    // The file holds 1 as the current index, so it is restored before writing or that field would
    // differ from the golden bytes.
    data.m_nCurrentProfile = 1;
    EXPECT_EQ(Written(data), golden);
}

TEST(ApplicationDataFile, EveryFieldSurvivesASaveAndALoad) {
    CScratchDir dir;
    CProgressTestGame game;
    // The save directory is joined with the file name directly, so it needs the trailing slash.
    game.saveDir = dir.Path("data") + "/";
    CApplicationData& data = game.Data();
    data.SetDefaultApplicationData();
    data.m_bMusicOn = false;
    data.m_nMusicVolume = 7;
    data.m_nLanguageIndex = 1;
    // Set so the reload can show that a read clears it.
    data.m_bSilence = true;
    TUserProfile* p = game.AddPlayer("Cleo");
    ASSERT_NE(p, nullptr);
    // A negative coin count must survive the round trip.
    p->m_nCoins = -5;
    // Index 22 is the last of the 23 achievement flags.
    p->m_AchievementFlags[22] = 1;
    p->m_HintFlags[kHintBoosts] = true;
    p->UpdateMyScoreOnLevel(CommonString("arena3"), 777);
    p->AddCompletedYardId(CommonString("yard4"), 2);
    // Completing a quest is later read back as state 2 by GetMiniQuestState.
    p->MiniQuestCompleted(CommonString("yard2"), CommonString("q2_music"));
    p->FarmObjectPurchased(CommonString("yard2"), CommonString("radio"));
    p->m_NewlyUnlockedYard = "yard2";
    p->m_uExperiencePoints = 30000;
    p->m_BoostLevels[5] = 5;
    int score = 32000;
    // The call returns the table row the score lands in, 8 here; after reloading, the current user
    // is found on the same row.
    ASSERT_EQ(data.SetLevelHighScoreInfo(CommonString("arena1"), CommonString("Cleo"), score), 8);
    ASSERT_EQ(game.SaveAppData(), 1);
    // Taken while m_bSilence is still true, so the reloaded data is compared only after its own
    // flag is set back.
    const Bytes first = Written(data);

    CProgressTestGame loaded;
    loaded.saveDir = game.saveDir;
    // m_bAppDataCreatedFresh false means the saved file was read, not replaced by defaults.
    ASSERT_TRUE(loaded.LoadOrCreateDefaultAppData());
    EXPECT_FALSE(loaded.m_bAppDataCreatedFresh);
    CApplicationData& back = loaded.Data();
    EXPECT_FALSE(back.m_bSilence) << "the silence flag is cleared by every read";
    EXPECT_FALSE(back.m_bMusicOn);
    EXPECT_EQ(back.m_nMusicVolume, 7);
    EXPECT_EQ(back.m_nLanguageIndex, 1);
    ASSERT_EQ(back.m_Profiles.count, 1);
    const TUserProfile& q = *back.m_Profiles.data[0];
    EXPECT_EQ(Str(q.GetName()), "Cleo");
    // Not set above, so this checks the new player's default yard survives the save.
    EXPECT_EQ(Str(q.m_CurrentYard), "yard1");
    EXPECT_EQ(q.m_nCoins, -5);
    EXPECT_TRUE(q.IsAchievementAwarded(22));
    EXPECT_TRUE(q.m_HintFlags[kHintBoosts]);
    EXPECT_EQ(q.GetNumStarsInCompletedYard(CommonString("yard4")), 2);
    // GetMiniQuestState is not const, hence the cast.
    EXPECT_EQ(const_cast<TUserProfile&>(q).GetMiniQuestState(CommonString("yard2"), CommonString("q2_music")), 2);
    EXPECT_EQ(Str(q.m_NewlyUnlockedYard), "yard2");
    EXPECT_EQ(q.m_uExperiencePoints, 30000u);
    EXPECT_EQ(q.m_BoostLevels[5], 5);
    EXPECT_EQ(back.GetCurrentUserIndexInHighScoreTable(CommonString("arena1")), 8);
    back.m_bSilence = true;
    EXPECT_EQ(Written(back), first) << "written again, the same bytes";
}

// ---- Damaged files ------------------------------------------------------------------------------

// Offsets in the golden file where a cut falls, with what a load keeps.
struct TCut {
    const char* where;
    // Bytes kept from the start of the golden file; the load sees only golden[0, at).
    std::size_t at;
    int profilesKept;
    int profilesFound;  // the players the file's count said it held; -1 when the count was not read
};

// Returns bytes.size() when the text is absent, as std::search returns the end. `from` must not
// pass the end. Str writes a 4-byte length before the characters, so a found offset points at the
// characters, 4 bytes after the length.
std::size_t Find(const Bytes& bytes, const std::string& text, std::size_t from = 0) {
    const auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), text.begin(), text.end());
    return static_cast<std::size_t>(it - bytes.begin());
}

class DamagedFileTest : public ::testing::Test {
protected:
    // Writes bytes as the save file and loads it at start-up as the game does.
    CApplicationData& Load(const Bytes& bytes) {
        // Each call overwrites the same global.opt in the test's scratch directory.
        std::filesystem::create_directories(dir.Path("data"));
        std::ofstream(dir.Path("data/global.opt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A new game replaces the previous one, so a reference returned by an earlier Load no
        // longer refers to live data.
        game = std::make_unique<CProgressTestGame>();
        game->saveDir = dir.Path("data") + "/";
        ::testing::internal::CaptureStderr();
        // Load-or-create reports success even for a damaged file, because it falls back to
        // defaults.
        EXPECT_TRUE(game->LoadOrCreateDefaultAppData());
        // Kept so tests can check the message a load printed.
        log = ::testing::internal::GetCapturedStderr();
        return game->Data();
    }
    // What a failed read leaves: default settings and tables, the kept profiles, the first of them
    // current.
    void ExpectFallback(CApplicationData& data, int profilesKept) {
        // The fresh flag is what separates a fallback from a read file.
        EXPECT_TRUE(game->m_bAppDataCreatedFresh);
        EXPECT_EQ(data.m_nEffectsVolume, 60);
        EXPECT_EQ(data.m_nMusicVolume, 40);
        EXPECT_TRUE(data.m_bSoundOn);
        EXPECT_EQ(data.m_nLanguageIndex, 0);
        EXPECT_EQ(data.m_HighScoreTables.count, 3);
        EXPECT_EQ(data.m_Profiles.count, profilesKept);
        // With no profiles kept the current index is -1; otherwise the first kept one is current.
        EXPECT_EQ(data.m_nCurrentProfile, profilesKept > 0 ? 0 : -1);
        // Cuts only ever keep Ann whole, so the first kept profile must be hers.
        if (profilesKept > 0) ExpectRichProfile(*data.m_Profiles.data[0]);
    }

    CScratchDir dir;
    std::unique_ptr<CProgressTestGame> game;
    std::string log;
};

TEST_F(DamagedFileTest, NoFileStartsFreshWithDefaults) {
    CProgressTestGame fresh;
    // This directory is never created, so there is no file to read.
    fresh.saveDir = dir.Path("none") + "/";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(fresh.LoadOrCreateDefaultAppData());
    ::testing::internal::GetCapturedStderr();
    CApplicationData& data = fresh.Data();
    EXPECT_TRUE(fresh.m_bAppDataCreatedFresh);
    EXPECT_EQ(data.m_Profiles.count, 0);
    EXPECT_EQ(data.m_nCurrentProfile, -1);
    EXPECT_EQ(data.m_nEffectsVolume, 60);
    EXPECT_EQ(data.m_nMusicVolume, 40);
    EXPECT_TRUE(data.m_bSoundOn && data.m_bMusicOn);
    EXPECT_EQ(data.m_nLanguageIndex, 0);
    ASSERT_EQ(data.m_HighScoreTables.count, 3);
    // The three default tables are created in order, the third named "arena3".
    EXPECT_EQ(Str(data.m_HighScoreTables.data[2]->m_Name), "arena3");
}

TEST_F(DamagedFileTest, ACutFileKeepsTheProfilesReadWholeAndDropsTheHalfRead) {
    const Bytes golden = GoldenFile();
    // The search starts one past the first tag so it finds Bo's "prfl".
    const std::size_t secondProfile = Find(golden, "prfl", Find(golden, "prfl") + 1);
    const std::size_t tables = Find(golden, "hscr");
    // Offsets traced through the layout: "prfl" - 6 keeps two bytes of the 4-byte profile count
    // (count at -8, tag length at -4); secondProfile - 6 falls in the first profile's last boost
    // bytes; golden.size() - 3 keeps one byte of the final list count.
    const TCut cuts[] = {
        {"in the settings", 50, 0, -1},
        {"in the profile count", Find(golden, "prfl") - 6, 0, -1},
        {"in the first profile's name", Find(golden, "prfl") + 6, 0, 2},
        {"in the first profile's quest states", Find(golden, "grain_feeder"), 0, 2},
        {"in the first profile's boost levels", secondProfile - 6, 0, 2},
        {"in the second profile", secondProfile + 40, 1, 2},
        {"in the table tag", tables + 2, 2, 2},
        {"in the tables", tables + 500, 2, 2},
        {"in the activity lists", golden.size() - 3, 2, 2},
    };
    for (const TCut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        CApplicationData& data = Load(Bytes(golden.begin(), golden.begin() + static_cast<long>(cut.at)));
        ExpectFallback(data, cut.profilesKept);
        EXPECT_NE(log.find("appdata:"), std::string::npos) << "one line names the failure";
        // -1 when the cut falls before the profile count; 2 once that count has been read, even if
        // no profile survives.
        EXPECT_EQ(data.ProfilesInLastReadFile(), cut.profilesFound);
        (void)Written(data);
        // Writing does not reset the count of profiles the last read found.
        EXPECT_EQ(data.ProfilesInLastReadFile(), cut.profilesFound) << "a save is not a read";
    }
}

// What a read found is that read's alone: before any read no count was read, and a read cut
// before the players' count, after one that found two players, found none.
TEST_F(DamagedFileTest, EachReadTellsThePlayersItFoundAlone) {
    const Bytes golden = GoldenFile();
    // A bare CApplicationData, with no game, is enough for byte reads.
    CApplicationData data;
    EXPECT_EQ(data.ProfilesInLastReadFile(), -1) << "nothing read yet";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(data.ReadAppDataFromBytes(golden, "golden"), 1);
    EXPECT_EQ(data.ProfilesInLastReadFile(), 2);
    // A cut at byte 50 fails the read and returns 0.
    EXPECT_EQ(data.ReadAppDataFromBytes(Bytes(golden.begin(), golden.begin() + 50), "cut"), 0);
    (void)::testing::internal::GetCapturedStderr();
    // The failed read resets the count to -1, not keeping the earlier 2.
    EXPECT_EQ(data.ProfilesInLastReadFile(), -1);
}

TEST_F(DamagedFileTest, BadTagsFailTheReadAndKeepWhatCameBefore) {
    const Bytes golden = GoldenFile();
    Bytes tag = golden;
    // Offset + 3 is the tag's last character, making "hscX"; both profiles are read before the
    // tag, so both are kept.
    tag[Find(golden, "hscr") + 3] = 'X';
    ExpectFallback(Load(tag), 2);

    Bytes profileTag = golden;
    // Bo's tag becomes "Prfl", so only Ann, read before it, is kept.
    profileTag[Find(golden, "prfl", Find(golden, "prfl") + 1)] = 'P';
    ExpectFallback(Load(profileTag), 1);
}

// The bytes with the 4-byte count at `at` replaced.
Bytes WithCount(Bytes bytes, std::size_t at, std::int64_t count) {
    // Casting to uint32 wraps a negative count into two's complement, e.g. -1 to 0xFFFFFFFF; the
    // bytes are then stored least significant first.
    const auto u = static_cast<std::uint32_t>(count);
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(u >> (8 * k));
    return bytes;
}

TEST_F(DamagedFileTest, CorruptCountsFailTheReadWithoutGreatAllocations) {
    const Bytes golden = GoldenFile();
    // The tag's 4-byte length sits at -4, so the profile count sits at -8.
    const std::size_t profileCount = Find(golden, "prfl") - 8;
    const std::size_t bestScores = Find(golden, "arena1") - 4 - 4;  // the count before the first level name
    // Four bytes past the tag characters is the count of tables.
    const std::size_t firstTable = Find(golden, "hscr") + 4;
    struct TCount {
        const char* why;
        std::size_t at;
        std::int64_t count;
        int profilesKept;
        // Counts of -1 and 7 are rejected before any profile is read; the later counts fail after
        // the profile count of 2 was read.
        int profilesFound;  // -1: no count of players the game could hold
    } counts[] = {
        {"negative profile count", profileCount, -1, 0, -1},
        {"a seventh profile", profileCount, 7, 0, -1},
        {"best scores beyond the file", bestScores, 0x7FFFFFFF, 0, 2},
        {"negative best scores", bestScores, -3, 0, 2},
        {"tables beyond the file", firstTable, 100000, 2, 2},
        {"negative tables", firstTable, -100, 2, 2},
    };
    for (const TCount& c : counts) {
        SCOPED_TRACE(c.why);
        CApplicationData& data = Load(WithCount(golden, c.at, c.count));
        ExpectFallback(data, c.profilesKept);
        EXPECT_EQ(data.ProfilesInLastReadFile(), c.profilesFound);
    }
}

TEST_F(DamagedFileTest, FixedArraysReadTheirCapacityAndSkipOrClearTheRest) {
    // The first profile's achievement count and its hint count, rebuilt with other counts.
    const auto profileWith = [](int achievements, int hints, int arenas, int boosts) {
        CByteBuilder b;
        // Settings, version 2, current index 0, one profile.
        b.Raw(SettingsPartBytes(TSettingsFixture())).Int(2).Int(0).Int(1);
        b.Str("prfl").Raw(std::string("Max\0\0\0\0\0\0\0\0", 11)).Byte(0).Byte(0).Int(0).Int(0).Int(0).Int(0).Int(0);
        b.Bool(false).Int(achievements);
        for (int i = 0; i < achievements; ++i) b.Byte(1);
        b.Bool(false).Bool(false).Bool(true).Int(hints);
        for (int i = 0; i < hints; ++i) b.Bool(true);
        b.Int(0).Str("").Str("").Int(0).Int(0).Int(0).Str("").Bool(false).Int(0).Bool(false).Bool(false);
        b.Int(arenas);
        // Each of the four groups repeats 1 .. arenas; with 2 arenas the ints are 1,2,1,2,1,2,1,2,
        // so slots 0 and 1 read 1 and 2 and slot 2 reads 0.
        for (int i = 0; i < 4 * arenas; ++i) b.Int(i % arenas + 1);
        b.Int(0).Int(0).Int(0).Int(boosts);
        for (int i = 0; i < boosts; ++i) b.Byte(2);
        // An empty table list, then language and the three activity counts, all zero.
        b.Str("hscr").Int(0).Int(0).Int(0).Int(0).Int(0);
        return b.bytes;
    };
    struct TFixed {
        const char* why;
        int achievements, hints, arenas, boosts;
    } rows[] = {
        {"older, shorter records", 20, 5, 2, 4},
        {"exactly the capacities", 23, 7, 3, 6},
        {"longer records", 30, 9, 5, 8},
    };
    // Each row is a full file whose counts are below, at or above the capacities 23, 7, 3 and 6.
    for (const TFixed& r : rows) {
        SCOPED_TRACE(r.why);
        CApplicationData& data = Load(profileWith(r.achievements, r.hints, r.arenas, r.boosts));
        // Even the longer records load, so the extra entries must be read past and the fields
        // after them still line up.
        ASSERT_FALSE(game->m_bAppDataCreatedFresh) << log;
        ASSERT_EQ(data.m_Profiles.count, 1);
        const TUserProfile& p = *data.m_Profiles.data[0];
        // With 30 achievements all 23 flags are set; with 20 only the first 20.
        for (int i = 0; i < 23; ++i) EXPECT_EQ(p.IsAchievementAwarded(i), i < r.achievements) << i;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(p.m_HintFlags[i], i < r.hints) << i;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.m_RoundsPerArena[i], i < r.arenas ? i + 1 : 0) << i;
            EXPECT_EQ(p.m_PowerUpsPerArena[i], i < r.arenas ? i + 1 : 0) << i;
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.m_BoostLevels[i], i < r.boosts ? 2 : 0) << i;
        // The name is checked last to show the record parsed whole whatever the counts.
        EXPECT_EQ(Str(p.GetName()), "Max");
    }
}

TEST_F(DamagedFileTest, CurrentIndexOutsideTheProfilesBecomesZeroAndExtraBytesAreIgnored) {
    Bytes golden = GoldenFile();
    // Settings plus the 4-byte version puts the current index here.
    const std::size_t current = SettingsPartBytes(TSettingsFixture()).size() + 4;
    Bytes seven = WithCount(golden, current, 7);
    // Five bytes after the last activity list are not read.
    seven.insert(seven.end(), {9, 9, 9, 9, 9});
    CApplicationData& data = Load(seven);
    EXPECT_FALSE(game->m_bAppDataCreatedFresh);
    // Index 7 is outside the two profiles and reads as 0.
    EXPECT_EQ(data.m_nCurrentProfile, 0);

    CByteBuilder none;
    none.Raw(SettingsPartBytes(TSettingsFixture()))
        .Int(2)
        .Int(-1)
        .Int(0)
        .Str("hscr")
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0);
    // The file has a current index of -1, no profiles and an empty table list.
    CApplicationData& empty = Load(none.bytes);
    EXPECT_FALSE(game->m_bAppDataCreatedFresh);
    EXPECT_EQ(empty.m_nCurrentProfile, 0) << "read back as 0 even without a profile";
    EXPECT_EQ(empty.m_HighScoreTables.count, 0) << "the file's empty table list replaces the defaults";
}

TEST_F(DamagedFileTest, SixProfilesAreReadAndTheCurrentIndexMustLieBelowTheCount) {
    // A file of n plain profiles with the given current index, and an empty table part.
    const auto withProfiles = [](int n, int current, int countWritten) {
        CByteBuilder b;
        b.Raw(SettingsPartBytes(TSettingsFixture())).Int(2).Int(current).Int(countWritten);
        for (int i = 0; i < n; ++i) AppendPlainProfile(b);
        b.Str("hscr").Int(0).Int(0).Int(0).Int(0).Int(0);
        return b.bytes;
    };
    struct TCase {
        const char* why;
        int profiles, current, countWritten;
        bool loads;
        int currentAfter;
    } const cases[] = {
        {"six profiles, the last current", 6, 5, 6, true, 5},
        {"six profiles, an index equal to the count", 6, 6, 6, true, 0},
        {"two profiles, an index equal to the count", 2, 2, 2, true, 0},
        {"a count of seven before a whole table part", 0, 0, 7, false, -1},
        {"a count of -1 before a whole table part", 0, 0, -1, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CApplicationData& data = Load(withProfiles(c.profiles, c.current, c.countWritten));
        EXPECT_EQ(game->m_bAppDataCreatedFresh, !c.loads) << log;
        EXPECT_EQ(data.m_Profiles.count, c.loads ? c.profiles : 0);
        EXPECT_EQ(data.ProfilesInLastReadFile(), c.loads ? c.profiles : -1);
        EXPECT_EQ(data.m_nCurrentProfile, c.currentAfter);
        if (!c.loads) {
            // A rejected profile count fails the file before its table part replaces the three
            // default tables.
            EXPECT_EQ(data.m_HighScoreTables.count, 3) << "a failed profile list fails the whole file";
        }
    }
}

TEST_F(DamagedFileTest, NegativeActivityCountsFailTheRead) {
    const Bytes golden = GoldenFile();
    // The three activity lists close the file: (1, "liked", 4 bytes), 0, 0.
    const std::size_t first = golden.size() - 25;
    // Each of the three list counts in turn, made negative.
    for (const std::size_t at : {first, golden.size() - 8, golden.size() - 4}) {
        SCOPED_TRACE(at);
        ExpectFallback(Load(WithCount(golden, at, -1)), 2);
    }
}

TEST_F(DamagedFileTest, AnInterruptedSaveLeavesThePreviousFileLoadable) {
    const Bytes golden = GoldenFile();
    CApplicationData& data = Load(golden);
    ASSERT_FALSE(game->m_bAppDataCreatedFresh);
    // Changed so a save that completed would show 1 instead of the file's 789.
    data.m_Profiles.data[0]->m_nCoins = 1;
    // The full write size chooses the budgets: none, 4 bytes, half, and one byte short of
    // complete.
    const long size = static_cast<long>(Written(data).size());
    // A budget of -1 writes through the normal file object but makes the rename fail instead.
    for (const long budget : {0L, 4L, size / 2, size - 1, -1L}) {
        SCOPED_TRACE(budget);
        struct CFullDiskGame : CProgressTestGame {
            IFile* CreateFileObject() override {
                // This `budget` is the struct's own member, set below, not the loop variable.
                return budget >= 0 ? new CFailingDiskFile(budget) : CProgressTestGame::CreateFileObject();
            }
            long budget = -1;
        };
        SetRenameFails(budget < 0);
        ::testing::internal::CaptureStderr();
        CFullDiskGame saving;
        saving.saveDir = game->saveDir;
        saving.budget = budget;
        // The saving game works on the data that `game` loaded.
        saving.m_pAppData = game->m_pAppData;
        EXPECT_EQ(saving.SaveAppData(), 0);
        // Cleared before `saving` goes out of scope, so its destructor does not reach the data
        // `game` still uses.
        saving.m_pAppData = nullptr;
        ::testing::internal::GetCapturedStderr();
        SetRenameFails(false);

        CProgressTestGame again;
        again.saveDir = game->saveDir;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(again.LoadOrCreateDefaultAppData());
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(again.m_bAppDataCreatedFresh);
        // 789 is the coin count in the golden file, so the earlier file survived each failed save.
        EXPECT_EQ(again.Data().m_Profiles.data[0]->m_nCoins, 789) << "the previous save";
    }
}

// ---- Values past their tables ----------------------------------------------------------------------

// What one profile of a hand-made file holds of the values that have a table: the rest is plain.
struct THeldProfile {
    std::string name;
    int slot;
    // The file stores exactly 23 award bytes; values outside 0 .. 1 are held on read.
    std::vector<int> flags;                          // the 23 award bytes
    std::vector<std::pair<std::string, int>> yards;  // completed yards and their stars
    std::vector<int> boosts;                         // six level bytes
};

void AppendHeldProfile(CByteBuilder& b, const THeldProfile& p) {
    // The name is padded with zeros to the 11-byte field, so it must not exceed 11 bytes.
    b.Str("prfl").Raw(p.name).Zeros(11 - p.name.size()).Byte(0).Byte(0);
    b.Int(p.slot).Int(0).Int(0).Int(0).Int(0).Bool(false).Int(23);
    for (int flag : p.flags) b.Byte(flag);
    b.Bool(false).Bool(false).Bool(true).Int(7).Zeros(7).Int(0);
    // Current arena "arena1", current yard "yard1", then the completed yards with their star
    // counts.
    b.Str("arena1").Str("yard1").Int(static_cast<std::int64_t>(p.yards.size()));
    for (const auto& [yard, stars] : p.yards) b.Str(yard).Int(stars);
    // Empty quest and newly-unlocked lists, then an empty newly unlocked yard.
    b.Int(0).Int(0).Str("");
    b.Bool(false).Int(0).Bool(false).Bool(false).Int(3).Zeros(48);
    b.Int(0).Int(0).Int(0).Int(6);
    for (int level : p.boosts) b.Byte(level);
}

// The tops of the boost table, as the boosts are designed: combo 4, extra lives 3, double coins 4,
// ray bomb 4, colour bomb 4, fire ball 5.
const std::vector<int> kTopLevels = {4, 3, 4, 4, 4, 5};

// A file whose profiles hold values past their tables (hand-edited, damaged, or from another
// build) is read whole: each such value as the nearest the table has, told on stderr with the
// player, the field and the value, the rest of the file as it stands. The first save keeps the
// file as it was found and writes the values held, which read again with nothing to hold.
// The storage slots and the current player, which only the whole list can judge: a slot keeps its
// number when it lies in 0 .. 5 and no player before it holds it; else it takes the lowest free
// one. The current player outside the list is the first, told; none of the players, as written
// with no player (-1), reads as 0 untold.
TEST_F(DamagedFileTest, SlotsAndTheCurrentPlayerAreHeldWithinTheList) {
    struct TListCase {
        const char* why;
        std::vector<int> slots;  // stored, one per player "P0", "P1", ...
        int current;
        std::vector<int> read;  // the slots read
        const char* told;       // the notes, "" for none
    };
    // Trace of the second case: P0 keeps 5; P1's 5 is taken and gets the lowest free slot, 0; P2's
    // 6 and P3's -1 are out of range and get 1 and 2. Index 3 is within four players and stays.
    const TListCase cases[] = {
        {"every slot its own", {3, 0, 5}, 2, {3, 0, 5}, ""},
        {"a taken slot, one past the top, one below 0",
         {5, 5, 6, -1},
         3,
         {5, 0, 1, 2},
         "player \"P1\": the storage slot 5, outside 0 .. 5 or another player's, read as 0; player \"P2\": the "
         "storage slot 6, outside 0 .. 5 or another player's, read as 1; player \"P3\": the storage slot -1, "
         "outside 0 .. 5 or another player's, read as 2"},
        {"six players, the last free slot the top one",
         {0, 1, 2, 3, 4, 9},
         0,
         {0, 1, 2, 3, 4, 5},
         "player \"P5\": the storage slot 9, outside 0 .. 5 or another player's, read as 5"},
        {"the current player one past the list",
         {0, 1, 2},
         3,
         {0, 1, 2},
         "the current player 3 outside 0 .. 2, read as 0"},
        {"the current player below 0", {0}, -1, {0}, "the current player -1 outside 0 .. 0, read as 0"},
        {"one player, the current one past it", {0}, 1, {0}, "the current player 1 outside 0 .. 0, read as 0"},
        {"no player, as written without one", {}, -1, {}, ""},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.why);
        CByteBuilder b;
        // The profile count is the number of slots given.
        b.Raw(SettingsPartBytes(TSettingsFixture())).Int(2).Int(c.current).Int(static_cast<int>(c.slots.size()));
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            AppendHeldProfile(b, {"P" + std::to_string(i), c.slots[i], std::vector<int>(23, 0), {}, kTopLevels});
        b.Str("hscr").Int(0).Int(0).Int(0).Int(0).Int(0);
        CApplicationData& data = Load(b.bytes);
        EXPECT_FALSE(game->m_bAppDataCreatedFresh) << log;
        ASSERT_EQ(data.m_Profiles.count, static_cast<int>(c.read.size()));
        for (std::size_t i = 0; i < c.read.size(); ++i)
            EXPECT_EQ(data.m_Profiles.data[i]->m_nStorageSlotId, c.read[i]) << i;
        // An index inside the read list is kept; any other reads as 0.
        EXPECT_EQ(data.m_nCurrentProfile,
                  c.current >= 0 && c.current < static_cast<int>(c.read.size()) ? c.current : 0);
        // The notes are joined with "; " in player order.
        EXPECT_EQ(data.LastReadCorrections(), c.told);
        // Any note moves the load result from plain loaded to held values.
        EXPECT_EQ(data.LastLoad(), c.told[0] == '\0' ? kAppDataLoaded : kAppDataHeldValues);
    }
}

TEST_F(DamagedFileTest, ValuesPastTheirTablesAreReadAsTheNearestAndTheFileIsKeptAsItWas) {
    // Ada's values go past every table; Bo's sit exactly at the tops; Cy's boost goes below zero.
    std::vector<int> adaFlags(23, 0), plainFlags(23, 0);
    adaFlags[0] = 5;   // read as 1: awarded
    adaFlags[1] = -3;  // read as 0
    adaFlags[22] = 1;
    const THeldProfile profiles[] = {
        {"Ada", 7, adaFlags, {{"yard1", 99}, {"yard2", -2}, {"yard3", 2}}, {9, 9, -1, 127, 5, 6}},
        {"Bo", 0, plainFlags, {}, kTopLevels},
        {"Cy", 0, plainFlags, {{"yard1", 3}}, {-128, 0, 0, 0, 0, 0}},
    };
    CByteBuilder b;
    b.Raw(SettingsPartBytes(TSettingsFixture())).Int(2).Int(0).Int(3);
    for (const THeldProfile& p : profiles) AppendHeldProfile(b, p);
    b.Str("hscr").Int(0).Int(0).Int(0).Int(0).Int(0);
    CApplicationData& data = Load(b.bytes);

    EXPECT_FALSE(game->m_bAppDataCreatedFresh) << log;
    ASSERT_EQ(data.m_Profiles.count, 3);
    const TUserProfile& ada = *data.m_Profiles.data[0];
    const TUserProfile& bo = *data.m_Profiles.data[1];
    const TUserProfile& cy = *data.m_Profiles.data[2];
    // Ada's stored levels against the tops {4,3,4,4,4,5}: 9→4, 9→3, -1→0, 127→4, 5→4, 6→5.
    const std::vector<int> adaLevels = {4, 3, 0, 4, 4, 5};
    EXPECT_EQ(std::vector<int>(std::begin(ada.m_BoostLevels), std::end(ada.m_BoostLevels)), adaLevels);
    EXPECT_EQ(std::vector<int>(std::begin(bo.m_BoostLevels), std::end(bo.m_BoostLevels)), kTopLevels)
        << "every top level is the table's own";
    // -128, the lowest signed byte, reads as 0.
    EXPECT_EQ(cy.m_BoostLevels[0], 0);
    EXPECT_EQ(ada.m_AchievementFlags[0], 1);
    EXPECT_EQ(ada.m_AchievementFlags[1], 0);
    EXPECT_EQ(ada.m_AchievementFlags[22], 1);
    // 99 stars read as 3 and -2 as 0; yard3's 2 stands.
    EXPECT_EQ(ada.GetNumStarsInCompletedYard(CommonString("yard1")), 3);
    EXPECT_EQ(ada.GetNumStarsInCompletedYard(CommonString("yard2")), 0);
    EXPECT_EQ(ada.GetNumStarsInCompletedYard(CommonString("yard3")), 2);
    EXPECT_EQ(ada.GetNumCompletedYards(), 3) << "the yards stay listed";
    // Slots in list order: Bo keeps 0; Ada's 7 and Cy's second 0 take the lowest free ones.
    EXPECT_EQ(bo.m_nStorageSlotId, 0);
    // Ada's 7 reads as 1, not 0, because Bo validly holds 0 even though he comes after her in the
    // list.
    EXPECT_EQ(ada.m_nStorageSlotId, 1);
    EXPECT_EQ(cy.m_nStorageSlotId, 2);
    EXPECT_EQ(Str(ada.m_CurrentYard), "yard1") << "the rest of the profile stands";

    const std::string path = dir.Path("data/global.opt");
    // Each fragment must appear somewhere in the load's stderr, which names the player, field and
    // value of each note.
    for (const char* told :
         {"appdata: ", "values past what the game writes were read as the nearest it writes (",
          "player \"Ada\": an award's flag 5 outside 0 .. 1, read as 1; player \"Ada\": an award's flag -3 outside 0 "
          ".. 1, read as 0; player \"Ada\": the stars of the completed yard yard1 99 outside 0 .. 3, read as 3",
          "player \"Ada\": the level of boost_combo 9 outside 0 .. 4, read as 4; player \"Ada\": the level of "
          "boost_life 9 outside 0 .. 3, read as 3",
          "player \"Ada\": the storage slot 7, outside 0 .. 5 or another player's, read as 1",
          "the file is kept as it is before anything is saved over it"})
        EXPECT_NE(log.find(told), std::string::npos) << told << "\n" << log;
    EXPECT_EQ(log.find("player \"Bo\""), std::string::npos) << "Bo's values are the table's: " << log;

    ::testing::internal::CaptureStderr();
    // The first save after a held read first copies the file as found to ".damaged.1".
    EXPECT_EQ(game->SaveAppData(), 1);
    const std::string saved = ::testing::internal::GetCapturedStderr();
    std::ifstream kept(path + ".damaged.1", std::ios::binary);
    // The kept copy must equal the built bytes exactly.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), b.bytes)
        << "kept as it was found: " << saved;
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CApplicationData again;
    ::testing::internal::CaptureStderr();
    // The saved file holds the values as read, so reading it again makes no notes.
    ASSERT_EQ(again.ReadAppDataFromBytes(written, "saved"), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.LastReadCorrections(), "");
    EXPECT_EQ(std::vector<int>(std::begin(again.m_Profiles.data[0]->m_BoostLevels),
                               std::end(again.m_Profiles.data[0]->m_BoostLevels)),
              adaLevels);
    // Cy's slot 2 was written as read, so it now loads without a note.
    EXPECT_EQ(again.m_Profiles.data[2]->m_nStorageSlotId, 2);
}

}  // namespace
