// Records the storage could not get onto the disk: kept in memory and answered from there, saved
// by the next save that gets through, each failure kept as the outcome the game tells the player
// by; the damage the run met, noted for the game to tell; and a temporary file that could not be
// removed, never said to be gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PakFixtures.h"
#include "StorageFixtures.h"
#include "core/MultiRecordFile.h"
#include "core/QuorvanStorage.h"
#include "testsupport/RecordFileBytes.h"
#include "testsupport/SaveFaults.h"

using namespace paktest;

namespace {

class StoragePendingTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearRenameFaults();
        ClearRemoveFaults();
    }
    // A storage on the test's file that has saved one round.
    void SaveFirstRound(CQuorvanStorage& storage) {
        storage.SetPathAndCRC(path.c_str(), nullptr);
        ASSERT_EQ(storage.WriteRecord(1, Source("first round").get(), "arena_a"), 1);
        ASSERT_TRUE(storage.LastSaveError().IsSaved());
    }
    std::vector<int> Ids(std::initializer_list<int> ids) { return std::vector<int>(ids); }

    CScratchDir dir;
    CPakTestGame game;
    std::string path = dir.Path("saveresume.dat");
};

// Saves that go through with nothing waiting have nothing to tell.
TEST_F(StoragePendingTest, SavesWithNothingWaitingSayNothing) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(1, Source("first round").get(), "arena_a"), 1);
    EXPECT_EQ(storage.WriteRecord(2, Source("second round").get(), "arena_b"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(storage.LastSaveError().IsSaved());
}

TEST_F(StoragePendingTest, ARecordThatCannotBeSavedIsAnsweredFromMemoryAndSavedByTheNextSave) {
    CQuorvanStorage storage(&game);
    SaveFirstRound(storage);
    const Bytes before = ReadFile(path);
    // The disk is full as the new file takes the name.
    FailRenamesFrom(path + "2", ENOSPC, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(10001, Source("a yard").get(), "yard_y"), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kDiskFull);
    EXPECT_EQ(storage.LastSaveError().why, path + "2 could not be renamed into place (No space left on device)");
    EXPECT_NE(log.find("record yard_y (id 10001) could not be saved: " + path +
                       "2 could not be renamed into place (No space left on device)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(path + ": not on the disk yet, kept in memory and tried again at every save: record yard_y"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path), before) << "the disk keeps the last save that got through";
    EXPECT_EQ(storage.PendingRecordIds(), Ids({10001}));
    EXPECT_EQ(Text(storage.ReadRecord(10001)), "a yard") << "the run goes on with what it gave";
    EXPECT_EQ(storage.IsRecordEmpty(10001), 0);
    EXPECT_STREQ(storage.GetRecordName(10001).GetDataConst(), "yard_y");

    // A newer version of it replaces the one waiting; the next save of another record takes both
    // to the disk in one file.
    FailRenamesFrom(path + "2", EACCES, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(10001, Source("the yard later").get(), "yard_y"), 0);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kDenied) << "the last save's own cause";
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(2, Source("second round").get(), "arena_b"), 1);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path + ": saved again, with every record kept for a later save"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path), HandRecordFile({{1, "arena_a", "first round"},
                                              {2, "arena_b", "second round"},
                                              {10001, "yard_y", "the yard later"}}));
    EXPECT_TRUE(storage.PendingRecordIds().empty());
    EXPECT_TRUE(storage.LastSaveError().IsSaved());
    EXPECT_EQ(storage.LastSaveError().why, "");
}

// SavePending on its own: nothing to do is a success; what waits goes to the disk once it can.
TEST_F(StoragePendingTest, SavePendingTriesAgainUntilTheDiskTakesIt) {
    CQuorvanStorage storage(&game);
    EXPECT_EQ(storage.SavePending(), 1) << "nothing waits";
    SaveFirstRound(storage);
    FailRenamesFrom(path + "2", EIO, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(2, Source("a round").get(), "arena_b"), 0);
    EXPECT_EQ(storage.SavePending(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the records kept for a later save (record arena_b) could not be saved"), std::string::npos)
        << log;
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(storage.PendingRecordIds(), Ids({2}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.SavePending(), 1);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path), HandRecordFile({{1, "arena_a", "first round"}, {2, "arena_b", "a round"}}));
    EXPECT_TRUE(storage.PendingRecordIds().empty());
    // The next run reads it from the disk.
    CQuorvanStorage next(&game);
    next.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(Text(next.ReadRecord(2)), "a round");
}

// A retry that fails as the one before it adds nothing to stderr: why the save failed and which
// records wait are each told when they change, and told afresh once the records reached the disk.
TEST_F(StoragePendingTest, ARetryFailingAsTheOneBeforeTellsNothingNew) {
    CQuorvanStorage storage(&game);
    SaveFirstRound(storage);
    const std::string full = path + "2 could not be renamed into place (No space left on device)";
    const std::string failing = path + "2 could not be renamed into place (Input/output error)";
    const std::string records = "records: " + path + ": ";
    const std::string waiting = records + "not on the disk yet, kept in memory and tried again at every save: ";
    // Lines of `log` that begin with `start` (a failure line ends with what the disk holds).
    const auto lines = [](const std::string& log, const std::string& start) {
        int n = 0;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t end = std::min(log.find('\n', at), log.size());
            n += log.compare(at, start.size(), start) == 0 ? 1 : 0;
            at = end + 1;
        }
        return n;
    };
    struct TStep {
        const char* what;
        int error;     // the errno of the rename, 0: it goes through
        int recordId;  // a new record given (0 is an id like any other), -1: a retry
        int saved;
        std::vector<std::pair<std::string, int>> told;  // a line's start, how often it must be told
    };
    const TStep steps[] = {
        {"the first failure",
         ENOSPC,
         0,
         0,
         {{records + "record arena_b (id 0) could not be saved: " + full, 1}, {waiting + "record arena_b\n", 1}}},
        {"its first retry: another save",
         ENOSPC,
         -1,
         0,
         {{records + "the records kept for a later save (record arena_b) could not be saved: " + full, 1},
          {waiting, 0}}},
        {"the same retry again", ENOSPC, -1, 0, {{records, 0}}},
        {"and again", ENOSPC, -1, 0, {{records, 0}}},
        {"another reason",
         EIO,
         -1,
         0,
         {{records + "the records kept for a later save (record arena_b) could not be saved: " + failing, 1},
          {waiting, 0}}},
        {"another record",
         EIO,
         10001,
         0,
         {{records + "record yard_y (id 10001) could not be saved: " + failing, 1},
          {waiting + "record arena_b, record yard_y\n", 1}}},
        {"the retry of both",
         EIO,
         -1,
         0,
         {{records + "the records kept for a later save (record arena_b, record yard_y) could not be saved: " + failing,
           1},
          {waiting, 0}}},
        {"the disk takes them",
         0,
         -1,
         1,
         {{records + "saved again, with every record kept for a later save", 1}, {waiting, 0}}},
        {"the first failure again, after it",
         ENOSPC,
         0,
         0,
         {{records + "record arena_b (id 0) could not be saved: " + full, 1}, {waiting + "record arena_b\n", 1}}},
        {"the disk takes it", 0, -1, 1, {{records + "saved again, with every record kept for a later save", 1}}},
        // The very lines told last before the save went through: a new fault all the same.
        {"the same failure at once after it",
         ENOSPC,
         0,
         0,
         {{records + "record arena_b (id 0) could not be saved: " + full, 1}, {waiting + "record arena_b\n", 1}}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.error != 0) FailRenamesFrom(path + "2", step.error, 1);
        testing::internal::CaptureStderr();
        const int saved = step.recordId == -1 ? storage.SavePending()
                                              : storage.WriteRecord(step.recordId, Source("a later state").get(),
                                                                    step.recordId == 0 ? "arena_b" : "yard_y");
        const std::string log = testing::internal::GetCapturedStderr() + "\n";
        ClearRenameFaults();
        EXPECT_EQ(saved, step.saved);
        for (const auto& [start, times] : step.told) EXPECT_EQ(lines(log, start), times) << start << "\n" << log;
        // Told or not, the save's cause is kept for the game to show.
        EXPECT_EQ(storage.LastSaveError().IsSaved(), step.saved == 1);
    }
}

// A record the file has no room for waits as well (the file holds 99), told once however often it
// is tried, and goes to the disk with the save that follows a removal.
TEST_F(StoragePendingTest, ARecordAFullFileCannotTakeWaitsToldOnceUntilThereIsRoom) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    for (int id = 1; id <= 99; ++id) ASSERT_EQ(storage.WriteRecord(id, Source("r").get(), "r"), 1) << id;
    const std::string refused =
        "records: " + path + ": the file could not take hundredth (a full file of 99 records, or no memory)";
    const std::string waiting =
        "records: " + path + ": not on the disk yet, kept in memory and tried again at every save: record hundredth";
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(100, Source("the hundredth").get(), "hundredth"), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(refused + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(waiting + "\n"), std::string::npos) << log;
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(storage.PendingRecordIds(), Ids({100}));
    for (int retry = 0; retry < 2; ++retry) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.SavePending(), 0);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("records: "), std::string::npos) << "nothing new to tell\n" << log;
        EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kFailed) << "still kept for the game to show";
    }
    testing::internal::CaptureStderr();
    storage.DeleteRecord(1);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("saved again, with every record kept for a later save"), std::string::npos) << log;
    EXPECT_TRUE(storage.PendingRecordIds().empty());
    CQuorvanStorage next(&game);
    next.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(Text(next.ReadRecord(100)), "the hundredth");
    EXPECT_EQ(Text(next.ReadRecord(1)), "<null>");
}

// A deletion that cannot be saved waits the same way: the record reads as gone at once, and the
// file loses it with the next save that gets through.
TEST_F(StoragePendingTest, ADeletionThatCannotBeSavedWaitsLikeAWrite) {
    CQuorvanStorage storage(&game);
    SaveFirstRound(storage);
    const Bytes before = ReadFile(path);
    FailRenamesFrom(path + "2", EROFS, 1);
    testing::internal::CaptureStderr();
    storage.DeleteRecord(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the deletion of record arena_a (id 1) could not be saved"), std::string::npos) << log;
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kDenied);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(storage.PendingRecordIds(), Ids({1}));
    EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
    EXPECT_EQ(storage.IsRecordEmpty(1), 1);
    EXPECT_STREQ(storage.GetRecordName(1).GetDataConst(), "EMPTY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.SavePending(), 1);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path), HandRecordFile({}));
    // A deletion of what neither the disk nor the memory holds saves nothing and waits for nothing.
    storage.DeleteRecord(5);
    EXPECT_TRUE(storage.PendingRecordIds().empty());
}

// Records the storage never could save are refused at once and never wait: a name the file cannot
// hold, or no bytes at all.
TEST_F(StoragePendingTest, ARecordThatNeverCouldBeSavedIsRefusedAndDoesNotWait) {
    CQuorvanStorage storage(&game);
    SaveFirstRound(storage);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(2, Source("x").get(), CommonString(std::string(99, 'n').c_str())), 0);
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(storage.WriteRecord(3, nullptr, "three"), 0);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kFailed);
    EXPECT_TRUE(storage.PendingRecordIds().empty());
    EXPECT_EQ(storage.IsRecordEmpty(2), 1);
}

// A file that cannot be read is never written over in the run: what the run gives waits in memory
// with the outcome of an unreadable file, and the run reads it back from there.
TEST_F(StoragePendingTest, RecordsGivenWhileTheFileCannotBeReadWaitAsUnreadable) {
    std::filesystem::create_directories(path);  // a folder in the file's place
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    EXPECT_EQ(storage.WriteRecord(10001, Source("a yard").get(), "yard_y"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record yard_y (id 10001) was not saved: the file could not be read in this run"),
              std::string::npos)
        << log;
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kUnreadable);
    EXPECT_EQ(Text(storage.ReadRecord(10001)), "a yard");
    EXPECT_EQ(storage.SavePending(), 0);
    EXPECT_EQ(storage.LastSaveError().outcome, ESaveOutcome::kUnreadable);
    EXPECT_TRUE(std::filesystem::is_empty(path)) << "left as it was";
}

// A record its reader refuses while it waits in memory never reached the disk: it is dropped from
// memory, the disk's own record left as it is, and the refusal noted as damage.
TEST_F(StoragePendingTest, AWaitingRecordItsReaderRefusesIsDroppedFromMemoryOnly) {
    CQuorvanStorage storage(&game);
    SaveFirstRound(storage);
    FailRenamesFrom(path + "2", EIO, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(1, Source("a round cut short").get(), "arena_a"), 0);
    EXPECT_EQ(storage.DropDamagedRecord(1, "its round body was refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record arena_a (id 1), kept in memory and not yet saved, was refused (its round body was "
                       "refused) and dropped"),
              std::string::npos)
        << log;
    EXPECT_TRUE(storage.PendingRecordIds().empty());
    EXPECT_EQ(Text(storage.ReadRecord(1)), "first round");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.1"));
    ASSERT_EQ(storage.DamageFound().size(), 1u);
    EXPECT_EQ(storage.DamageFound()[0].record, "arena_a");
    EXPECT_EQ(storage.DamageFound()[0].keptAs, "");
}

// The damage a run meets is noted for the game: a damaged file with the number of records that
// could not be read and where it went; a record refused by its reader with its name and where the
// file as found went.
TEST_F(StoragePendingTest, TheDamageMetIsNotedWithWhatCouldNotBeReadAndWhereItWent) {
    Bytes damaged = HandRecordFile({{1, "arena_a", "data one"}, {10001, "yard_y", "data two"}, {3, "c", "three"}});
    for (int i = 0; i < 4; ++i) damaged[4 + 8 + 4 + i] = i == 1 ? 0x13 : 0;  // the second entry points past the end
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    (void)testing::internal::GetCapturedStderr();
    ASSERT_EQ(storage.DamageFound().size(), 1u);
    const TRecordDamage file = storage.DamageFound()[0];
    EXPECT_EQ(file.record, "");
    EXPECT_EQ(file.unreadable, 1);
    EXPECT_EQ(file.problem, "table entry 2 points outside the file");
    EXPECT_EQ(file.keptAs, path + ".damaged.1");
    EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);

    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(3, "its body was refused"), 1);
    (void)testing::internal::GetCapturedStderr();
    ASSERT_EQ(storage.DamageFound().size(), 2u);
    EXPECT_EQ(storage.DamageFound()[1].record, "c");
    EXPECT_EQ(storage.DamageFound()[1].problem, "its body was refused");
    EXPECT_EQ(storage.DamageFound()[1].keptAs, path + ".damaged.1") << "the file as the run found it";
    EXPECT_EQ(storage.DamageFound()[0].unreadable, 1) << "noted once";
}

// A temporary file an interrupted save left that cannot be removed is said to be left there, never
// to be removed; the next start meets it again.
TEST_F(StoragePendingTest, ATemporaryFileThatCannotBeRemovedIsNeverSaidToBeGone) {
    const Bytes older = HandRecordFile({{1, "one", "older"}});
    const Bytes cut = {1, 0, 0, 0, 9};
    const struct {
        const char* why;
        bool file;  // a file under the name beside it
    } cases[] = {{"beside the file", true}, {"cut, with nothing under the name", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(path);
        if (c.file) {
            ASSERT_TRUE(WriteFile(path, older));
        }
        ASSERT_TRUE(WriteFile(path + "2", cut));
        FailRemovesOf(path + "2", EACCES, 1);
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        storage.RecoverAtStart();
        const std::string log = testing::internal::GetCapturedStderr();
        ClearRemoveFaults();
        EXPECT_EQ(log.find("was removed"), std::string::npos) << log;
        EXPECT_NE(log.find(path + "2, left by an interrupted save, could not be removed (Permission denied); it is "
                                  "left there"),
                  std::string::npos)
            << log;
        EXPECT_EQ(ReadFile(path + "2"), cut);
        EXPECT_EQ(Text(storage.ReadRecord(1)), c.file ? "older" : "<null>");
    }
}

}  // namespace
