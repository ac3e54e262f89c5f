// Keeping a damaged save file aside: the names it may take, and what happens when none is free
// or the folder cannot tell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "PakFixtures.h"
#include "core/SaveFolder.h"
#include "core/iPhoneFile.h"
#include "testsupport/SaveFaults.h"

using namespace paktest;

namespace {

// Takes the names "<path>.damaged.1" to "<path>.damaged.<last>" with links to nothing.
void TakeNames(const std::string& path, int last, const std::string& nowhere) {
    for (int n = 1; n <= last; ++n) std::filesystem::create_symlink(nowhere, path + ".damaged." + std::to_string(n));
}

TEST(SaveFolder, ADamagedFileTakesTheLastFreeNumberAndNoneWhenAllAreTaken) {
    CScratchDir dir;
    const std::string path = dir.Path("global.opt");
    const Bytes damaged = {1, 2, 3};
    ASSERT_TRUE(WriteFile(path, damaged));
    TakeNames(path, 998, dir.Path("nowhere"));
    std::string kept, reason;
    ASSERT_TRUE(KeepDamagedFileAside(path.c_str(), kept, reason)) << reason;
    EXPECT_EQ(kept, path + ".damaged.999");
    EXPECT_EQ(ReadFile(kept), damaged);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Every number taken: the file stays where it is, and a copy finds no name either.
    ASSERT_TRUE(WriteFile(path, damaged));
    kept = "stale";
    EXPECT_FALSE(KeepDamagedFileAside(path.c_str(), kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, "no free name was found");
    EXPECT_EQ(ReadFile(path), damaged);
    kept = "stale";
    reason.clear();
    EXPECT_FALSE(KeepCopyAside(path.c_str(), damaged, kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, "no free name was found");
}

// A file name so long that "<name>.damaged.N" passes the system's limit for one name: the folder
// cannot answer for the kept name, and the file is left where it is.
TEST(SaveFolder, AKeptNameTheSystemCannotLookUpLeavesTheFileInPlace) {
    CScratchDir dir;
    const std::string path = dir.Path(std::string(250, 'g'));
    const Bytes damaged = {4, 5, 6};
    ASSERT_TRUE(WriteFile(path, damaged));
    const std::string told = "the folder cannot be looked into (File name too long)";
    std::string kept = "stale", reason;
    EXPECT_FALSE(KeepDamagedFileAside(path.c_str(), kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, told);
    kept = "stale";
    reason.clear();
    EXPECT_FALSE(KeepCopyAside(path.c_str(), damaged, kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, told);
    EXPECT_EQ(ReadFile(path), damaged);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
}

TEST(SaveFolder, AReplaceOrAFlushWithoutANameFails) {
    CScratchDir dir;
    const std::string path = dir.Path("global.opt");
    ASSERT_TRUE(WriteFile(path, Bytes{7}));
    ASSERT_TRUE(WriteFile(path + ".tmp", Bytes{8}));
    const std::string temp = path + ".tmp";
    const struct {
        bool temp, target;  // which of the two names is given
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        TSaveError why;
        EXPECT_FALSE(ReplaceFileDurably(c.temp ? temp.c_str() : nullptr, c.target ? path.c_str() : nullptr, why));
        EXPECT_EQ(why.why, "no file name");
        EXPECT_EQ(why.outcome, ESaveOutcome::kFailed);
    }
    TSaveError why;
    EXPECT_FALSE(FlushFileToDisk(nullptr, why));
    EXPECT_EQ(why.why, "no file name");
    EXPECT_EQ(why.outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(ReadFile(path), Bytes{7});
    EXPECT_EQ(ReadFile(temp), Bytes{8});
}

TEST(SaveFolder, ARenameThatFailsRemovesTheTemporaryFileAndKeepsTheOldOne) {
    CScratchDir dir;
    const std::string path = dir.Path("global.opt");
    const std::string temp = path + ".tmp";
    ASSERT_TRUE(WriteFile(path, Bytes{1}));
    ASSERT_TRUE(WriteFile(temp, Bytes{2}));
    TSaveError why;
    SetRenameFails(true);
    const bool replaced = ReplaceFileDurably(temp.c_str(), path.c_str(), why);
    SetRenameFails(false);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(why.why, temp + " could not be renamed into place (Input/output error)");
    EXPECT_EQ(why.outcome, ESaveOutcome::kFailed);
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(ReadFile(path), Bytes{1});
}

// A file named with no folder lives in the working folder, and that is the folder flushed after
// the rename.
TEST(SaveFolder, AFileWithNoFolderInItsNameFlushesTheWorkingFolder) {
    CScratchDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.root);
    const std::string folder = std::filesystem::current_path().string();
    ASSERT_TRUE(WriteFile("global.opt.tmp", Bytes{3}));
    TSaveError why;
    StartFileJournal();
    const bool replaced = ReplaceFileDurably("global.opt.tmp", "global.opt", why);
    const std::vector<std::string> journal = StopFileJournal();
    std::filesystem::current_path(before);
    EXPECT_TRUE(replaced) << why.why;
    const std::vector<std::string> expected = {"fsync " + folder + "/global.opt.tmp",
                                               "rename global.opt.tmp -> global.opt", "fsync " + folder};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(ReadFile(dir.Path("global.opt")), Bytes{3});
}

// The reasons a failed read or check is told with: the failed call's own, EIO when it gave none,
// and a folder in the file's place named as such.
TEST(SaveFolder, ReadFailuresAndFailedChecksNameTheirReason) {
    CScratchDir dir;
    const std::string file = dir.Path("saveresume.dat");
    ASSERT_TRUE(WriteFile(file, Bytes{1, 2}));
    const struct {
        const char* path;
        int error;
        const char* told;
    } cases[] = {{file.c_str(), EACCES, "Permission denied"},
                 {file.c_str(), 0, "Input/output error"},
                 {dir.root.c_str(), EACCES, "Is a directory"},
                 {nullptr, ENOENT, "No such file or directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "no name");
        EXPECT_EQ(ReadFailure(c.path, c.error), c.told);
    }
    // No file object to read it back with, errno left set by an earlier call.
    errno = ENOENT;
    EXPECT_EQ(CheckWritten(nullptr, nullptr, file, 2).why, file + " could not be read back (Input/output error)");
}

// A temporary file read back after its writing must hold exactly the bytes written: fewer (a write
// the disk cut short) and more (bytes left from an earlier file of that name) are both told.
TEST(SaveFolder, ATemporaryFileReadBackMustHoldExactlyTheBytesWritten) {
    CScratchDir dir;
    const std::string temp = dir.Path("global.opt.tmp");
    const struct {
        Bytes onDisk;
        long long written;
        std::string told;
    } cases[] = {
        {Bytes{1, 2, 3}, 3, ""},
        {Bytes{}, 0, ""},
        {Bytes{1, 2}, 3, temp + " holds 2 bytes of the 3 written"},
        {Bytes{1, 2, 3, 4}, 3, temp + " holds 4 bytes of the 3 written"},
        {Bytes{1}, 0, temp + " holds 1 bytes of the 0 written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk.size());
        ASSERT_TRUE(WriteFile(temp, c.onDisk));
        EXPECT_EQ(CheckWritten(new CiPhoneFile(), nullptr, temp, c.written).why, c.told);
    }
    std::filesystem::remove(temp);
    testing::internal::CaptureStderr();  // the disk file's own words on a failed open
    EXPECT_EQ(CheckWritten(new CiPhoneFile(), nullptr, temp, 3).why,
              temp + " could not be read back (No such file or directory)");
    (void)testing::internal::GetCapturedStderr();
}

// A copy kept aside holds exactly the bytes given, readable by all and writable by the player, under
// the first free number.
TEST(SaveFolder, ACopyKeptAsideHoldsTheBytesGiven) {
    CScratchDir dir;
    const std::string path = dir.Path("saveresume.dat");
    const mode_t before = ::umask(022);
    const Bytes copies[] = {{}, {9}, {1, 2, 3, 4, 5, 6, 7}};
    int n = 0;
    for (const Bytes& bytes : copies) {
        SCOPED_TRACE(bytes.size());
        std::string kept, reason;
        ASSERT_TRUE(KeepCopyAside(path.c_str(), bytes, kept, reason)) << reason;
        EXPECT_EQ(kept, path + ".damaged." + std::to_string(++n));
        EXPECT_EQ(ReadFile(kept), bytes);
        using std::filesystem::perms;
        EXPECT_EQ(std::filesystem::status(kept).permissions(),
                  perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    }
    ::umask(before);
    std::string kept, reason;
    EXPECT_FALSE(KeepCopyAside(nullptr, copies[2], kept, reason));
    EXPECT_FALSE(KeepDamagedFileAside(nullptr, kept, reason));
}

// A copy that cannot be made or reach the disk fails with the system's reason and leaves nothing.
TEST(SaveFolder, ACopyThatCannotBeWrittenOrFlushedFailsAndLeavesNothing) {
    CScratchDir dir;
    const Bytes bytes = {1, 2, 3};
    std::string kept, reason;
    EXPECT_FALSE(KeepCopyAside(dir.Path("missing/saveresume.dat").c_str(), bytes, kept, reason));
    EXPECT_EQ(reason, "No such file or directory");
    const std::string path = dir.Path("saveresume.dat");
    reason.clear();
    SetFsyncFails(true);
    const bool copied = KeepCopyAside(path.c_str(), bytes, kept, reason);
    SetFsyncFails(false);
    EXPECT_FALSE(copied);
    EXPECT_EQ(reason, "Input/output error");
    EXPECT_TRUE(std::filesystem::is_empty(dir.root));
}

// The writes and the close of a copy kept aside, as a disk or a signal may answer them: an
// interrupted or short write is carried on, a failed one or a failed close fails the copy with
// its reason, and nothing is left behind.
TEST(SaveFolder, ACopyCarriesOnThroughInterruptedOrShortWritesAndFailsOnFailedOnes) {
    const Bytes bytes = {1, 2, 3, 4, 5, 6, 7};
    const struct {
        const char* why;
        TKeptCopyFaults faults;
        const char* failure;  // null: the copy is made whole
    } cases[] = {
        {"two interrupted writes", {.interruptions = 2}, nullptr},
        {"a short first write, errno left set", {.shortFirstWrite = true, .staleErrno = EINTR}, nullptr},
        {"a refused write", {.writeErrno = EPERM}, "Operation not permitted"},
        {"a write that moves nothing", {.noProgress = true}, "Input/output error"},
        {"a failed close", {.closeErrno = EDQUOT}, "Disk quota exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CScratchDir dir;
        const std::string path = dir.Path("saveresume.dat");
        std::string kept, reason;
        SetKeptCopyFaults(c.faults);
        const bool copied = KeepCopyAside(path.c_str(), bytes, kept, reason);
        ClearKeptCopyFaults();
        if (c.failure == nullptr) {
            ASSERT_TRUE(copied) << reason;
            EXPECT_EQ(kept, path + ".damaged.1");
            EXPECT_EQ(ReadFile(kept), bytes);
        } else {
            EXPECT_FALSE(copied);
            EXPECT_EQ(reason, c.failure);
            EXPECT_TRUE(std::filesystem::is_empty(dir.root));
        }
    }
}

// A name free when looked up and taken before the copy is opened, even by a link to nothing, is
// passed over: the copy takes the next number and nothing is written through the link.
TEST(SaveFolder, ACopyPassesOverANameTakenJustBeforeItsOpen) {
    CScratchDir dir;
    const std::string path = dir.Path("saveresume.dat");
    const std::string nowhere = dir.Path("nowhere");
    const Bytes bytes = {1, 2, 3};
    TKeptCopyFaults faults;
    faults.takenBeforeOpen = nowhere.c_str();
    std::string kept, reason;
    SetKeptCopyFaults(faults);
    const bool copied = KeepCopyAside(path.c_str(), bytes, kept, reason);
    ClearKeptCopyFaults();
    ASSERT_TRUE(copied) << reason;
    EXPECT_EQ(kept, path + ".damaged.2");
    EXPECT_EQ(ReadFile(kept), bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".damaged.1"));
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "nothing was written through the link";
}

}  // namespace

namespace {

// What a reader makes of a save file it could not read whole, by what is at the path and the
// errno of the call that failed: no memory is never the file's fault, and never looked at again.
TEST(SaveFolder, AFileNotReadIsMissingUnreadableOrWithoutMemoryByTheFailedCall) {
    CScratchDir dir;
    const std::string file = dir.Path("global.opt");
    ASSERT_TRUE(WriteFile(file, Bytes{1, 2, 3}));
    const std::string absent = dir.Path("saveresume.dat");
    // Two links to each other: there is something at the name, which no open gets through.
    const std::string loop = dir.Path("news.fed");
    std::filesystem::create_symlink(dir.Path("news.fed.other"), loop);
    std::filesystem::create_symlink(loop, dir.Path("news.fed.other"));
    const struct {
        const char* why;
        std::string path;
        int error;
        ESaveRead found;
        const char* reason;  // null: left as it was
    } cases[] = {
        {"nothing there", absent, EIO, ESaveRead::kMissing, nullptr},
        {"nothing there, no memory for the open", absent, ENOMEM, ESaveRead::kNoMemory, "Cannot allocate memory"},
        {"there, no memory for its read", file, ENOMEM, ESaveRead::kNoMemory, "Cannot allocate memory"},
        {"there, a read that failed and passed", file, EIO, ESaveRead::kCannotRead, "Input/output error"},
        {"a folder in its place", dir.root.string(), 0, ESaveRead::kCannotRead, "Is a directory"},
        {"a loop of links, the failed call's reason of another kind", loop, EIO, ESaveRead::kCannotRead,
         "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string reason = "as it was";
        EXPECT_EQ(WhyNotRead(c.path.c_str(), reason, c.error), c.found);
        EXPECT_EQ(reason, c.reason != nullptr ? c.reason : "as it was");
    }
    std::string reason;
    EXPECT_EQ(WhyNotRead(nullptr, reason, ENOMEM), ESaveRead::kMissing) << "no path names no file";
}

// A decode is damage only when it failed with every block it asked for given: a refusal (errno
// ENOMEM, as the C allocators leave it, or a std::bad_alloc) makes it no memory, even when the
// decoder went on and answered that it decoded; an errno of another failure does not.
TEST(SaveFolder, ADecodeThatHadNoMemoryIsNeverDamage) {
    const struct {
        const char* why;
        bool decoded;
        int errnoLeft;
        bool throws;
        ESaveRead found;
    } cases[] = {
        {"decoded", true, 0, false, ESaveRead::kRead},
        {"refused bytes", false, 0, false, ESaveRead::kDamaged},
        {"refused bytes, errno of another call", false, EIO, false, ESaveRead::kDamaged},
        {"decoded, errno of another call", true, ENOENT, false, ESaveRead::kRead},
        {"a block refused, the decode stopped", false, ENOMEM, false, ESaveRead::kNoMemory},
        {"a block refused, the decode went on", true, ENOMEM, false, ESaveRead::kNoMemory},
        {"a std::bad_alloc", true, 0, true, ESaveRead::kNoMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        errno = ENOMEM;  // an earlier refusal is not the decode's
        int calls = 0;
        const ESaveRead found = DecodeSaved([&] {
            ++calls;
            if (c.throws) throw std::bad_alloc();
            errno = c.errnoLeft;
            return c.decoded;
        });
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(calls, 1);
    }
}

// What a save refused for a file not read tells.
TEST(SaveFolder, AFileNotReadForWantOfMemoryRefusesItsSavesAsNoMemory) {
    EXPECT_EQ(NotReadOutcome(ESaveRead::kNoMemory), ESaveOutcome::kNoMemory);
    EXPECT_EQ(NotReadOutcome(ESaveRead::kCannotRead), ESaveOutcome::kUnreadable);
}

}  // namespace
