// The game in progress kept in saveresume.dat: records of an arena round and a yard with stand-in
// bodies, written, found, restored and deleted through the game object; damaged headers refused
// before anything changes; failures reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ResumeFixture.h"
#include "testsupport/SaveFaults.h"

namespace {

TEST_F(TheGameResume, AnArenaRoundIsKeptUnderItsSlotAndArenaAndRestored) {
    RunningRound(4242);
    EXPECT_EQ(game.SR_SaveResume(), 1);
    // Slot 2, arena index 1: record 201, the header laid out by hand, then the round's body.
    Bytes body;
    PutInt(body, 4242);
    EXPECT_EQ(StoredRecord(201), Record(1, 1, "arena2", body));
    EXPECT_STREQ(game.m_pSaveResumeStorage->GetRecordName(201).GetDataConst(), "arena_arena2");

    game.SafeDeleteChildren();
    g_Log.clear();
    EXPECT_TRUE(game.SR_IsResumeAvailable_Arena(CommonString("arena2")));
    EXPECT_FALSE(game.SR_IsResumeAvailable_Arena(CommonString("arena1")));
    player->m_CurrentArena = CommonString("arena1");
    ASSERT_TRUE(game.SR_LoadResume_Arena(CommonString("arena2")));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"round loaded, version 1", "resumed 4242"}));
    EXPECT_STREQ(player->m_CurrentArena.GetDataConst(), "arena2") << "the resumed arena becomes the current one";
    ASSERT_NE(game.Round(), nullptr);
    EXPECT_EQ(game.Round()->body, 4242);
}

TEST_F(TheGameResume, ResumeMessageOpensTheKeptRoundOrElseANewOne) {
    RunningRound(9);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    g_Log.clear();
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RESUME_ARENA, 0, 0), 1);
    EXPECT_EQ(g_Log.back(), "resumed 9");
    // Another player (slot 1) has nothing kept there: a new round.
    game.GetAppData()->m_nCurrentProfile = 1;
    game.GetCurrentProfile()->m_CurrentArena = CommonString("arena2");
    g_Log.clear();
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RESUME_ARENA, 0, 0), 1);
    EXPECT_EQ(g_Log, std::vector<std::string>{"new round"});
}

TEST_F(TheGameResume, AnOpenYardIsKeptUnderItsSlotAndYard) {
    ASSERT_TRUE(game.RunFarmWindowScreen());
    EXPECT_EQ(game.SR_SaveResume(), 1);
    Bytes body;
    PutInt(body, 77);
    // Slot 2, yard index 3: record 10203.
    EXPECT_EQ(StoredRecord(10203), Record(2, 1, "barn", body));
    EXPECT_STREQ(game.m_pSaveResumeStorage->GetRecordName(10203).GetDataConst(), "yard_barn");
    EXPECT_EQ(game.SR_GetRecordId_OfYard(2, CommonString("barn")), 10203);
    EXPECT_EQ(game.SR_GetRecordId_OfArena(2, CommonString("arena2")), 201);
    EXPECT_EQ(game.SR_GetRecordId_OfArena(2, CommonString("nowhere")), -1);
}

TEST_F(TheGameResume, RoundsThatAreNotRunningAreNotKept) {
    const struct {
        const char* why;
        bool tutorial, started, over;
    } cases[] = {
        {"the tutorial", true, true, false},
        {"before its first update", false, false, false},
        {"on the game-over screen", false, true, true},
    };
    for (const auto& c : cases) {
        RunningRound(5);
        game.Round()->m_bTutorial = c.tutorial;
        game.Round()->m_bRoundStarted = c.started;
        game.Round()->m_bGameOver = c.over;
        EXPECT_EQ(game.SR_SaveResume(), 1) << c.why;
        EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(201)) << c.why;
    }
    game.SafeDeleteChildren();
    ASSERT_TRUE(game.RunPlayScreen());
    EXPECT_EQ(game.SR_SaveResume(), 1) << "another screen: nothing to keep";
    EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(201));
    EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(10203)) << "nor a yard's record";
}

TEST_F(TheGameResume, ASaveThatFailsSaysSoAndKeepsTheRecordBefore) {
    RunningRound(1);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    const Bytes before = StoredRecord(201);

    game.Round()->body = 2;
    game.Round()->saves = false;
    EXPECT_EQ(game.SR_SaveResume(), 0) << "the round's body could not be written";
    EXPECT_EQ(StoredRecord(201), before);

    game.Round()->saves = true;
    player->m_CurrentArena = CommonString("nowhere");
    EXPECT_EQ(game.SR_SaveResume(), 0) << "an arena the table does not know has no record";

    // The storage cannot write: its file's folder is a plain file.
    player->m_CurrentArena = CommonString("arena2");
    const std::string blocked = saves.Path("blocked");
    std::ofstream(blocked) << "x";
    game.m_pSaveResumeStorage->SetPathAndCRC((blocked + "/saveresume.dat").c_str(), nullptr);
    EXPECT_EQ(game.SR_SaveResume(), 0) << "the storage's failure is the save's";
}

TEST_F(TheGameResume, DamagedHeadersAreRefusedBeforeTheProfileChanges) {
    const Bytes body = ShortBody();
    const TRefusedRecord cases[] = {
        {Record(1, 2, "arena3", body), "another version"},
        {Record(1, 1, "arena9", body), "an arena the table does not know"},
        {Record(0, 1, "arena3", body), "kind 0: no resume"},
        {Record(7, 1, "arena3", body), "a kind that is neither a round nor a yard"},
        {Record(2, 1, "barn", body), "a yard's record under the arena's id"},
        {Bytes{1, 0, 0}, "a cut kind"},
        {Cut(Record(1, 1, "arena3", {}), 2), "a cut name"},
    };
    const std::string file = saves.Path("saveresume.dat");
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Store(201, c.record);
        player->m_CurrentArena = CommonString("arena1");
        g_Log.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game.SR_LoadResume_Arena(CommonString("arena2")));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(player->m_CurrentArena.GetDataConst(), "arena1");
        EXPECT_EQ(game.m_pGameplayScreen, nullptr) << "no round was opened";
        EXPECT_TRUE(g_Log.empty());
        // The refused record is named, kept aside with the file, and gone from it.
        ++kept;
        const std::string copy = file + ".damaged." + std::to_string(kept);
        EXPECT_NE(told.find("the round kept in record arena_arena2 cannot be resumed"), std::string::npos) << told;
        EXPECT_NE(told.find("record test (id 201) was refused"), std::string::npos) << told;
        EXPECT_NE(told.find("kept as " + copy), std::string::npos) << told;
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(201));
    }
    // Asked to resume such a record, the player gets a new round rather than nothing at all.
    Store(201, Record(2, 1, "barn", body));
    player->m_CurrentArena = CommonString("arena2");
    g_Log.clear();
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RESUME_ARENA, 0, 0), 1);
    EXPECT_EQ(g_Log, std::vector<std::string>{"new round"});
}

// The record goes to the disk before the player data: a purchase is never saved as paid while
// the record of the yard it stands in is the old one.
TEST_F(TheGameResume, TheRecordIsSavedBeforeThePlayerData) {
    RunningRound(5);
    StartFileJournal();
    game.SaveResumeThenAppData();
    std::vector<std::string> renames;
    for (const std::string& line : StopFileJournal())
        if (line.rfind("rename ", 0) == 0) renames.push_back(line.substr(line.rfind('/') + 1));
    const std::vector<std::string> expected = {"saveresume.dat", "global.opt"};
    EXPECT_EQ(renames, expected);
}

// A record that cannot be saved never keeps the player data from being saved, then or later: the
// failure is told with why, and the next save of the record, once it can be made, goes through.
TEST_F(TheGameResume, ARecordThatCannotBeSavedLeavesThePlayerDataSavedAndIsTriedAgain) {
    RunningRound(1);
    const std::string file = saves.Path("saveresume.dat");
    const std::string blocked = saves.Path("blocked");
    std::ofstream(blocked) << "x";
    game.m_pSaveResumeStorage->SetPathAndCRC((blocked + "/saveresume.dat").c_str(), nullptr);
    player->m_nCoins = 40;
    testing::internal::CaptureStderr();
    game.SaveResumeThenAppData();
    EXPECT_EQ(game.SaveResume(), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("records: " + blocked + "/saveresume.dat: record arena_arena2 (id 201) could not be saved: " +
                        "the folder " + blocked + " could not be made ("),
              std::string::npos)
        << told;
    EXPECT_EQ(SavedCoins(), 40) << "the player data was saved all the same";

    player->m_nCoins = 55;
    EXPECT_EQ(game.SaveAppData(), 1) << "and later in the run";
    EXPECT_EQ(SavedCoins(), 55);

    // The folder mends: the record is saved at the next save point, and the player data with it.
    game.m_pSaveResumeStorage->SetPathAndCRC(file.c_str(), nullptr);
    game.Round()->body = 8;
    player->m_nCoins = 60;
    game.SaveResumeThenAppData();
    Bytes body;
    PutInt(body, 8);
    EXPECT_EQ(StoredRecord(201), Record(1, 1, "arena2", body));
    EXPECT_EQ(SavedCoins(), 60);
    EXPECT_EQ(game.SaveResume(), 1);
}

// The game object's exit keeps the running round, or the open yard, before anything it reads is
// taken down, then the player data.
TEST_F(TheGameResume, TheExitKeepsTheRunningRoundOrTheOpenYard) {
    for (const bool yard : {false, true}) {
        SCOPED_TRACE(yard ? "the open yard" : "the running round");
        auto exiting = std::make_unique<CResumeGame>();
        Prepare(*exiting);
        if (yard) {
            ASSERT_TRUE(exiting->RunFarmWindowScreen());
        } else {
            ASSERT_TRUE(exiting->RunGamePlaySurvival());
            exiting->Round()->m_bRoundStarted = true;
            exiting->Round()->body = 31;
        }
        exiting->GetCurrentProfile()->m_nCoins = yard ? 12 : 21;
        exiting->m_bInitCompleted = true;
        exiting.reset();
        Bytes body;
        PutInt(body, yard ? 77 : 31);
        EXPECT_EQ(StoredRecord(yard ? 10203 : 201), yard ? Record(2, 1, "barn", body) : Record(1, 1, "arena2", body));
        EXPECT_EQ(SavedCoins(), yard ? 12 : 21);
    }
}

// Under an arena's id the game writes only rounds: a record there of another kind, or of a kind
// 0 it never writes, is named, kept aside with the file and dropped when the arena is offered,
// so the new round the player gets is not saved over it unseen. A record with no bytes holds no
// round and nothing wrong.
TEST_F(TheGameResume, ARecordUnderAnArenaThatHoldsNoRoundIsKeptAsideWhenTheArenaIsOffered) {
    const Bytes body = ShortBody();
    // The player (and so its slot), the arena, and the record's id: 100 x slot + the arena's index.
    const struct {
        Bytes record;
        const char* why;
        int player;
        const char* arena;
        int id;
    } cases[] = {
        {Record(0, 1, "arena2", body), "its kind is 0, which the game never writes", 2, "arena2", 201},
        {Bytes(40, 0), "its kind is 0, which the game never writes", 2, "arena2", 201},
        {Record(2, 1, "barn", body), "it is not a round's record", 2, "arena2", 201},
        {Bytes{1, 0, 0}, "it is not a round's record", 2, "arena2", 201},
        {Record(2, 1, "barn", body), "it is not a round's record", 0, "arena1", 0},
        {Record(0, 1, "arena3", body), "its kind is 0, which the game never writes", 1, "arena3", 102},
    };
    const std::string file = saves.Path("saveresume.dat");
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", record " + std::to_string(c.id));
        Store(c.id, c.record);
        game.GetAppData()->m_nCurrentProfile = c.player;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game.SR_IsResumeAvailable_Arena(CommonString(c.arena)));
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string copy = file + ".damaged." + std::to_string(++kept);
        EXPECT_NE(told.find("resume: the round kept in record arena_" + std::string(c.arena) + " cannot be resumed (" +
                            std::string(c.why) + ")"),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("kept as " + copy), std::string::npos) << told;
        EXPECT_EQ(RecordIn(copy, c.id), c.record) << "the copy holds the refused record";
        EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(c.id));
    }
    game.GetAppData()->m_nCurrentProfile = 2;
    Store(201, {});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.SR_IsResumeAvailable_Arena(CommonString("arena2")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(game.m_pSaveResumeStorage->IsRecordEmpty(201));
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged." + std::to_string(kept + 1)));
}

// A sound record whose round cannot be opened is not the record's fault: it is neither refused
// nor dropped, and it resumes once the round opens.
TEST_F(TheGameResume, ASoundRecordWhoseRoundCannotOpenIsKept) {
    RunningRound(6);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    game.SafeDeleteChildren();
    const Bytes before = StoredRecord(201);
    Bytes body;
    PutInt(body, 6);
    ASSERT_EQ(before, Record(1, 1, "arena2", body));

    game.roundOpens = false;
    g_Log.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.SR_LoadResume_Arena(CommonString("arena2")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(StoredRecord(201), before);
    EXPECT_FALSE(std::filesystem::exists(saves.Path("saveresume.dat.damaged.1")));

    game.roundOpens = true;
    EXPECT_TRUE(game.SR_LoadResume_Arena(CommonString("arena2")));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"round loaded, version 1", "resumed 6"}));
}

// Told to refuse a record while the game has no player data, or no record storage, the game only
// says so: no record of any slot is dropped, and nothing is reached through a missing storage.
TEST_F(TheGameResume, ARefusalWithoutPlayerDataOrStorageDropsNothing) {
    const Bytes round = Record(1, 1, "arena1", ShortBody());
    Store(0, round);  // slot 0's first arena: the id a missing player must not be taken for
    Store(201, round);
    struct TCase {
        const char* why;
        bool withData, withStorage;
    };
    for (const TCase c :
         {TCase{"no player data", false, true}, TCase{"no storage", true, false}, TCase{"neither", false, false}}) {
        SCOPED_TRACE(c.why);
        CBasicApplicationData* data = game.m_pAppData;
        CQuorvanStorage* storage = game.m_pSaveResumeStorage;
        if (!c.withData) game.m_pAppData = nullptr;
        if (!c.withStorage) game.m_pSaveResumeStorage = nullptr;
        testing::internal::CaptureStderr();
        game.RefuseArenaRecord(CommonString("arena1"), "a test's refusal");
        game.RefuseArenaRecord(CommonString("arena2"), "a test's refusal");
        const std::string told = testing::internal::GetCapturedStderr();
        game.m_pAppData = data;
        game.m_pSaveResumeStorage = storage;
        EXPECT_NE(told.find("the round kept in record arena_arena1 cannot be resumed (a test's refusal)"),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("kept as"), std::string::npos) << told;
        EXPECT_EQ(StoredRecord(0), round);
        EXPECT_EQ(StoredRecord(201), round);
    }
    EXPECT_FALSE(std::filesystem::exists(saves.Path("saveresume.dat.damaged.1")));
}

// A running round is kept only with a player to keep it for and a storage to keep it in, and not
// after the exit's saves: then the save answers 0 and no record changes, the first slot's first
// arena (record 0) included.
TEST_F(TheGameResume, NoRoundIsKeptWithoutAPlayerOrAStorageOrAfterTheExitsSaves) {
    const Bytes round = Record(1, 1, "arena1", ShortBody());
    Store(0, round);
    Store(201, round);
    RunningRound(6);
    const struct {
        const char* why;
        bool player, storage;
    } cases[] = {{"no player", false, true}, {"no storage", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CQuorvanStorage* storage = game.m_pSaveResumeStorage;
        if (!c.player) game.GetAppData()->m_nCurrentProfile = -1;
        if (!c.storage) game.m_pSaveResumeStorage = nullptr;
        EXPECT_EQ(game.SR_SaveResume(), 0);
        game.GetAppData()->m_nCurrentProfile = 2;
        game.m_pSaveResumeStorage = storage;
        EXPECT_EQ(StoredRecord(0), round);
        EXPECT_EQ(StoredRecord(201), round);
    }
    // The exit keeps the round; what changes after it is not written.
    game.m_bInitCompleted = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(game.SaveBeforeExit());
    game.Round()->body = 7;
    EXPECT_EQ(game.SR_SaveResume(), 0);
    (void)testing::internal::GetCapturedStderr();
    Bytes body;
    PutInt(body, 6);
    EXPECT_EQ(RecordIn(saves.Path("saveresume.dat"), 201), Record(1, 1, "arena2", body));
}

TEST_F(TheGameResume, RemovingAPlayerDeletesEveryRecordOfItsSlot) {
    RunningRound(1);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    ASSERT_TRUE(game.RunFarmWindowScreen());
    ASSERT_EQ(game.SR_SaveResume(), 1);
    Store(101, Record(1, 1, "arena2", {}));  // slot 1's round stays
    game.SR_DeleteResume_Arena(2, CommonString("arena2"));
    EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(201));
    EXPECT_FALSE(game.m_pSaveResumeStorage->IsRecordEmpty(10203));
    RunningRound(1);
    ASSERT_EQ(game.SR_SaveResume(), 1);
    game.SR_DeleteResume(2);
    EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(201));
    EXPECT_TRUE(game.m_pSaveResumeStorage->IsRecordEmpty(10203));
    EXPECT_FALSE(game.m_pSaveResumeStorage->IsRecordEmpty(101));
}

// A record loaded as it stands: a round of any known arena, the first too, resumes and becomes the
// current arena; a yard's record is left to the yard screen, a kind 0 refused, and without a
// player or an arena table nothing is resumed. Only a resumed round changes the player.
TEST_F(TheGameResume, ALoadedRecordResumesOnlyARoundOfAKnownArena) {
    const struct {
        const char* why;
        Bytes record;
        bool withPlayer, withArenas;
        bool loads;
        const char* arena;  // the current arena after the load
        std::vector<std::string> log;
    } cases[] = {
        {"a round of the first arena",
         Record(1, 1, "arena1", ShortBody()),
         true,
         true,
         true,
         "arena1",
         {"round loaded, version 1", "resumed 3"}},
        {"a round of the last arena",
         Record(1, 1, "arena3", ShortBody()),
         true,
         true,
         true,
         "arena3",
         {"round loaded, version 1", "resumed 3"}},
        {"a yard's record", Record(2, 1, "barn", ShortBody()), true, true, true, "arena2", {}},
        {"kind 0", Record(0, 1, "arena1", ShortBody()), true, true, false, "arena2", {}},
        {"no current player", Record(1, 1, "arena1", ShortBody()), false, true, false, "arena2", {}},
        {"no arena table", Record(1, 1, "arena1", ShortBody()), true, false, false, "arena2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        game.SafeDeleteChildren();
        player->m_CurrentArena = CommonString("arena2");
        CMemoryFile record;
        ASSERT_EQ(record.Create(static_cast<unsigned>(c.record.size())), 1);
        ASSERT_EQ(record.WriteData(c.record.data(), static_cast<int>(c.record.size())),
                  static_cast<int>(c.record.size()));
        ASSERT_EQ(record.Seek(0, FileSeek::Start), 1);
        CArenaManager* arenas = game.m_pArenaManager;
        if (!c.withArenas) game.m_pArenaManager = nullptr;
        if (!c.withPlayer) game.GetAppData()->m_nCurrentProfile = 3;
        g_Log.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(game.SR_LoadResume(&record), c.loads);
        testing::internal::GetCapturedStderr();
        game.m_pArenaManager = arenas;
        game.GetAppData()->m_nCurrentProfile = 2;
        EXPECT_STREQ(player->m_CurrentArena.GetDataConst(), c.arena);
        EXPECT_EQ(g_Log, c.log);
        EXPECT_EQ(game.m_pGameplayScreen != nullptr, !c.log.empty()) << "a round opens only to resume";
    }
}

// Removing a player while the game has no record storage reaches nothing through it.
TEST_F(TheGameResume, RemovingAPlayerWithoutAStorageTouchesNoRecord) {
    Store(201, Record(1, 1, "arena2", ShortBody()));
    CQuorvanStorage* storage = game.m_pSaveResumeStorage;
    game.m_pSaveResumeStorage = nullptr;
    game.SR_DeleteResume(2);
    game.m_pSaveResumeStorage = storage;
    EXPECT_EQ(StoredRecord(201), Record(1, 1, "arena2", ShortBody()));
}

}  // namespace
