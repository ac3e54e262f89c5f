// What the saves of the player data and of the yards' and rounds' records tell the player: each
// failure once per cause, in words picked by the outcome's type, naming what is not saved; what
// is not saved tried again at every screen change and at the exit; "Everything is on the Disk!"
// only once nothing waits; a round that ends gives its record up only after the coins it paid
// reached the disk; damage of the record file told with what could not be read and where it went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ResumeFixture.h"
#include "game/news/NewsManager.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/AwardManager.h"
#include "testsupport/FileBytes.h"
#include "testsupport/GamePurchases.h"
#include "testsupport/RecordFileBytes.h"
#include "testsupport/SaveFaults.h"

namespace {

using gametest::TBanner;

class TheGameSaves : public TheGameResume {
protected:
    void SetUp() override {
        TheGameResume::SetUp();
        if (IsSkipped()) return;
        game.m_pAchievementsManager = new CAchievementsManager(&game);
        ASSERT_EQ(game.m_pAchievementsManager->PostConstruct(), 1);
        ASSERT_EQ(game.SaveAppData(), 1);
        from = Queued();
    }
    void TearDown() override {
        ClearRenameFaults();
        TheGameResume::TearDown();
    }
    int Queued() { return game.m_pAchievementsManager->GetNumQueuedMessages(); }
    // The banners queued since the last call (or the set-up).
    std::vector<TBanner> NewBanners() {
        std::vector<TBanner> banners = gametest::QueuedBanners(*game.m_pAchievementsManager, from);
        from = Queued();
        return banners;
    }
    static TBanner NotSaved(const char* title, const char* cause) { return {kAwardSaveFailed, title, cause}; }
    static TBanner Everything() { return {kAwardSaved, "Progress Saved", "Everything is on the Disk!"}; }
    // A screen change as the game makes one when a screen's curtain has fallen.
    void ChangeScreen() { game.DeliverScreenSwitch(nullptr, TSavedMessage{nullptr, MSG_RUN_PLAY_SCREEN, 0, 0, false}); }
    std::string Resume() const { return saves.Path("saveresume.dat"); }
    // A game of its own on the same save folder, set up as far as the exit needs: its banners'
    // queue, its start-up done.
    void MakeExitingGame(std::unique_ptr<CResumeGame>& g) {
        g = std::make_unique<CResumeGame>();
        Prepare(*g);
        g->m_pAchievementsManager = new CAchievementsManager(g.get());
        ASSERT_EQ(g->m_pAchievementsManager->PostConstruct(), 1);
        g->m_bInitCompleted = true;
    }

    int from = 0;
};

// A round's record that cannot be saved is told once for its cause, kept, and tried again at every
// screen change; "Everything is on the Disk!" comes only when the record is there too, and the disk
// then holds the round as it was last kept.
TEST_F(TheGameSaves, ARecordNotSavedIsToldOnceKeptAndTriedAgainAtEveryScreenChange) {
    RunningRound(1);
    FailRenamesFrom(Resume() + "2", ENOSPC, 3);
    testing::internal::CaptureStderr();
    game.SaveResumeThenAppData();
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Round Not Saved!", "The Disk is Full!")});
    game.Round()->body = 2;
    game.SaveResumeThenAppData();
    EXPECT_TRUE(NewBanners().empty()) << "the same cause is told once";
    EXPECT_TRUE(RecordIn(Resume(), 201).empty()) << "nothing of the round on the disk yet";
    EXPECT_EQ(StoredRecord(201), Record(1, 1, "arena2",
                                        [] {
                                            Bytes b;
                                            PutInt(b, 2);
                                            return b;
                                        }()))
        << "the game goes on with the round as it was kept";
    // The round is left; its record waits in memory and the screen changes try it again.
    ChangeScreen();
    EXPECT_EQ(game.m_pGameplayScreen, nullptr);
    EXPECT_TRUE(NewBanners().empty());
    EXPECT_TRUE(RecordIn(Resume(), 201).empty());
    ChangeScreen();
    const std::string told = testing::internal::GetCapturedStderr();
    Bytes body;
    PutInt(body, 2);
    EXPECT_EQ(RecordIn(Resume(), 201), Record(1, 1, "arena2", body));
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
    EXPECT_TRUE(game.IsEverythingSaved());
    EXPECT_NE(told.find("game: the player data and every yard and round are on the disk again"), std::string::npos)
        << told;
    // Nothing more is owed: the next save says nothing.
    ChangeScreen();
    EXPECT_TRUE(NewBanners().empty());
}

// A round's record that cannot even be made (no memory for its buffer, a body larger than the room
// a record has) is a failed save as one the disk refused: told once, by what happened, with the
// file on stderr; the disk keeps the round from before; a screen change makes it again while the
// round runs, and "Everything is on the Disk!" comes once it is on the disk. Once the round is left
// it cannot be made again: it stays not saved until the arena's next round is kept.
TEST_F(TheGameSaves, ARecordThatCannotBeMadeIsAFailedSaveToldByWhatHappened) {
    const struct {
        const char* cause;
        const char* why;
        bool noMemory;
        int bulk;
        bool bodyFails = false;  // the round cannot write its body
    } cases[] = {
        {"Out of Memory!", "could not be saved: no memory for it", true, 0},
        {"Too Large to Save!", "could not be saved: it is larger than the 100000 bytes a record may hold", false,
         kResumeRecordCapacity},
        {"The Disk Failed!", "could not be saved: its header or body could not be written", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        RunningRound(1);
        testing::internal::CaptureStderr();
        ASSERT_EQ(game.SR_SaveResume(), 1);
        const Bytes before = RecordIn(Resume(), 201);
        ASSERT_FALSE(before.empty());
        game.Round()->body = 2;
        game.noRoomForRecords = c.noMemory;
        game.Round()->bulk = c.bulk;
        game.Round()->saves = !c.bodyFails;
        game.SaveResumeThenAppData();
        std::string told = testing::internal::GetCapturedStderr();
        const std::string line = Resume() + ": record arena_arena2 (id 201) " + c.why;
        EXPECT_NE(told.find(line), std::string::npos) << "told at the first failure\n" << told;
        testing::internal::CaptureStderr();
        game.SaveResumeThenAppData();
        told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.find(line), std::string::npos) << "stderr tells it once too\n" << told;
        EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Round Not Saved!", c.cause)}) << "told once";
        EXPECT_EQ(RecordIn(Resume(), 201), before) << "the disk keeps the round from before";
        EXPECT_FALSE(game.IsEverythingSaved());
        // The round runs on; the fault is gone; the next screen change makes and keeps the record.
        game.noRoomForRecords = false;
        game.Round()->bulk = 0;
        game.Round()->saves = true;
        testing::internal::CaptureStderr();
        game.RetryPendingSaves();
        (void)testing::internal::GetCapturedStderr();
        Bytes body;
        PutInt(body, 2);
        EXPECT_EQ(RecordIn(Resume(), 201), Record(1, 1, "arena2", body));
        EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
        EXPECT_TRUE(game.IsEverythingSaved());
        // Not made again, then left: nothing can make it now; the exit's notice names it.
        game.noRoomForRecords = c.noMemory;
        game.Round()->bulk = c.bulk;
        game.Round()->saves = !c.bodyFails;
        game.Round()->body = 3;
        testing::internal::CaptureStderr();
        game.SaveResumeThenAppData();
        ChangeScreen();
        EXPECT_EQ(game.m_pGameplayScreen, nullptr);
        game.noRoomForRecords = false;
        ChangeScreen();
        told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(line), std::string::npos) << "a save that went through between: told again\n" << told;
        EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Round Not Saved!", c.cause)});
        EXPECT_FALSE(game.IsEverythingSaved());
        EXPECT_EQ(RecordIn(Resume(), 201), Record(1, 1, "arena2", body));
        // The arena's next round kept: the round is saved again.
        RunningRound(4);
        testing::internal::CaptureStderr();
        game.SaveResumeThenAppData();
        (void)testing::internal::GetCapturedStderr();
        EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
        EXPECT_TRUE(game.IsEverythingSaved());
        ChangeScreen();
    }
}

// A record that could not be made is not owed any more once what it would keep is gone: the
// player's records removed (a round's, a yard's), or the round ended.
TEST_F(TheGameSaves, ARecordNotMadeIsNotOwedOnceWhatItKeptIsGone) {
    const struct {
        const char* why;
        bool yard;
        bool roundEnds;
    } cases[] = {
        {"the player's records removed: a round's", false, false},
        {"the player's records removed: a yard's", true, false},
        {"the round ended", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.yard) {
            ASSERT_TRUE(game.RunFarmWindowScreen());
        } else {
            RunningRound(3);
        }
        game.noRoomForRecords = true;
        testing::internal::CaptureStderr();
        game.SaveResumeThenAppData();
        game.noRoomForRecords = false;
        EXPECT_FALSE(game.IsEverythingSaved());
        if (c.roundEnds) {
            game.SR_DeleteResume_Arena(2, CommonString("arena2"));
        } else {
            game.SafeDeleteChildren();
            game.SR_DeleteResume(2);
        }
        (void)testing::internal::GetCapturedStderr();
        EXPECT_TRUE(game.IsEverythingSaved());
        EXPECT_EQ(game.WhatIsNotSaved(), "");
        game.SafeDeleteChildren();
        (void)NewBanners();
    }
}

// The exit with a round whose record cannot be made: its notice names the round and what
// happened, and the exit's answer is false; the end's try makes it once the fault is gone.
TEST_F(TheGameSaves, TheExitNamesARecordThatCouldNotBeMade) {
    std::unique_ptr<CResumeGame> exiting;
    ASSERT_NO_FATAL_FAILURE(MakeExitingGame(exiting));
    ASSERT_TRUE(exiting->RunGamePlaySurvival());
    exiting->Round()->m_bRoundStarted = true;
    exiting->Round()->body = 9;
    exiting->noRoomForRecords = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(exiting->SaveBeforeExit());
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("game: the exit could not save the round: " + Resume() +
                        ": record arena_arena2 (id 201) could not be saved: no memory for it"),
              std::string::npos)
        << told;
    EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0),
              std::vector<TBanner>{NotSaved("Round Not Saved at Exit!", "Out of Memory!")});
    EXPECT_TRUE(RecordIn(Resume(), 201).empty());
    exiting->noRoomForRecords = false;
    testing::internal::CaptureStderr();
    exiting->RetrySavesAtEnd();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0),
              (std::vector<TBanner>{NotSaved("Round Not Saved at Exit!", "Out of Memory!"), Everything()}));
    Bytes body;
    PutInt(body, 9);
    EXPECT_EQ(RecordIn(Resume(), 201), Record(1, 1, "arena2", body));
}

// The player data's own damage found at start is told in the game: what could not be read (the
// players the damage took, or what follows them), that what was read is kept, and, once the first
// save has kept the file aside, where it went; values past their range read as the nearest the
// game keeps are told so. Each once. The file is cut at a point of its own layout: inside the
// settings, inside the first or the third of three players, inside the high scores.
TEST_F(TheGameSaves, ThePlayerDatasOwnDamageIsToldInTheGame) {
    ASSERT_EQ(game.SaveAppData(), 1);
    const Bytes whole = ReadFileBytes(saves.Path("global.opt"));
    auto nth = [&whole](const std::string& tag, int n) {
        auto at = whole.begin();
        for (int i = 0; i < n && at != whole.end(); ++i)
            at = std::search(i == 0 ? whole.begin() : at + 1, whole.end(), tag.begin(), tag.end());
        return static_cast<std::size_t>(at - whole.begin());
    };
    ASSERT_LT(nth("prfl", 3), whole.size());
    ASSERT_LT(nth("hscr", 1), whole.size());
    Bytes loud = whole;
    {
        CApplicationData data;
        ASSERT_EQ(data.ReadAppDataFromBytes(whole, "global.opt"), 1);
        data.m_nEffectsVolume = 250;  // past 100
        CMemoryFile out;
        ASSERT_EQ(out.Create(1 << 16), 1);
        ASSERT_EQ(data.Serialize(&out, true), 1);
        const auto* bytes = static_cast<const std::uint8_t*>(out.GetBuffer());
        loud.assign(bytes, bytes + out.GetCurPos());
    }
    // The same data with no player, cut inside its high scores: the players read (none) are kept.
    Bytes nobody;
    {
        CApplicationData data;
        ASSERT_EQ(data.ReadAppDataFromBytes(whole, "global.opt"), 1);
        data.m_Profiles.RemoveAll();
        data.m_nCurrentProfile = -1;
        CMemoryFile out;
        ASSERT_EQ(out.Create(1 << 16), 1);
        ASSERT_EQ(data.Serialize(&out, true), 1);
        const auto* bytes = static_cast<const std::uint8_t*>(out.GetBuffer());
        nobody.assign(bytes, bytes + out.GetCurPos());
    }
    const std::string scores = "hscr";
    const auto nobodysScores = std::search(nobody.begin(), nobody.end(), scores.begin(), scores.end());
    ASSERT_NE(nobodysScores, nobody.end());
    const auto cutNobody = static_cast<std::size_t>(nobody.end() - nobodysScores) - 6;
    const struct {
        const char* where;
        Bytes file;
        TBanner damage;
        TBanner kept;
    } cases[] = {
        {"the settings", Cut(whole, whole.size() - 10), NotSaved("Saved Progress Unreadable!", "Started Afresh"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"the first player", Cut(whole, whole.size() - nth("prfl", 1) - 12),
         NotSaved("3 Players Were Unreadable!", "Started Afresh"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"the second player", Cut(whole, whole.size() - nth("prfl", 2) - 12),
         NotSaved("2 Players Were Unreadable!", "1 Player Read Is Kept"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"the third player", Cut(whole, whole.size() - nth("prfl", 3) - 12),
         NotSaved("1 Player Was Unreadable!", "2 Players Read Are Kept"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"the high scores", Cut(whole, whole.size() - nth("hscr", 1) - 6),
         NotSaved("High Scores Unreadable!", "The Players Read Are Kept"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"the high scores of a file with no player", Cut(nobody, cutNobody),
         NotSaved("High Scores Unreadable!", "The Players Read Are Kept"),
         NotSaved("Damaged Progress Kept", "In global.opt.damaged.1")},
        {"a volume of 250", loud, NotSaved("Values Out of Range!", "Read as the Nearest Kept"),
         NotSaved("Progress As Found Kept", "In global.opt.damaged.1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(saves.Path("global.opt.damaged.1"));
        std::ofstream(saves.Path("global.opt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        auto started = std::make_unique<CResumeGame>();
        Prepare(*started);
        started->GetAppData()->m_Profiles.RemoveAll();  // a start reads into fresh player data
        started->m_pAchievementsManager = new CAchievementsManager(started.get());
        ASSERT_EQ(started->m_pAchievementsManager->PostConstruct(), 1);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(started->LoadOrCreateDefaultAppData());
        started->TellRecordsDamage();
        EXPECT_EQ(gametest::QueuedBanners(*started->m_pAchievementsManager, 0), std::vector<TBanner>{c.damage});
        // The first save keeps the file aside and tells where it went.
        (void)started->SaveAppData();
        EXPECT_EQ(gametest::QueuedBanners(*started->m_pAchievementsManager, 0),
                  (std::vector<TBanner>{c.damage, c.kept}));
        started->TellRecordsDamage();
        (void)started->SaveAppData();
        (void)testing::internal::GetCapturedStderr();
        EXPECT_EQ(gametest::QueuedBanners(*started->m_pAchievementsManager, 0),
                  (std::vector<TBanner>{c.damage, c.kept}))
            << "each told once";
        EXPECT_EQ(ReadFileBytes(saves.Path("global.opt.damaged.1")), c.file);
    }
}

// A game without a notice queue (nothing to tell the player with) still keeps damaged player data
// aside before its first save, and saves.
TEST_F(TheGameSaves, DamagedPlayerDataIsKeptAsideWithNoNoticeQueue) {
    ASSERT_EQ(game.SaveAppData(), 1);
    const Bytes whole = ReadFileBytes(saves.Path("global.opt"));
    const Bytes damaged = Cut(whole, whole.size() - 10);
    std::ofstream(saves.Path("global.opt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    auto started = std::make_unique<CResumeGame>();
    Prepare(*started);
    started->GetAppData()->m_Profiles.RemoveAll();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(started->LoadOrCreateDefaultAppData());
    EXPECT_EQ(started->SaveAppData(), 1);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileBytes(saves.Path("global.opt.damaged.1")), damaged);
}

// Where a damaged file went, in the banner's words: its name in the folder.
TEST(TheGameKeptInWords, NamesTheFileKeptByItsNameInTheFolder) {
    const struct {
        const char* keptAs;
        const char* words;
    } cases[] = {{"", "Left on the Disk as It Is"},
                 {"/home/p/.local/share/cobblebrooks/global.opt.damaged.1", "In global.opt.damaged.1"},
                 {"/saveresume.dat.damaged.12", "In saveresume.dat.damaged.12"},
                 {"global.opt.damaged.2", "In global.opt.damaged.2"}};
    for (const auto& c : cases) EXPECT_EQ(CTheGame::KeptInWords(c.keptAs), c.words) << c.keptAs;
}

// "Everything is on the Disk!" waits for the player data as well as the records: the yard's record
// saved again while the player data still cannot be says nothing of the sort.
TEST_F(TheGameSaves, EverythingIsOnTheDiskOnlyWhenThePlayerDataAndEveryRecordAre) {
    ASSERT_TRUE(game.RunFarmWindowScreen());
    FailRenamesFrom(Resume() + "2", EACCES, 1);
    FailRenamesFrom(saves.Path("global.opt.tmp"), ENOSPC, 2);
    testing::internal::CaptureStderr();
    game.SaveResumeThenAppData();
    EXPECT_EQ(NewBanners(), (std::vector<TBanner>{NotSaved("Yard Not Saved!", "Save Folder Not Writable!"),
                                                  NotSaved("Progress Not Saved!", "The Disk is Full!")}));
    game.SaveResumeThenAppData();  // the record goes through, the player data fails again
    EXPECT_TRUE(NewBanners().empty());
    EXPECT_FALSE(RecordIn(Resume(), 10203).empty());
    EXPECT_FALSE(game.IsEverythingSaved());
    game.SaveResumeThenAppData();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
    EXPECT_EQ(SavedCoins(), player->m_nCoins);
}

// The words of a notice come from the outcome's type: a full disk or quota, a folder or file that
// may not be written, any other failure, and a file that could not be read at start; for the
// player data and for a record alike.
TEST_F(TheGameSaves, TheCauseToldIsTheOutcomesType) {
    const struct {
        int error;
        const char* cause;
    } cases[] = {
        {ENOSPC, "The Disk is Full!"},        {EDQUOT, "The Disk is Full!"}, {EACCES, "Save Folder Not Writable!"},
        {EROFS, "Save Folder Not Writable!"}, {EIO, "The Disk Failed!"},     {ENOTDIR, "The Disk Failed!"}};
    ASSERT_TRUE(game.RunFarmWindowScreen());
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        FailRenamesFrom(saves.Path("global.opt.tmp"), c.error, 1);
        EXPECT_EQ(game.SaveAppData(), 0);
        FailRenamesFrom(Resume() + "2", c.error, 1);
        EXPECT_EQ(game.SaveResume(), 0);
        // Each case begins with everything saved: both failures are told, with the case's cause.
        const std::vector<TBanner> banners = NewBanners();
        EXPECT_EQ(banners, (std::vector<TBanner>{NotSaved("Progress Not Saved!", c.cause),
                                                 NotSaved("Yard Not Saved!", c.cause)}));
        EXPECT_EQ(game.SaveAppData(), 1);
        EXPECT_EQ(game.SaveResume(), 1);
        (void)NewBanners();
    }
    // A file found unreadable at start is never written over: its own words.
    game.m_eAppDataLoad = kAppDataCannotRead;
    EXPECT_EQ(game.SaveAppData(), 0);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Progress Not Saved!", "Saved Progress Unreadable!")});
}

// A save folder that cannot be made is told by its own cause: a parent that may not be written, or a
// file where the folder must be, is a folder the player cannot write to, not a failed disk.
TEST_F(TheGameSaves, ASaveFolderThatCannotBeMadeIsToldByItsOwnCause) {
    ASSERT_TRUE(std::filesystem::is_directory("/sys/kernel"));
    platform::TPlatformSettings settings = platform::CurrentSettings();
    const platform::TPlatformSettings before = settings;
    settings.saveDir = "/sys/kernel/cobblebrooks-save-test/data/";
    platform::UseSettings(settings);
    testing::internal::CaptureStderr();
    const int saved = game.SaveAppData();
    const std::string told = testing::internal::GetCapturedStderr();
    platform::UseSettings(before);
    EXPECT_EQ(saved, 0);
    EXPECT_NE(told.find("the folder /sys/kernel/cobblebrooks-save-test/data could not be made ("), std::string::npos)
        << told;
    EXPECT_EQ(game.LastAppDataSaveError().outcome, ESaveOutcome::kDenied);
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Progress Not Saved!", "Save Folder Not Writable!")});
    // The record file's folder a plain file: the same cause, for the yard.
    ASSERT_TRUE(game.RunFarmWindowScreen());
    const std::string blocked = saves.Path("blocked");
    std::ofstream(blocked) << "x";
    game.m_pSaveResumeStorage->SetPathAndCRC((blocked + "/saveresume.dat").c_str(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.SaveResume(), 0);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.m_pSaveResumeStorage->LastSaveError().outcome, ESaveOutcome::kDenied);
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Yard Not Saved!", "Save Folder Not Writable!")});
}

// The exit names what it could not save, in one notice at the head of the queue; after it nothing
// is written but by the end's one more try, which keeps the yard's record and the player data.
TEST_F(TheGameSaves, TheExitNamesWhatItCouldNotSaveAndTheEndTriesOnceMore) {
    std::unique_ptr<CResumeGame> exiting;
    ASSERT_NO_FATAL_FAILURE(MakeExitingGame(exiting));
    ASSERT_TRUE(exiting->RunFarmWindowScreen());
    exiting->m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardCoins, CommonString("waiting"));
    exiting->GetCurrentProfile()->m_nCoins = 33;
    FailRenamesFrom(Resume() + "2", ENOSPC, 1);
    FailRenamesFrom(saves.Path("global.opt.tmp"), EACCES, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(exiting->SaveBeforeExit());
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("game: the exit could not save the player data: " + saves.Path("global.opt.tmp") +
                        " could not be renamed into place (Permission denied); the yard: " + Resume() +
                        "2 could not be renamed into place (No space left on device); what it could not save is "
                        "tried once more as the game ends"),
              std::string::npos)
        << told;
    // Only the exit's own notice, first in the queue: the player data's cause.
    EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0),
              (std::vector<TBanner>{NotSaved("Progress & Yard Not Saved!", "Save Folder Not Writable!"),
                                    {kAwardCoins, "waiting", ""}}));
    // Nothing is written after the exit's saves (the folder is no longer held) until the end's try.
    exiting->GetCurrentProfile()->m_nCoins = 34;
    EXPECT_EQ(exiting->SaveAppData(), 0);
    exiting->RetryPendingSaves();
    EXPECT_TRUE(RecordIn(Resume(), 10203).empty());
    EXPECT_EQ(SavedCoins(), 0);
    testing::internal::CaptureStderr();
    exiting->RetrySavesAtEnd();
    told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("game: what the exit could not save is on the disk now"), std::string::npos) << told;
    EXPECT_TRUE(exiting->IsEverythingSaved());
    // The player, told at the exit that it was not saved, is told last that it is.
    EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0),
              (std::vector<TBanner>{NotSaved("Progress & Yard Not Saved!", "Save Folder Not Writable!"),
                                    {kAwardCoins, "waiting", ""},
                                    Everything()}));
    Bytes body;
    PutInt(body, 77);
    EXPECT_EQ(RecordIn(Resume(), 10203), Record(2, 1, "barn", body));
    EXPECT_EQ(SavedCoins(), 34);
    // The game's end writes nothing more, whatever asks for a save after it.
    exiting->GetCurrentProfile()->m_nCoins = 35;
    EXPECT_EQ(exiting->SaveAppData(), 0);
    EXPECT_EQ(SavedCoins(), 34);
    exiting.reset();
    EXPECT_EQ(SavedCoins(), 34);
}

// The exit's notice names each set of what it could not save, and when nothing was, says so. A
// records file found unreadable at start and not told yet (no screen change in these runs) is told
// after it: that the exit left the file on the disk as it is.
TEST_F(TheGameSaves, TheExitNoticeNamesWhatIsNotSaved) {
    const struct {
        bool progress, yard, round;
        const char* title;
        // The records' file could not be read at start: no record is written over it.
        bool recordsUnreadable = false;
        const char* cause = "The Disk Failed!";  // the first subject's in the notices' order
    } cases[] = {{true, false, false, "Progress Not Saved at Exit!"},
                 {false, true, false, "Yard Not Saved at Exit!"},
                 {false, false, true, "Round Not Saved at Exit!"},
                 {true, false, true, "Progress & Round Not Saved!"},
                 {false, true, true, "Yard & Round Not Saved!"},
                 {true, true, true, "Nothing Saved at Exit!"},
                 {false, true, false, "Yard Not Saved at Exit!", true, "Yards & Rounds Unreadable!"},
                 {false, false, true, "Round Not Saved at Exit!", true, "Yards & Rounds Unreadable!"},
                 {true, false, true, "Progress & Round Not Saved!", true, "The Disk Failed!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.cause);
        if (c.recordsUnreadable) std::filesystem::create_directories(Resume());
        std::unique_ptr<CResumeGame> exiting;
        ASSERT_NO_FATAL_FAILURE(MakeExitingGame(exiting));
        testing::internal::CaptureStderr();
        // A yard's record left waiting when the yard was left.
        if (c.yard) {
            ASSERT_TRUE(exiting->RunFarmWindowScreen());
            FailRenamesFrom(Resume() + "2", EIO, 1);
            EXPECT_EQ(exiting->SaveResume(), 0);
            exiting->SafeDeleteChildren();
        }
        if (c.round) {
            ASSERT_TRUE(exiting->RunGamePlaySurvival());
            exiting->Round()->m_bRoundStarted = true;
        }
        ClearRenameFaults();
        if (c.yard || c.round) FailRenamesFrom(Resume() + "2", EIO, -1);
        if (c.progress) FailRenamesFrom(saves.Path("global.opt.tmp"), EIO, -1);
        const int queued = exiting->m_pAchievementsManager->GetNumQueuedMessages();
        EXPECT_FALSE(exiting->SaveBeforeExit());
        const std::vector<TBanner> after = gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0);
        ASSERT_GE(after.size(), static_cast<std::size_t>(queued) + 1);
        EXPECT_EQ(after.front(), NotSaved(c.title, c.cause));
        // Behind what waited before the exit: the file's own news, when it has any.
        const std::vector<TBanner> added(after.begin() + 1 + queued, after.end());
        EXPECT_EQ(added, c.recordsUnreadable ? std::vector<TBanner>{NotSaved("Yards & Rounds Unreadable!",
                                                                             "Left on the Disk as They Are")}
                                             : std::vector<TBanner>{});
        exiting.reset();
        (void)testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        std::filesystem::remove_all(Resume());
    }
}

// A records file found unreadable by a save whose news the player has not had yet (the exit's own
// save, or one since the last screen change) is told by the exit, behind its own notice, and the
// exit waits until both are shown; the end's one more try, after them, queues nothing that could
// never be seen. Told at a screen change before the exit, it is not told again.
TEST_F(TheGameSaves, RecordsFoundUnreadableByTheSavesAreToldBeforeTheExitEnds) {
    const TBanner atExit = NotSaved("Yard Not Saved at Exit!", "Yards & Rounds Unreadable!");
    const TBanner yardNotSaved = NotSaved("Yard Not Saved!", "Yards & Rounds Unreadable!");
    const TBanner leftAsTheyAre = NotSaved("Yards & Rounds Unreadable!", "Left on the Disk as They Are");
    const struct {
        const char* why;
        bool savedBefore;    // the yard was saved before the exit, and met the unreadable file
        bool screenChanged;  // then a screen change came before the exit
        std::vector<TBanner> shown;
    } cases[] = {
        {"the exit's own save finds it", false, false, {atExit, leftAsTheyAre}},
        {"a save since the last screen change found it", true, false, {atExit, yardNotSaved, leftAsTheyAre}},
        {"a screen change told it", true, true, {atExit, yardNotSaved, leftAsTheyAre}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<CResumeGame> exiting;
        ASSERT_NO_FATAL_FAILURE(MakeExitingGame(exiting));
        auto* banner = new CAwardManager(exiting.get());
        exiting->m_pAwardManager = banner;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(exiting->RunFarmWindowScreen());
        // Nothing wrong with it at start; from now on a folder stands at its name, which no read gets through.
        ASSERT_FALSE(exiting->m_pSaveResumeStorage->IsUnreadableThisRun());
        std::filesystem::remove_all(Resume());
        std::filesystem::create_directories(Resume());
        if (c.savedBefore) {
            EXPECT_EQ(exiting->SaveResume(), 0);
        }
        if (c.screenChanged)
            exiting->DeliverScreenSwitch(nullptr, TSavedMessage{nullptr, MSG_RUN_PLAY_SCREEN, 0, 0, false});
        EXPECT_FALSE(exiting->SaveBeforeExit());
        EXPECT_TRUE(exiting->m_pSaveResumeStorage->IsUnreadableThisRun());
        // The shell's wait: frames while the game holds the exit for a notice of the saves.
        auto words = [](const CommonString& s) {
            return std::string(s.GetDataConst() != nullptr ? s.GetDataConst() : "");
        };
        std::vector<TBanner> shown;
        for (int frame = 0; frame < 1200 && exiting->HasNoticesToShowAtExit(); ++frame) {
            const int queued = exiting->m_pAchievementsManager->GetNumQueuedMessages();
            exiting->RunProcess();
            if (exiting->m_pAchievementsManager->GetNumQueuedMessages() < queued)
                shown.emplace_back(banner->GetType(), words(banner->GetTitle()), words(banner->GetText()));
        }
        EXPECT_EQ(shown, c.shown);
        exiting->RetrySavesAtEnd();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0), std::vector<TBanner>{})
            << "queued as the game ends, never seen";
        EXPECT_NE(told.find("game: the game ends with the yard: "), std::string::npos) << told;
        EXPECT_TRUE(std::filesystem::is_directory(Resume())) << "left on the disk as it is";
        exiting.reset();
        std::filesystem::remove_all(Resume());
    }
}

// An exit that keeps everything says so when a failure was told in the run ("Everything is on the
// Disk!" as the last word), and says nothing of the saves when none was; one that cannot keep
// everything drops an "Everything is on the Disk!" still waiting to be shown, which is not true any
// more. The end's one more try runs only after an exit that could not keep everything, and says
// "Everything is on the Disk!" when it keeps it.
TEST_F(TheGameSaves, TheExitsLastWordOnTheSavesIsWhatTheDiskHolds) {
    const struct {
        const char* why;
        bool failedBefore;  // a save of the player data failed, and was told, before the exit
        bool savedBefore;   // then one went through, which queued "Everything is on the Disk!"
        bool exitFails;     // the exit's save of the player data fails
        std::vector<TBanner> queued;
        bool endFails = false;  // and so does the end's try
        int coinsAtEnd = 22;    // the player's coins on the disk when the game has ended
    } cases[] = {
        {"nothing failed", false, false, false, {}},
        {"a failure told, the exit keeps everything",
         true,
         false,
         false,
         {NotSaved("Progress Not Saved!", "The Disk is Full!"), Everything()}},
        {"a failure told and mended, the exit fails",
         true,
         true,
         true,
         {NotSaved("Progress Not Saved at Exit!", "The Disk Failed!"),
          NotSaved("Progress Not Saved!", "The Disk is Full!")}},
        {"the exit fails and so does the end's try",
         true,
         true,
         true,
         {NotSaved("Progress Not Saved at Exit!", "The Disk Failed!"),
          NotSaved("Progress Not Saved!", "The Disk is Full!")},
         true,
         21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<CResumeGame> exiting;
        ASSERT_NO_FATAL_FAILURE(MakeExitingGame(exiting));
        exiting->GetCurrentProfile()->m_nCoins = 20;
        testing::internal::CaptureStderr();
        ASSERT_EQ(exiting->SaveAppData(), 1);
        if (c.failedBefore) {
            FailRenamesFrom(saves.Path("global.opt.tmp"), ENOSPC, 1);
            EXPECT_EQ(exiting->SaveAppData(), 0);
            // Before the exit the end's try is not made: nothing is written, nothing said.
            exiting->GetCurrentProfile()->m_nCoins = 21;
            exiting->RetrySavesAtEnd();
            EXPECT_EQ(SavedCoins(), 20);
        }
        if (c.savedBefore) {
            EXPECT_EQ(exiting->SaveAppData(), 1);
        }
        if (c.exitFails) FailRenamesFrom(saves.Path("global.opt.tmp"), EIO, -1);
        exiting->GetCurrentProfile()->m_nCoins = 22;
        EXPECT_EQ(exiting->SaveBeforeExit(), !c.exitFails);
        EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0), c.queued);
        if (!c.endFails) ClearRenameFaults();
        // After an exit that kept everything the end has nothing to try, nor to say.
        const std::string before = testing::internal::GetCapturedStderr();
        EXPECT_EQ(before.find("tried once more as the game ends") != std::string::npos, c.exitFails) << before;
        testing::internal::CaptureStderr();
        exiting->RetrySavesAtEnd();
        const std::string end = testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        EXPECT_EQ(end.empty(), !c.exitFails) << end;
        EXPECT_EQ(end.find("game: what the exit could not save is on the disk now\n") != std::string::npos,
                  c.exitFails && !c.endFails)
            << end;
        EXPECT_EQ(end.find("game: the game ends with the player data: ") != std::string::npos, c.endFails) << end;
        // An end's try that saves everything is the player's last word, after the exit's.
        std::vector<TBanner> last = c.queued;
        if (c.exitFails && !c.endFails) last.push_back(Everything());
        EXPECT_EQ(gametest::QueuedBanners(*exiting->m_pAchievementsManager, 0), last);
        EXPECT_EQ(SavedCoins(), c.coinsAtEnd);
        exiting.reset();
    }
}

// The exit saves the news cache with the rest of what the game keeps, and nothing writes it after
// the exit's saves, the game's destruction included (the folder may be another copy's by then).
TEST_F(TheGameSaves, TheExitSavesTheNewsCacheAndNothingWritesItAfter) {
    auto exiting = std::make_unique<CResumeGame>();
    Prepare(*exiting);
    exiting->m_bInitCompleted = true;
    exiting->m_pNewsManager = new CHollowfenNewsManager(exiting.get());
    const std::string cache = saves.Path("news.fed");
    testing::internal::CaptureStderr();
    ASSERT_EQ(exiting->m_pNewsManager->Init("Cobblebrooks"), 1);
    std::filesystem::remove(cache);
    EXPECT_TRUE(exiting->SaveBeforeExit());
    EXPECT_TRUE(std::filesystem::exists(cache)) << "saved with the exit's saves";
    std::filesystem::remove(cache);
    exiting.reset();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(cache)) << "nothing writes it after the exit's saves";
}

// The exit is held while a notice of the saves (a failure, or "Everything is on the Disk!") stands
// in sight or waits in the queue, and there is a player to show it to; no other notice holds it,
// in sight or queued.
TEST_F(TheGameSaves, OnlyTheSavesNoticesHoldTheExit) {
    auto* banner = new CAwardManager(&game);
    game.m_pAwardManager = banner;
    struct TCase {
        std::string why;
        int inSight;  // the banner's type, 0: none in sight
        std::vector<int> queued;
        bool holds;
    };
    std::vector<TCase> cases = {
        {"nothing", 0, {}, false},
        {"a failure queued", 0, {kAwardSaveFailed}, true},
        {"everything saved queued behind coins", 0, {kAwardCoins, kAwardSaved}, true},
        {"a failure in sight", kAwardSaveFailed, {}, true},
        {"everything saved in sight", kAwardSaved, {}, true},
        {"coins in sight, a failure queued", kAwardCoins, {kAwardSaveFailed}, true},
        {"coins in sight, everything saved queued", kAwardCoins, {kAwardSaved}, true},
    };
    const int others[] = {1,
                          kAwardQuestCompleted,
                          kAwardInfo,
                          kAwardCoins,
                          kAwardLikeCoins,
                          kAwardUnlocked,
                          kAwardPurchaseFailed,
                          kAwardBoostPoints,
                          kAwardAchievement + 3};
    for (const int type : others) {
        cases.push_back({"type " + std::to_string(type) + " queued", 0, {type}, false});
        cases.push_back({"type " + std::to_string(type) + " in sight and queued", type, {type}, false});
    }
    auto clear = [&] {
        for (const int type : {kAwardSaveFailed, kAwardSaved}) game.m_pAchievementsManager->DropQueuedOfType(type);
        for (const int type : others) game.m_pAchievementsManager->DropQueuedOfType(type);
        for (int frame = 0; frame < 1000 && banner->IsActive(); ++frame) banner->RunProcess();
        ASSERT_FALSE(banner->IsActive());
        ASSERT_EQ(game.m_pAchievementsManager->GetNumQueuedMessages(), 0);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NO_FATAL_FAILURE(clear());
        if (c.inSight != 0) banner->ShowAwardMsg(c.inSight, CommonString("in sight"), CommonString());
        for (const int type : c.queued)
            game.m_pAchievementsManager->PlaceAwardedMessageToQueue(type, CommonString("queued"));
        EXPECT_EQ(game.HasNoticesToShowAtExit(), c.holds);
        // With no player, or no notices at all, nothing is shown: nothing holds the exit.
        game.GetAppData()->m_nCurrentProfile = -1;
        EXPECT_FALSE(game.HasNoticesToShowAtExit());
        game.GetAppData()->m_nCurrentProfile = 2;
        CAchievementsManager* notices = std::exchange(game.m_pAchievementsManager, nullptr);
        EXPECT_FALSE(game.HasNoticesToShowAtExit());
        game.m_pAchievementsManager = notices;
    }
}

// A queue that shows nothing (a screen that never settles) holds the exit for 200 frames, longer
// than any banner's delay, and no more; a banner in sight starts the count again.
TEST_F(TheGameSaves, AQueueThatShowsNothingHoldsTheExitForTwoHundredFramesAtMost) {
    auto* banner = new CAwardManager(&game);
    game.m_pAwardManager = banner;
    game.m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardSaveFailed, CommonString("Progress Not Saved!"),
                                                            CommonString("The Disk is Full!"));
    auto framesHeld = [&] {
        int frames = 0;
        while (frames <= 1000 && game.HasNoticesToShowAtExit()) ++frames;
        return frames;
    };
    EXPECT_EQ(framesHeld(), 200);
    EXPECT_FALSE(game.HasNoticesToShowAtExit()) << "and not again";
    banner->ShowAwardMsg(kAwardCoins, CommonString("in sight"), CommonString());
    EXPECT_TRUE(game.HasNoticesToShowAtExit()) << "the queued failure waits for the banner in sight";
    for (int frame = 0; frame < 1000 && banner->IsActive(); ++frame) banner->RunProcess();
    ASSERT_FALSE(banner->IsActive());
    EXPECT_EQ(framesHeld(), 200);
}

// A record that could not be made is made again at the next retry while its screen is open,
// whatever its id: the first player's round in the first arena is record 0, a yard's is 10000 and
// more.
TEST_F(TheGameSaves, ARecordNotMadeIsMadeAgainWhileItsScreenIsOpenWhateverItsId) {
    Bytes roundBody, yardBody;
    PutInt(roundBody, 5);
    PutInt(yardBody, 77);
    const struct {
        const char* why;
        int profile;
        bool yard;
        const char* place;
        int id;
        Bytes record;
    } cases[] = {
        {"the first player's first arena", 0, false, "arena1", 0, Record(1, 1, "arena1", roundBody)},
        {"the third player's fourth yard", 2, true, "barn", 10203, Record(2, 1, "barn", yardBody)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        game.GetAppData()->m_nCurrentProfile = c.profile;
        TUserProfile* current = game.GetCurrentProfile();
        ASSERT_EQ(current->m_nStorageSlotId, c.profile);
        if (c.yard) {
            current->m_CurrentYard = CommonString(c.place);
            ASSERT_TRUE(game.RunFarmWindowScreen());
        } else {
            current->m_CurrentArena = CommonString(c.place);
            RunningRound(5);
        }
        game.noRoomForRecords = true;
        testing::internal::CaptureStderr();
        game.SaveResumeThenAppData();
        game.noRoomForRecords = false;
        EXPECT_TRUE(RecordIn(Resume(), c.id).empty());
        EXPECT_EQ(NewBanners(),
                  std::vector<TBanner>{NotSaved(c.yard ? "Yard Not Saved!" : "Round Not Saved!", "Out of Memory!")});
        game.RetryPendingSaves();
        (void)testing::internal::GetCapturedStderr();
        EXPECT_EQ(RecordIn(Resume(), c.id), c.record);
        EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
        game.SafeDeleteChildren();
    }
}

// A record the disk refused waits in memory; when the screen the game saves from keeps no record
// (the yard was left), the save of the player data takes the waiting record with it.
TEST_F(TheGameSaves, ARecordLeftWaitingGoesWithTheNextSaveFromAScreenThatKeepsNone) {
    ASSERT_TRUE(game.RunFarmWindowScreen());
    FailRenamesFrom(Resume() + "2", ENOSPC, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.SaveResume(), 0);
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Yard Not Saved!", "The Disk is Full!")});
    game.SafeDeleteChildren();
    ASSERT_TRUE(game.RunPlayScreen());
    game.SaveResumeThenAppData();
    (void)testing::internal::GetCapturedStderr();
    Bytes body;
    PutInt(body, 77);
    EXPECT_EQ(RecordIn(Resume(), 10203), Record(2, 1, "barn", body));
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{Everything()});
    EXPECT_TRUE(game.IsEverythingSaved());
}

// A round that ends pays the player and gives up its record: the coins reach the disk first, and
// while they cannot, the record stays on the disk (a kill then loses neither) and the round is
// over in the running game all the same. The save that keeps the coins deletes it.
TEST_F(TheGameSaves, AnEndedRoundsRecordGoesOnlyAfterItsCoinsAreOnTheDisk) {
    RunningRound(5);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    player->m_nCoins = 250;  // what the round paid
    FailRenamesFrom(saves.Path("global.opt.tmp"), ENOSPC, 1);
    testing::internal::CaptureStderr();
    StartFileJournal();
    game.SR_DeleteResume_Arena(2, CommonString("arena2"));
    std::vector<std::string> journal = StopFileJournal();
    EXPECT_FALSE(RecordIn(Resume(), 201).empty()) << "the record stays while the coins are not on the disk";
    EXPECT_FALSE(game.SR_IsResumeAvailable_Arena(CommonString("arena2"))) << "the round is over all the same";
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Progress Not Saved!", "The Disk is Full!")});
    // The next save point keeps the coins, then the record goes.
    StartFileJournal();
    game.RetryPendingSaves();
    journal = StopFileJournal();
    (void)testing::internal::GetCapturedStderr();
    std::vector<std::string> renamed;
    for (const std::string& line : journal)
        if (line.rfind("rename ", 0) == 0) renamed.push_back(line.substr(line.rfind('/') + 1));
    EXPECT_EQ(renamed, (std::vector<std::string>{"global.opt", "saveresume.dat"}));
    EXPECT_EQ(SavedCoins(), 250);
    EXPECT_TRUE(RecordIn(Resume(), 201).empty());
    // A new round of the arena kept before that save is not the one deleted.
    RunningRound(6);
    FailRenamesFrom(saves.Path("global.opt.tmp"), ENOSPC, 1);
    testing::internal::CaptureStderr();
    game.SR_DeleteResume_Arena(2, CommonString("arena2"));
    ASSERT_EQ(game.SR_SaveResume(), 1);
    EXPECT_EQ(game.SaveAppData(), 1);
    (void)testing::internal::GetCapturedStderr();
    Bytes body;
    PutInt(body, 6);
    EXPECT_EQ(RecordIn(Resume(), 201), Record(1, 1, "arena2", body));
}

// Damage of the record file met at start is told in the game with what could not be read and
// where the file went; so is a record its reader refused; a file that cannot be read at all has
// its own notice. Each is told once.
TEST_F(TheGameSaves, RecordDamageIsToldWithWhatCouldNotBeReadAndWhereTheFileWent) {
    // Three records, the second's table entry pointing past the end.
    Bytes round = Record(1, 1, "arena2", ShortBody());
    std::vector<THandRecord> records = {{201, "arena_arena2", std::string(round.begin(), round.end())},
                                        {10203, "yard_barn", "yard"},
                                        {101, "arena_arena2", "other"}};
    Bytes damaged = HandRecordFile(records);
    for (int i = 0; i < 4; ++i) damaged[16 + static_cast<std::size_t>(i)] = i == 1 ? 0x40 : 0;
    std::ofstream(Resume(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game.InitSaveResumeStorage());
    game.TellRecordsDamage();
    EXPECT_EQ(NewBanners(),
              std::vector<TBanner>{NotSaved("1 Yard or Round Unreadable!", "In saveresume.dat.damaged.1")});
    game.TellRecordsDamage();
    EXPECT_TRUE(NewBanners().empty()) << "told once";
    // A record the game's reader refuses.
    Store(201, Record(1, 9, "arena2", ShortBody()));
    EXPECT_FALSE(game.SR_LoadResume_Arena(CommonString("arena2")));
    game.TellRecordsDamage();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("A Round Was Unreadable!", "In saveresume.dat.damaged.1")});
    // A file that cannot be read at all.
    std::filesystem::remove(Resume());
    std::filesystem::create_directories(Resume());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game.InitSaveResumeStorage());
    game.TellRecordsDamage();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(NewBanners(),
              std::vector<TBanner>{NotSaved("Yards & Rounds Unreadable!", "Left on the Disk as They Are")});
}

// A yard whose record name is longer than the record file holds: the storage refuses the record
// outright and keeps nothing of it for a later save. The yard is not saved, told once by the
// storage's cause, and stays so after the screen changes; the disk holds no record of it, the
// other yard's record as it was and the player data of this save. A name of exactly the length
// the file holds is kept.
TEST_F(TheGameSaves, AYardRecordNameTheFileCannotHoldIsNotSavedAndToldOnce) {
    // "yard_" and 93 letters make 98 characters, the longest name a record of the file has.
    const std::string fits(93, 'f'), tooLong(94, 'l');
    mediatest::SetCommonPak(
        game, dir.Path("long.pak"),
        {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
         {"Data\\yards.txt", ToBytes("yard = meadow\nend\nyard = " + fits + "\nend\nyard = " + tooLong + "\nend\n")}});
    delete game.m_pFarmManager;
    game.m_pFarmManager = new CFarmManager(&game);
    ASSERT_TRUE(game.m_pFarmManager->ReadYardsDefFromFile(CommonString("Data\\yards.txt")));
    Bytes body;
    PutInt(body, 77);

    // Slot 2: the second yard is record 10201, the third 10202.
    player->m_CurrentYard = CommonString(fits.c_str());
    ASSERT_TRUE(game.RunFarmWindowScreen());
    testing::internal::CaptureStderr();
    game.SaveResumeThenAppData();
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(RecordIn(Resume(), 10201), Record(2, 1, fits, body));
    EXPECT_TRUE(NewBanners().empty());
    EXPECT_TRUE(game.IsEverythingSaved());

    game.SafeDeleteChildren();
    player->m_CurrentYard = CommonString(tooLong.c_str());
    player->m_nCoins = 321;
    ASSERT_TRUE(game.RunFarmWindowScreen());
    testing::internal::CaptureStderr();
    game.SaveResumeThenAppData();
    std::string told = testing::internal::GetCapturedStderr();
    const std::string why = "record yard_" + tooLong + " (id 10202) was refused (a name too long for the file)";
    EXPECT_NE(told.find("records: " + Resume() + ": " + why), std::string::npos) << told;
    EXPECT_EQ(NewBanners(), std::vector<TBanner>{NotSaved("Yard Not Saved!", "The Disk Failed!")});
    EXPECT_FALSE(game.IsEverythingSaved());
    EXPECT_EQ(game.WhatIsNotSaved(), "the yard: " + why);
    EXPECT_TRUE(game.m_pSaveResumeStorage->PendingRecordIds().empty()) << "nothing is kept for a later save";
    EXPECT_TRUE(RecordIn(Resume(), 10202).empty());
    EXPECT_EQ(RecordIn(Resume(), 10201), Record(2, 1, fits, body));
    EXPECT_EQ(SavedCoins(), 321) << "the player data is saved all the same";

    // The screen changes try it again: refused again, not told again, still not saved.
    testing::internal::CaptureStderr();
    ChangeScreen();
    ChangeScreen();
    told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(NewBanners().empty());
    EXPECT_FALSE(game.IsEverythingSaved());
    EXPECT_EQ(game.WhatIsNotSaved(), "the yard: " + why);
    EXPECT_TRUE(RecordIn(Resume(), 10202).empty());
}

}  // namespace
