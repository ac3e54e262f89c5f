#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PakFixtures.h"
#include "StorageFixtures.h"
#include "core/MemFile.h"
#include "core/MultiRecordFile.h"
#include "core/QuorvanStorage.h"
#include "core/iPhoneFile.h"
#include "testsupport/RecordFileBytes.h"
#include "testsupport/SaveFaults.h"

using namespace paktest;

namespace {

using TRecord = THandRecord;

// The file layout written out by hand (testsupport/RecordFileBytes.h).
Bytes RecordFileBytes(const std::vector<TRecord>& records) { return HandRecordFile(records); }

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// CRC-16/X-25 with its bytes exchanged, bit by bit: an independent account of the check sum.
unsigned short Crc16Swapped(const std::uint8_t* p, std::size_t n) {
    if (n == 0) return 0;
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    crc = ~crc & 0xFFFF;
    return static_cast<unsigned short>(((crc & 0xFF) << 8) | (crc >> 8));
}

unsigned short ChunkedSum(const Bytes& b) {
    unsigned short sum = 0;
    for (std::size_t at = 0; at < b.size(); at += 4096)
        sum = static_cast<unsigned short>(sum + Crc16Swapped(&b[at], std::min<std::size_t>(4096, b.size() - at)));
    return sum;
}

class StorageTest : public ::testing::Test {
protected:
    CScratchDir dir;
    CPakTestGame game;
    std::string path = dir.Path("saveresume.dat");
    unsigned short crcOfNothing = 0;  // the check sum a missing file has
};

TEST_F(StorageTest, RecordsRoundTripAndTheFileHasTheDocumentedLayout) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_STREQ(storage.Path().GetDataConst(), path.c_str()) << "the path its messages name";
    EXPECT_EQ(storage.WriteRecord(100, Source("arena round").get(), "Meadow"), 1);
    EXPECT_EQ(storage.WriteRecord(10001, Source("yard state").get(), "Yard 1"), 1);
    EXPECT_EQ(storage.WriteRecord(7, Source("").get(), ""), 1);

    EXPECT_EQ(ReadFile(path),
              RecordFileBytes({{100, "Meadow", "arena round"}, {10001, "Yard 1", "yard state"}, {7, "", ""}}));
    EXPECT_EQ(Text(storage.ReadRecord(100)), "arena round");
    EXPECT_EQ(Text(storage.ReadRecord(10001)), "yard state");
    EXPECT_EQ(Text(storage.ReadRecord(7)), "");
    EXPECT_EQ(Text(storage.ReadRecord(8)), "<null>");
    EXPECT_EQ(storage.IsRecordEmpty(100), 0);
    EXPECT_EQ(storage.IsRecordEmpty(101), 1);
    EXPECT_STREQ(storage.GetRecordName(10001).GetDataConst(), "Yard 1");
    EXPECT_STREQ(storage.GetRecordName(5).GetDataConst(), "EMPTY");
    EXPECT_FALSE(std::filesystem::exists(path + "2")) << "no temporary file is left behind";
}

TEST_F(StorageTest, WritingAnIdAgainReplacesItAndDeleteRemovesIt) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(storage.WriteRecord(5, Source("first").get(), "a"), 1);
    EXPECT_EQ(storage.WriteRecord(6, Source("other").get(), "b"), 1);
    EXPECT_EQ(storage.WriteRecord(5, Source("second data").get(), "c"), 1);
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{6, "b", "other"}, {5, "c", "second data"}}));
    storage.DeleteRecord(6);
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{5, "c", "second data"}}));
    storage.DeleteRecord(5);
    EXPECT_EQ(ReadFile(path), RecordFileBytes({})) << "a file saved with no records holds a count of 0";
}

TEST_F(StorageTest, MissingFileIsAnEmptySet) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(storage.IsRecordEmpty(1), 1);
    EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading saves nothing";
}

// Damaged files: a bad count or a table past the end loses every record, a bad entry or block
// only its own record; the file itself is not touched by an open.
struct TDamaged {
    const char* why;
    Bytes (*make)();
    bool keepsOne, keepsTwo;
};

Bytes Valid() { return RecordFileBytes({{1, "one", "data one"}, {2, "two", "data two"}}); }

const TDamaged kDamaged[] = {
    {"count 100",
     [] {
         Bytes b = Valid();
         Put32(b, 0, 100);
         return b;
     },
     false, false},
    {"count 101",
     [] {
         Bytes b = Valid();
         Put32(b, 0, 101);
         return b;
     },
     false, false},
    {"negative count",
     [] {
         Bytes b = Valid();
         Put32(b, 0, 0xFFFFFFFFu);
         return b;
     },
     false, false},
    {"size 0 and offset 0 in the second entry",
     [] {
         Bytes b = Valid();
         Put32(b, 12, 0);
         Put32(b, 16, 0);
         return b;
     },
     true, false},
    {"negative size in the first entry",
     [] {
         Bytes b = Valid();
         Put32(b, 4, static_cast<std::uint32_t>(-5));
         return b;
     },
     false, true},
    {"first offset inside the table",
     [] {
         Bytes b = Valid();
         Put32(b, 8, 12);
         return b;
     },
     false, true},
    {"second record runs past the file",
     [] {
         Bytes b = Valid();
         Put32(b, 12, 1000);
         return b;
     },
     true, false},
    {"second offset past the file",
     [] {
         Bytes b = Valid();
         Put32(b, 16, 5000);
         return b;
     },
     true, false},
    {"second block's header runs past the file, its data empty",
     [] {
         Bytes b = Valid();
         Put32(b, 12, 0);
         Put32(b, 16, static_cast<std::uint32_t>(b.size() - 4));
         return b;
     },
     true, false},
    {"name of 99 bytes",
     [] {
         return RecordFileBytes({{1, std::string(99, 'n'), "d"}});
     },
     false, false},
    {"negative name length in the first block",
     [] {
         Bytes b = Valid();
         Put32(b, 20 + 4, 0xFFFFFFFFu);
         return b;
     },
     false, true},
    {"first name runs past the file",
     [] {
         Bytes b = Valid();
         Put32(b, 20 + 4, 60);
         return b;
     },
     false, true},
    {"two records with one id",
     [] {
         return RecordFileBytes({{1, "one", "data one"}, {1, "two", "data two"}});
     },
     true, false},
    {"table cut short",
     [] {
         Bytes b = Valid();
         b.resize(10);
         return b;
     },
     false, false},
    {"cut inside the count",
     [] {
         return Bytes{1, 0};
     },
     false, false},
    {"cut one byte short of the count",
     [] {
         return Bytes{1, 0, 0};
     },
     false, false},
    {"an empty file", [] { return Bytes{}; }, false, false},
    {"second block cut short",
     [] {
         Bytes b = Valid();
         b.erase(b.end() - 3, b.end());
         return b;
     },
     true, false},
    {"second block cut one byte short",
     [] {
         Bytes b = Valid();
         b.pop_back();
         return b;
     },
     true, false},
};

TEST_F(StorageTest, DamagedFilesKeepTheRecordsThatReadWhole) {
    for (const TDamaged& m : kDamaged) {
        SCOPED_TRACE(m.why);
        const Bytes bytes = m.make();
        ASSERT_TRUE(WriteFile(path, bytes));
        CQuorvanMultiRecordFile file(&game);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        EXPECT_EQ(file.report.state, ERecordFileState::kDamaged);
        EXPECT_FALSE(file.report.problem.empty());
        EXPECT_EQ(Text(file.ReadRecord(1)), m.keepsOne ? "data one" : "<null>");
        EXPECT_EQ(Text(file.ReadRecord(2)), m.keepsTwo ? "data two" : "<null>");
        file.CloseWithoutSaving();
        EXPECT_EQ(ReadFile(path), bytes) << "an open alone changes nothing";
    }
    // A file saved with no records is whole, not damaged.
    ASSERT_TRUE(WriteFile(path, RecordFileBytes({})));
    CQuorvanMultiRecordFile empty(&game);
    ASSERT_EQ(empty.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    EXPECT_EQ(empty.report.state, ERecordFileState::kWhole);
    EXPECT_EQ(empty.IsRecordEmpty(1), 1);
}

// A count past the limit is refused for itself, even when the table and every block it describes
// are in the file: the set has room for 99 records and no more.
TEST_F(StorageTest, ACountOverTheLimitIsRefusedWhileItsEntriesFit) {
    for (const int count : {100, 101}) {
        SCOPED_TRACE(count);
        std::vector<TRecord> records;
        for (int i = 0; i < count; ++i) records.push_back({i + 1, "r" + std::to_string(i), "data"});
        const Bytes bytes = RecordFileBytes(records);
        ASSERT_TRUE(WriteFile(path, bytes));
        CQuorvanMultiRecordFile file(&game);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        EXPECT_EQ(file.report.state, ERecordFileState::kDamaged);
        EXPECT_EQ(file.report.problem, "a record count of " + std::to_string(count));
        ASSERT_NE(file.recordSet, nullptr);
        EXPECT_EQ(file.recordSet->count, 0);
        for (const int id : {1, 99, count}) EXPECT_EQ(Text(file.ReadRecord(id)), "<null>") << id;
        file.CloseWithoutSaving();
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(StorageTest, NinetyNineRecordsOpenWhole) {
    std::vector<TRecord> records;
    for (int i = 0; i < 99; ++i) records.push_back({i * 3, "r" + std::to_string(i), std::string(i, 'a' + i % 26)});
    ASSERT_TRUE(WriteFile(path, RecordFileBytes(records)));
    CQuorvanMultiRecordFile file(&game);
    ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    for (const TRecord& r : records) EXPECT_EQ(Text(file.ReadRecord(r.id)), r.data) << r.id;
    // The set is full: a new id is refused, a present one may be replaced.
    EXPECT_EQ(file.WriteRecord(1000, Source("new").get(), "new"), 0);
    EXPECT_EQ(file.WriteRecord(3, Source("replaced").get(), "r1"), 1);
    ASSERT_EQ(file.CloseMultiRecordFile(nullptr), 1);
    records.erase(records.begin() + 1);
    records.push_back({3, "r1", "replaced"});
    EXPECT_EQ(ReadFile(path), RecordFileBytes(records)) << "untouched records are copied from the old file";
}

TEST_F(StorageTest, NamesTooLongToReadBackAreRefusedOnWrite) {
    CQuorvanMultiRecordFile file(&game);
    ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    EXPECT_EQ(file.AddNewRecord(1, Source("x").get(), CommonString(std::string(99, 'n').c_str())), 0);
    EXPECT_EQ(file.AddNewRecord(2, Source("y").get(), CommonString(std::string(98, 'n').c_str())), 1);
    ASSERT_EQ(file.CloseMultiRecordFile(nullptr), 1);
    ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    EXPECT_EQ(Text(file.ReadRecord(2)), "y");
    EXPECT_STREQ(file.GetRecordName(2).GetDataConst(), std::string(98, 'n').c_str());
}

// The check sum of files of no, one and two bytes is the sum of their one chunk; a file that is
// not there has 0.
TEST_F(StorageTest, TheCheckSumOfShortFilesIsTheirOneChunks) {
    for (const std::string text : {"", "x", "xy"}) {
        SCOPED_TRACE("\"" + text + "\"");
        ASSERT_TRUE(WriteFile(path, ToBytes(text)));
        EXPECT_EQ(GetFileCRC(&game, path.c_str()), ChunkedSum(ToBytes(text)));
    }
    EXPECT_NE(ChunkedSum(ToBytes("x")), 0) << "a byte's sum is not that of an empty file";
    EXPECT_EQ(GetFileCRC(&game, dir.Path("not-there.dat").c_str()), 0);
}

TEST_F(StorageTest, CheckSumIsVerifiedAtOpenAndStoredAtClose) {
    unsigned short crc = 0;
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), &crc);
    EXPECT_EQ(storage.IsRecordEmpty(1), 1) << "a missing file passes a check sum of 0";
    EXPECT_EQ(storage.WriteRecord(1, Source(std::string(9000, 'c')).get(), "big"), 1);  // spans three 4,096-byte chunks
    EXPECT_EQ(crc, ChunkedSum(ReadFile(path)));
    EXPECT_EQ(crc, GetFileCRC(&game, path.c_str()));
    EXPECT_EQ(Text(storage.ReadRecord(1)), std::string(9000, 'c'));

    // A file that does not match is the player's all the same: it goes aside, told, and the set
    // opens empty in its place.
    const Bytes before = ReadFile(path);
    crc = static_cast<unsigned short>(crc + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.IsRecordEmpty(1), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find(path + ": its check sum does not match the one kept for it; it is kept as " + path + ".damaged.1"),
        std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path + ".damaged.1"), before);
    EXPECT_EQ(log.find("could not be saved"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path), RecordFileBytes({})) << "an empty set takes its place";
    EXPECT_EQ(crc, ChunkedSum(ReadFile(path)));
    EXPECT_EQ(storage.WriteRecord(2, Source("after").get(), "two"), 1);
    EXPECT_EQ(Text(storage.ReadRecord(2)), "after");
    EXPECT_EQ(crc, ChunkedSum(ReadFile(path)));
}

// When a file whose check sum does not match cannot be kept aside it stays as it is, and the run
// saves nothing over it.
TEST_F(StorageTest, AFileWhoseCheckSumDiffersAndCannotBeKeptAsideIsNeverWrittenOver) {
    const Bytes whole = Valid();
    ASSERT_TRUE(WriteFile(path, whole));
    unsigned short crc = static_cast<unsigned short>(ChunkedSum(whole) + 1);
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), &crc);
    testing::internal::CaptureStderr();
    SetRenameFails(true);
    EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
    SetRenameFails(false);
    EXPECT_EQ(storage.WriteRecord(2, Source("over it").get(), "two"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("its check sum does not match the one kept for it, and it could not be kept aside as " + path +
                       ".damaged.1 (Input/output error)"),
              std::string::npos)
        << log;
    EXPECT_TRUE(storage.IsUnreadableThisRun());
    EXPECT_EQ(ReadFile(path), whole);
    EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"});
}

// A record file whose saves go to a disk that fills up after `budget` bytes.
class CShortDiskRecordFile : public CQuorvanMultiRecordFile {
public:
    CShortDiskRecordFile(IFileHost* game, long budget, bool silent)
        : CQuorvanMultiRecordFile(game), budget(budget), silent(silent) {}
    IFile* CreateDiskFile() override { return new CShortWriteFile(budget, silent); }

private:
    long budget;
    bool silent;
};

class CShortDiskStorage : public CQuorvanStorage {
public:
    CShortDiskStorage(IFileHost* game, long budget, bool silent)
        : CQuorvanStorage(game), budget(budget), silent(silent) {}

protected:
    CQuorvanMultiRecordFile* CreateRecordFile() override { return new CShortDiskRecordFile(nullptr, budget, silent); }

private:
    long budget;
    bool silent;
};

TEST_F(StorageTest, ASaveThatFailsHalfWayLeavesThePreviousFileIntactAndReadable) {
    {
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        EXPECT_EQ(storage.WriteRecord(100, Source("saved round").get(), "Meadow"), 1);
        EXPECT_EQ(storage.WriteRecord(200, Source("saved yard").get(), "Yard"), 1);
    }
    const Bytes before = ReadFile(path);
    for (const long budget : {0L, 3L, 30L, 60L}) {
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(std::to_string(budget) + (silent ? " silent" : " reported"));
            CShortDiskStorage failing(&game, budget, silent);
            failing.SetPathAndCRC(path.c_str(), nullptr);
            testing::internal::CaptureStderr();
            EXPECT_EQ(failing.WriteRecord(100, Source(std::string(500, 'N')).get(), "Meadow"), 0) << "the save failed";
            const std::string log = testing::internal::GetCapturedStderr();
            // The file written would hold the table (20 bytes), the yard's block (22) and the new
            // round's (514).
            const std::string told = silent ? path + "2 holds " + std::to_string(budget) + " bytes of the 556 written"
                                            : "writing " + path + "2 failed (";
            EXPECT_NE(log.find("record Meadow (id 100) could not be saved: " + told), std::string::npos) << log;
            EXPECT_EQ(ReadFile(path), before);
            EXPECT_FALSE(std::filesystem::exists(path + "2"));
        }
    }
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(Text(storage.ReadRecord(100)), "saved round");
    EXPECT_EQ(Text(storage.ReadRecord(200)), "saved yard");
}

class CLateFailingRecordFile : public CQuorvanMultiRecordFile {
public:
    using CQuorvanMultiRecordFile::CQuorvanMultiRecordFile;
    IFile* CreateDiskFile() override { return new CLateFailingCloseFile(); }
};

class CLateFailingStorage : public CQuorvanStorage {
public:
    using CQuorvanStorage::CQuorvanStorage;

protected:
    CQuorvanMultiRecordFile* CreateRecordFile() override { return new CLateFailingRecordFile(nullptr); }
};

TEST_F(StorageTest, ASaveWhoseCloseFailsFailsAndKeepsThePreviousFile) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    ASSERT_EQ(storage.WriteRecord(100, Source("saved round").get(), "Meadow"), 1);
    const Bytes before = ReadFile(path);
    CLateFailingStorage failing(&game);
    failing.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(failing.WriteRecord(100, Source("a newer round").get(), "Meadow"), 0);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "2"));
}

TEST_F(StorageTest, AFirstSaveMakesTheMissingSaveFolder) {
    const std::string fresh = dir.Path("profiles/slot1/saveresume.dat");
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(fresh.c_str(), nullptr);
    EXPECT_EQ(storage.WriteRecord(100, Source("arena round").get(), "Meadow"), 1);
    EXPECT_EQ(ReadFile(fresh), RecordFileBytes({{100, "Meadow", "arena round"}}));
    EXPECT_EQ(Text(storage.ReadRecord(100)), "arena round");
}

TEST_F(StorageTest, AMissingFileIsNoNews) {
    for (unsigned short* crcPointer : {static_cast<unsigned short*>(nullptr), &crcOfNothing}) {
        SCOPED_TRACE(crcPointer ? "with a check sum" : "without a check sum");
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), crcPointer);
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.IsRecordEmpty(100), 1);
        EXPECT_STREQ(storage.GetRecordName(100).GetDataConst(), "EMPTY");
        EXPECT_EQ(Text(storage.ReadRecord(100)), "<null>");
        storage.DeleteRecord(100);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(StorageTest, AddingNeedsAnOpenSetAndAWholeSource) {
    CQuorvanMultiRecordFile file(&game);
    EXPECT_EQ(file.AddNewRecord(1, Source("x").get(), "n"), 0) << "not open";
    EXPECT_EQ(file.IsRecordEmpty(1), 1);
    EXPECT_STREQ(file.GetRecordName(1).GetDataConst(), "EMPTY");
    ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    EXPECT_EQ(file.AddNewRecord(1, nullptr, "n"), 0);
}

TEST_F(StorageTest, StorageWithoutDiskFilesReportsTheFileAsUnopenable) {
    CQuorvanStorage plain(nullptr);  // no game: no disk files at all
    plain.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_STREQ(plain.GetRecordName(1).GetDataConst(), "...");
    EXPECT_EQ(plain.IsRecordEmpty(1), 1);
    EXPECT_EQ(plain.ReadRecord(1), nullptr);
}

// A disk whose reads of one file fail: its open with `openErrno`, its size, or every read once
// `readBudget` bytes of it were read, as a refused permission or a bad sector does.
struct TReadFaults {
    std::string target = {};
    int openErrno = 0;
    long readBudget = -1;  // -1: reads never fail
    bool once = false;     // the disk mends after its first failed read
    // Failures give no reason in errno (a read comes back short, as from a file cut meanwhile),
    // and calls that succeed leave a stale errno behind, as library calls may.
    bool quiet = false;
    int atOpen = 0;  // the open and size faults hit only this open of the file (from 1), 0: every open
    bool sizeFails = false;
    bool seekFails = false;
    int opens = 0;
};

class CReadFaultFile : public CiPhoneFile {
public:
    explicit CReadFaultFile(TReadFaults* faults) : faults(faults) {}
    int Open(IFileHost* host, const char* name, unsigned mode) override {
        watched = faults->target == name && (mode & FileMode::Read) != 0;
        if (watched) ++faults->opens;
        faulty = watched && (faults->atOpen == 0 || faults->atOpen == faults->opens);
        if (faulty && faults->openErrno != 0) {
            if (!faults->quiet) errno = faults->openErrno;
            return 0;
        }
        return Stale(CiPhoneFile::Open(host, name, mode));
    }
    int GetSize() override {
        if (faulty && faults->sizeFails) {
            if (!faults->quiet) errno = EIO;
            return -1;
        }
        return Stale(CiPhoneFile::GetSize());
    }
    int Seek(long offset, int mode) override {
        if (faulty && faults->seekFails) {
            if (!faults->quiet) errno = EIO;
            return 0;
        }
        return Stale(CiPhoneFile::Seek(offset, mode));
    }
    int ReadData(void* buffer, int count) override {
        if (watched && faults->readBudget >= 0) {
            if (faults->readBudget < count) {
                const long left = faults->readBudget;
                faults->readBudget = faults->once ? -1 : 0;
                if (faults->quiet) return left > 0 ? CiPhoneFile::ReadData(buffer, static_cast<int>(left)) : 0;
                errno = EIO;
                return -1;
            }
            faults->readBudget -= count;
        }
        return Stale(CiPhoneFile::ReadData(buffer, count));
    }

private:
    int Stale(int result) {
        if (watched && faults->quiet) errno = ENOENT;
        return result;
    }
    TReadFaults* faults;
    bool watched = false, faulty = false;
};

class CReadFaultRecordFile : public CQuorvanMultiRecordFile {
public:
    CReadFaultRecordFile(IFileHost* game, TReadFaults* faults) : CQuorvanMultiRecordFile(game), faults(faults) {}
    IFile* CreateDiskFile() override { return new CReadFaultFile(faults); }

private:
    TReadFaults* faults;
};

class CReadFaultStorage : public CQuorvanStorage {
public:
    explicit CReadFaultStorage(TReadFaults* faults) : CQuorvanStorage(nullptr), faults(faults) {}

protected:
    CQuorvanMultiRecordFile* CreateRecordFile() override { return new CReadFaultRecordFile(nullptr, faults); }

private:
    TReadFaults* faults;
};

// A disk whose files opened for writing fail as a full, read-only or broken disk does: at the
// open, in a write once `writeBudget` bytes went, or at the close, each with its errno (0 leaves
// errno at 0, as a write that stops short without a reason).
struct TWriteFaults {
    int openErrno = 0;
    long writeBudget = -1;  // -1: writes never fail
    int writeErrno = 0;
    int closeErrno = 0;
    bool noFile = false;  // no file object at all
};

class CWriteFaultFile : public CiPhoneFile {
public:
    explicit CWriteFaultFile(const TWriteFaults& faults) : faults(faults) {}
    int Open(IFileHost* host, const char* name, unsigned mode) override {
        writing = (mode & FileMode::Write) != 0;
        if (writing && faults.openErrno != 0) {
            errno = faults.openErrno;
            return 0;
        }
        return CiPhoneFile::Open(host, name, mode);
    }
    int WriteData(const void* data, int count) override {
        if (faults.writeBudget >= 0 && faults.writeBudget < count) {
            const int taken = faults.writeBudget > 0 ? CiPhoneFile::WriteData(data, static_cast<int>(faults.writeBudget)) : 0;
            faults.writeBudget = 0;
            errno = faults.writeErrno;
            return taken;
        }
        if (faults.writeBudget >= 0) faults.writeBudget -= count;
        return CiPhoneFile::WriteData(data, count);
    }
    int WriteInt(int v) override { return WriteData(&v, 4); }
    int Close() override {
        const int closed = CiPhoneFile::Close();
        if (writing && faults.closeErrno != 0) {
            errno = faults.closeErrno;
            return 0;
        }
        return closed;
    }

private:
    TWriteFaults faults;
    bool writing = false;
};

class CWriteFaultRecordFile : public CQuorvanMultiRecordFile {
public:
    CWriteFaultRecordFile(IFileHost* game, const TWriteFaults& faults) : CQuorvanMultiRecordFile(game), faults(faults) {}
    IFile* CreateDiskFile() override {
        if (faults.noFile && ++made > 1) return nullptr;  // the open's own file is made; the save's is not
        return new CWriteFaultFile(faults);
    }

private:
    TWriteFaults faults;
    int made = 0;
};

// A save that fails leaves the reason and the outcome the game tells the player by in the report:
// the step that failed, with the system's reason where it gave one, else an I/O error.
TEST_F(StorageTest, AFailedSaveReportsItsStepReasonAndOutcome) {
    const std::string temp = path + "2";
    struct TCase {
        const char* why;
        TWriteFaults faults;
        ESaveOutcome outcome;
        std::string told;
    } const cases[] = {
        {"no file object for the new file", {.noFile = true}, ESaveOutcome::kFailed,
         temp + " could not be made (Input/output error)"},
        {"the new file may not be made", {.openErrno = EACCES}, ESaveOutcome::kDenied,
         temp + " could not be made (Permission denied)"},
        {"the new file is refused otherwise", {.openErrno = EPERM}, ESaveOutcome::kDenied,
         temp + " could not be made (Operation not permitted)"},
        {"the disk fills up", {.writeBudget = 10, .writeErrno = ENOSPC}, ESaveOutcome::kDiskFull,
         "writing " + temp + " failed (No space left on device)"},
        {"a write is refused", {.writeBudget = 10, .writeErrno = EPERM}, ESaveOutcome::kDenied,
         "writing " + temp + " failed (Operation not permitted)"},
        {"a write stops short with no reason", {.writeBudget = 10, .writeErrno = 0}, ESaveOutcome::kFailed,
         "writing " + temp + " failed (Input/output error)"},
        {"the close finds the quota used up", {.closeErrno = EDQUOT}, ESaveOutcome::kDiskFull,
         "writing " + temp + " failed (Disk quota exceeded)"},
        {"the close is refused", {.closeErrno = EPERM}, ESaveOutcome::kDenied,
         "writing " + temp + " failed (Operation not permitted)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(WriteFile(path, Valid()));
        CWriteFaultRecordFile file(&game, c.faults);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        ASSERT_EQ(file.WriteRecord(3, Source("three").get(), "three"), 1);
        EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 0);
        EXPECT_EQ(file.report.saveError.outcome, c.outcome);
        EXPECT_EQ(file.report.saveError.why, c.told);
        EXPECT_EQ(ReadFile(path), Valid()) << "the file from before stays";
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

// A save of a set whose file could not be read during the run, or whose record cannot be read as
// the save copies it, writes nothing: the outcome is that of an unreadable file, with what could
// not be read. (The open reads the count and table, 20 bytes, and the two blocks' heads and
// names, 11 bytes each: the next read is record 1's data.)
TEST_F(StorageTest, ASaveOfWhatCannotBeReadWritesNothingAndSaysWhat) {
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "a read of a record failed after the change" : "the save's own read fails");
        ASSERT_TRUE(WriteFile(path, Valid()));
        TReadFaults faults;
        faults.target = path;
        faults.readBudget = 42;
        CReadFaultRecordFile file(&game, &faults);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        ASSERT_EQ(file.WriteRecord(3, Source("three").get(), "three"), 1);
        if (readFirst) {
            EXPECT_EQ(file.ReadRecord(1), nullptr);
        }
        EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 0);
        EXPECT_EQ(file.report.saveError.outcome, ESaveOutcome::kUnreadable);
        EXPECT_EQ(file.report.saveError.why,
                  readFirst ? "the file could not be read: the data of record 1 could not be read (Input/output error)"
                            : "record 1 of the old file could not be read");
        EXPECT_EQ(ReadFile(path), Valid());
        EXPECT_FALSE(std::filesystem::exists(path + "2"));
    }
}

// The save's folder cannot be made (a file stands where it must be): the save fails as denied.
TEST_F(StorageTest, ASaveWhoseFolderCannotBeMadeIsDenied) {
    ASSERT_TRUE(WriteFile(dir.Path("blocker"), ToBytes("a file")));
    const std::string inside = dir.Path("blocker/saveresume.dat");
    CQuorvanMultiRecordFile file(&game);
    ASSERT_EQ(file.OpenMultiRecordFile(inside.c_str(), nullptr), 1);
    ASSERT_EQ(file.WriteRecord(3, Source("three").get(), "three"), 1);
    EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 0);
    EXPECT_EQ(file.report.saveError.outcome, ESaveOutcome::kDenied);
    EXPECT_EQ(file.report.saveError.why.rfind("the folder " + dir.Path("blocker") + " could not be made (", 0), 0u)
        << file.report.saveError.why;
}

TEST_F(StorageTest, AFileThatCannotBeReadRunsEmptyAndIsNeverWrittenOverInThatRun) {
    const Bytes whole = Valid();
    // An open reads the count and table (20 bytes), then each block's head and name (11 bytes
    // each here); the run's first open then holds the whole file as found (58 bytes); a record's
    // data is read after that.
    struct TCase {
        const char* why;
        int openErrno = 0;
        long readBudget = -1;
        bool once = false, quiet = false;
        int atOpen = 0;
        bool sizeFails = false;
        const char* told = "";  // the reason given
        bool noMemory = false;  // not read for want of memory: no fault of the file
    };
    const TCase cases[] = {
        {.why = "permission denied", .openErrno = EACCES, .told = "Permission denied"},
        {.why = "no memory for the open", .openErrno = ENOMEM, .told = "Cannot allocate memory", .noMemory = true},
        {.why = "no memory for the open that would hold the file as found",
         .openErrno = ENOMEM,
         .atOpen = 2,
         .told = "Cannot allocate memory",
         .noMemory = true},
        {.why = "an I/O error at open", .openErrno = EIO, .told = "Input/output error"},
        {.why = "a read error in the count", .readBudget = 2, .told = "a read error (Input/output error)"},
        {.why = "a read error in the table", .readBudget = 9, .told = "a read error (Input/output error)"},
        {.why = "a read error in a block's head", .readBudget = 24, .told = "a read error (Input/output error)"},
        {.why = "a read error as the file found is held",
         .readBudget = 44,
         .told = "a read error (Input/output error)"},
        {.why = "one read error as the file found is held, the disk mended at once",
         .readBudget = 44,
         .once = true,
         .told = "a read error (Input/output error)"},
        {.why = "a read cut short with no reason as the file found is held",
         .readBudget = 44,
         .quiet = true,
         .told = "a read error (Input/output error)"},
        // The file reads whole again when asked why: the failed call's own reason, here none.
        {.why = "the open that would hold the file as found fails with no reason",
         .openErrno = EIO,
         .quiet = true,
         .atOpen = 2,
         .told = "a read error"},
        {.why = "the size of the file as found cannot be told, with no reason",
         .quiet = true,
         .atOpen = 2,
         .sizeFails = true,
         .told = "its size cannot be told (Input/output error)"},
        {.why = "a read error in a record's data",
         .readBudget = 104,
         .told = "the data of record 1 could not be read (Input/output error)"},
        // The open before it read whole: only the failed operation says the file cannot be read.
        {.why = "one read error in a record's data, the disk mended at once",
         .readBudget = 104,
         .once = true,
         .told = "the data of record 1 could not be read (Input/output error)"},
        {.why = "a record's data cut short with no reason",
         .readBudget = 104,
         .quiet = true,
         .told = "the data of record 1 could not be read (Input/output error)"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(WriteFile(path, whole));
        TReadFaults faults{path, c.openErrno, c.readBudget, c.once, c.quiet, c.atOpen, c.sizeFails};
        CReadFaultStorage storage(&faults);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>") << "the run goes on as if there were no records";
        EXPECT_EQ(storage.WriteRecord(2, Source("a new yard").get(), "two"), 0);
        // The disk mends, the run goes on: still nothing is written over the file.
        faults = TReadFaults{};
        EXPECT_EQ(storage.WriteRecord(3, Source("a round").get(), "three"), 0);
        EXPECT_EQ(storage.UnreadableThisRun(), c.noMemory ? ESaveRead::kNoMemory : ESaveRead::kCannotRead);
        EXPECT_EQ(storage.LastSaveError().outcome, c.noMemory ? ESaveOutcome::kNoMemory : ESaveOutcome::kUnreadable);
        storage.DeleteRecord(1);
        EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, path + ": cannot be read"), 1u) << log;
        EXPECT_NE(log.find(path + ": cannot be read (" + c.told + ")"), std::string::npos) << log;
        EXPECT_NE(log.find("record two (id 2) was not saved"), std::string::npos) << log;
        EXPECT_NE(log.find("record three (id 3) was not saved"), std::string::npos) << log;
        EXPECT_EQ(ReadFile(path), whole);
        EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"})
            << "nothing kept aside or left";
        // The next run reads every record.
        CQuorvanStorage next(&game);
        next.SetPathAndCRC(path.c_str(), nullptr);
        EXPECT_EQ(Text(next.ReadRecord(1)), "data one");
        EXPECT_EQ(Text(next.ReadRecord(2)), "data two");
    }
}

TEST_F(StorageTest, ADamagedFileIsKeptAsideUnderANumberOfItsOwnAndItsWholeRecordsGoOn) {
    Bytes first = Valid();
    Put32(first, 16, 5000);  // the second entry points past the end
    Bytes second = Valid();
    Put32(second, 0, 100);  // a bad count: nothing can be read
    const Bytes empty;      // not even a count
    const struct {
        const Bytes& bytes;
        const char* kept;
        const char* one;
    } runs[] = {{first, ".damaged.1", "data one"}, {second, ".damaged.2", "<null>"}, {empty, ".damaged.3", "<null>"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.kept);
        ASSERT_TRUE(WriteFile(path, run.bytes));
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Text(storage.ReadRecord(1)), run.one);
        EXPECT_EQ(storage.WriteRecord(7, Source("a later save").get(), "seven"), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, "it is kept as " + path + run.kept), 1u) << log;
        EXPECT_EQ(ReadFile(path + run.kept), run.bytes);
        EXPECT_EQ(Text(storage.ReadRecord(1)), run.one);
        EXPECT_EQ(Text(storage.ReadRecord(2)), "<null>");
        EXPECT_EQ(Text(storage.ReadRecord(7)), "a later save");
    }
    EXPECT_EQ(ReadFile(path + ".damaged.1"), first) << "the second damaged file did not replace the first";
    EXPECT_FALSE(std::filesystem::exists(path + "2"));
}

TEST_F(StorageTest, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    SetRenameFails(true);
    EXPECT_EQ(storage.WriteRecord(7, Source("a later save").get(), "seven"), 0);
    SetRenameFails(false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record seven (id 7) could not be saved: the damaged file could not be kept aside as " + path +
                       ".damaged.1"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path), damaged);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.1"));
    EXPECT_FALSE(std::filesystem::exists(path + "2"));
}

TEST_F(StorageTest, ARefusedRecordIsNamedAndKeptAsideBeforeItIsDropped) {
    ASSERT_TRUE(WriteFile(path, Valid()));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(1, "its body was refused"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(9, "absent"), 0) << "nothing to drop, nothing kept";
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record one (id 1) was refused (its body was refused); the file as this run found it is kept "
                       "as " +
                       path + ".damaged.1"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path + ".damaged.1"), Valid());
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.2"));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{2, "two", "data two"}}));
}

// A record refused after the run has saved: the copy kept is the file as the run found it, not as
// the run rewrote it. Kept once a run; a refused record this run wrote is only in the file as it
// stands, which is kept too.
TEST_F(StorageTest, TheCopyKeptForARefusedRecordIsTheFileAsTheRunFoundIt) {
    const Bytes found = RecordFileBytes({{1, "one", "data one"}, {2, "two", "data two"}, {3, "three", "data 3"}});
    ASSERT_TRUE(WriteFile(path, found));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("a yard visited").get(), "seven"), 1);
    ASSERT_EQ(storage.WriteRecord(1, Source("one again").get(), "one"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(2, "its round was refused"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(3, "its yard was refused"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(1, "its round was refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), found);
    EXPECT_EQ(Occurrences(log, "the file as this run found it is kept as " + path + ".damaged.1"), 3u) << log;
    // Record 1 as this run wrote it went aside with the file as it stood.
    EXPECT_EQ(ReadFile(path + ".damaged.2"),
              RecordFileBytes({{7, "seven", "a yard visited"}, {1, "one", "one again"}}));
    EXPECT_NE(log.find("the file as it stood is kept as " + path + ".damaged.2"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.3"));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{7, "seven", "a yard visited"}}));
}

TEST_F(StorageTest, ATemporaryFileLeftByAnInterruptedSaveIsRemovedOrUsedAtStart) {
    const Bytes older = RecordFileBytes({{1, "one", "older"}});
    const Bytes newer = RecordFileBytes({{1, "one", "newer"}});
    Bytes cut = newer;
    cut.resize(cut.size() - 2);
    // Its first record whole, the second cut: still a save that never finished.
    Bytes firstWhole = RecordFileBytes({{1, "one", "newer"}, {2, "two", "the second record"}});
    firstWhole.resize(firstWhole.size() - 5);
    const std::string removed = "records: " + path + ": " + path + "2, left by an interrupted save, was removed";
    const struct {
        const char* why;
        const Bytes* file;  // null: no file under the name
        const Bytes& temp;
        const char* after;
        std::string told;
    } cases[] = {{"the file is there: the rename never happened", &older, newer, "older",
                  removed + "; the file holds the last save that finished\n"},
                 {"no file, a whole new one waits", nullptr, newer, "newer",
                  "records: " + path + ": an interrupted save left " + path + "2 whole; it takes the file's place\n"},
                 {"no file, a cut one waits", nullptr, cut, "<null>", removed + "\n"},
                 {"no file, a cut one holding one whole record waits", nullptr, firstWhole, "<null>", removed + "\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(path);
        if (c.file != nullptr) {
            ASSERT_TRUE(WriteFile(path, *c.file));
        }
        ASSERT_TRUE(WriteFile(path + "2", c.temp));
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        storage.RecoverAtStart();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_FALSE(std::filesystem::exists(path + "2"));
        EXPECT_EQ(Text(storage.ReadRecord(1)), c.after);
        EXPECT_EQ(Text(storage.ReadRecord(2)), "<null>");
        if (c.file == nullptr && c.after == std::string("<null>")) {
            EXPECT_FALSE(std::filesystem::exists(path)) << "nothing took the file's place";
        }
    }
    // A whole new file that cannot take the name stays, and is told as waiting, not removed.
    {
        std::filesystem::remove(path);
        ASSERT_TRUE(WriteFile(path + "2", newer));
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        FailRenamesFrom(path + "2", EIO, -1);
        testing::internal::CaptureStderr();
        storage.RecoverAtStart();
        const std::string log = testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        EXPECT_EQ(log.rfind("records: " + path + ": the new file that holds the records waits as " + path + "2", 0), 0u)
            << log;
        EXPECT_EQ(log.find("removed"), std::string::npos) << log;
        EXPECT_EQ(ReadFile(path + "2"), newer);
        // While it waits, a record written is refused rather than saved over it, and once the
        // name can be taken the records it holds are the ones read.
        FailRenamesFrom(path + "2", EIO, -1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.WriteRecord(2, Source("written while it waits").get(), "two"), 0);
        const std::string refused = testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        EXPECT_NE(refused.find("record two (id 2) was not saved: the new file that holds the records could not be "
                               "put in place yet"),
                  std::string::npos)
            << refused;
        EXPECT_EQ(ReadFile(path + "2"), newer);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Text(storage.ReadRecord(1)), "newer");
        (void)testing::internal::GetCapturedStderr();
        // The refused write waits in memory for the next save: the game reads what it wrote.
        EXPECT_EQ(Text(storage.ReadRecord(2)), "written while it waits");
        EXPECT_FALSE(std::filesystem::exists(path + "2"));
    }
    // Nothing left by a save, with or without a file: nothing to do, nothing to say.
    for (const bool file : {true, false}) {
        std::filesystem::remove(path);
        if (file) {
            ASSERT_TRUE(WriteFile(path, older));
        }
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        storage.RecoverAtStart();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
        EXPECT_EQ(Text(storage.ReadRecord(1)), file ? "older" : "<null>");
    }
}

// A damaged file met at start-up by the first open alone, before any record is read or saved: it
// is kept aside whole and the records that read whole take its place.
TEST_F(StorageTest, ADamagedFileMetAtStartIsKeptAsideAndItsWholeRecordsGoOn) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);  // the second entry points past the end
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path + " was damaged (table entry 2 points outside the file); it is kept as " + path +
                       ".damaged.1, and the game goes on with the records that could be read whole (1 could not)"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{1, "one", "data one"}}));
    EXPECT_EQ(FolderNames(dir.Path("")), (std::vector<std::string>{"saveresume.dat", "saveresume.dat.damaged.1"}));
}

// Takes "<path>.damaged.1" with a link to nothing and "<path>.damaged.2" with an empty folder.
void TakeAsideNames(const std::string& path, const std::string& nowhere) {
    std::filesystem::create_symlink(nowhere, path + ".damaged.1");
    std::filesystem::create_directory(path + ".damaged.2");
}

// The names TakeAsideNames took are as it left them, and nothing was written through the link.
void ExpectTakenNamesLeftAlone(const std::string& path, const std::string& nowhere) {
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".damaged.1"));
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "nothing was written through the link";
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged.2"));
    EXPECT_TRUE(std::filesystem::is_empty(path + ".damaged.2"));
}

// A name "<file>.damaged.N" taken by anything, even a link to nothing or a folder, is passed over:
// the damaged file takes the next free number and what held the names is left as it was.
TEST_F(StorageTest, KeptAsideNamesTakenByADanglingLinkOrAFolderArePassedOver) {
    Bytes damaged = Valid();
    Put32(damaged, 0, 100);
    ASSERT_TRUE(WriteFile(path, damaged));
    TakeAsideNames(path, dir.Path("nowhere"));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("it is kept as " + path + ".damaged.3"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path + ".damaged.3"), damaged);
    ExpectTakenNamesLeftAlone(path, dir.Path("nowhere"));
}

// The copy of the file as found, written when a record is refused after the run saved, passes over
// taken names the same way, and never writes through a link.
TEST_F(StorageTest, TheCopyOfTheFileAsFoundPassesOverTakenNames) {
    ASSERT_TRUE(WriteFile(path, Valid()));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(5, Source("five").get(), "five"), 1);
    TakeAsideNames(path, dir.Path("nowhere"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(1, "refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the file as this run found it is kept as " + path + ".damaged.3"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path + ".damaged.3"), Valid());
    ExpectTakenNamesLeftAlone(path, dir.Path("nowhere"));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{2, "two", "data two"}, {5, "five", "five"}}));
}

// A check sum that stops matching after the run saved: the file the open moves aside is the one
// this run wrote, and a record refused later still keeps the file as the run found it.
TEST_F(StorageTest, AFileMovedAsideForItsCheckSumLaterInTheRunIsNotTheFileAsFound) {
    const Bytes found = Valid();
    ASSERT_TRUE(WriteFile(path, found));
    unsigned short crc = ChunkedSum(found);
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), &crc);
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    const Bytes written = ReadFile(path);
    crc = static_cast<unsigned short>(crc + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.IsRecordEmpty(1), 1);
    EXPECT_EQ(storage.WriteRecord(8, Source("eight").get(), "eight"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(8, "refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), written);
    EXPECT_EQ(ReadFile(path + ".damaged.2"), found);
    EXPECT_EQ(ReadFile(path + ".damaged.3"), RecordFileBytes({{8, "eight", "eight"}}));
    EXPECT_NE(log.find("the file as this run found it is kept as " + path +
                       ".damaged.2, the file as it stood is kept as " + path + ".damaged.3"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path), RecordFileBytes({}));
}

// A file moved aside for its check sum at the first open is the file as the run found it.
TEST_F(StorageTest, AFileMovedAsideForItsCheckSumAtStartIsTheFileAsFound) {
    const Bytes found = Valid();
    ASSERT_TRUE(WriteFile(path, found));
    unsigned short crc = static_cast<unsigned short>(ChunkedSum(found) + 1);
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), &crc);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(7, "refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), found);
    EXPECT_EQ(ReadFile(path + ".damaged.2"), RecordFileBytes({{7, "seven", "seven"}}));
    EXPECT_NE(log.find("record seven (id 7) was refused (refused); the file as this run found it is kept as " + path +
                       ".damaged.1, the file as it stood is kept as " + path + ".damaged.2"),
              std::string::npos)
        << log;
}

// The first refusal before any save moves the file aside; that copy stands for the file as found
// at every later refusal, which keeps no second copy of it.
TEST_F(StorageTest, TheFileMovedAsideAtTheFirstRefusalIsNotCopiedAgain) {
    const Bytes found = RecordFileBytes({{1, "one", "data one"}, {2, "two", "data two"}, {3, "three", "data 3"}});
    ASSERT_TRUE(WriteFile(path, found));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(1, "refused"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(2, "refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), found);
    EXPECT_EQ(Occurrences(log, "the file as this run found it is kept as " + path + ".damaged.1, and"), 2u) << log;
    EXPECT_EQ(FolderNames(dir.Path("")), (std::vector<std::string>{"saveresume.dat", "saveresume.dat.damaged.1"}));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{3, "three", "data 3"}}));
}

// A damaged file kept aside at the first save stands for the file as found: a record refused
// after the run saved keeps no second copy of it.
TEST_F(StorageTest, ADamagedFileKeptAsideAtStartStandsForTheFileAsFound) {
    Bytes damaged = RecordFileBytes({{1, "one", "data one"}, {2, "two", "data two"}, {3, "three", "data 3"}});
    Put32(damaged, 24, 5000);  // the third entry points past the end
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    testing::internal::CaptureStderr();
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    EXPECT_EQ(storage.DropDamagedRecord(1, "refused"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
    EXPECT_NE(log.find("record one (id 1) was refused (refused); the file as this run found it is kept as " + path +
                       ".damaged.1, and the record dropped"),
              std::string::npos)
        << log;
    EXPECT_EQ(FolderNames(dir.Path("")), (std::vector<std::string>{"saveresume.dat", "saveresume.dat.damaged.1"}));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{2, "two", "data two"}, {7, "seven", "seven"}}));
}

// A refusal in a run that has only read: the file goes aside by a rename. When the rename fails
// the record stays, the reason is told, and the folder is as it was.
TEST_F(StorageTest, ARefusalWhoseSaveFailsInARunThatOnlyReadLeavesTheFolderAsItWas) {
    ASSERT_TRUE(WriteFile(path, Valid()));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    ASSERT_EQ(Text(storage.ReadRecord(1)), "data one");
    testing::internal::CaptureStderr();
    SetRenameFails(true);
    EXPECT_EQ(storage.DropDamagedRecord(1, "refused"), 0);
    SetRenameFails(false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("record one (id 1) was refused (refused), and it stays: the damaged file could not be kept "
                       "aside as " +
                       path + ".damaged.1 (Input/output error)"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path), Valid());
    EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"});
}

// A record file that can make one disk file only: the set's own open takes it.
class COneDiskFileRecordFile : public CQuorvanMultiRecordFile {
public:
    using CQuorvanMultiRecordFile::CQuorvanMultiRecordFile;
    IFile* CreateDiskFile() override { return made++ == 0 ? CQuorvanMultiRecordFile::CreateDiskFile() : nullptr; }

private:
    int made = 0;
};

class COneDiskFileStorage : public CQuorvanStorage {
public:
    explicit COneDiskFileStorage(IFileHost* game) : CQuorvanStorage(game), host(game) {}

protected:
    CQuorvanMultiRecordFile* CreateRecordFile() override { return new COneDiskFileRecordFile(host); }

private:
    IFileHost* host;
};

TEST_F(StorageTest, RecordsAreReadWhenNoCopyOfTheFileAsFoundCanBeHeld) {
    ASSERT_TRUE(WriteFile(path, Valid()));
    COneDiskFileStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(Text(storage.ReadRecord(1)), "data one");
    EXPECT_EQ(Text(storage.ReadRecord(2)), "data two");
    EXPECT_EQ(storage.IsRecordEmpty(3), 1);
}

TEST_F(StorageTest, AWriteTheSetRefusesFailsAndCloseWithNothingOpenSucceeds) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    EXPECT_EQ(storage.Close(), 1) << "nothing open, nothing failed";
    ASSERT_EQ(storage.WriteRecord(1, Source("kept").get(), "one"), 1);
    const Bytes before = ReadFile(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(2, Source("x").get(), CommonString(std::string(99, 'n').c_str())), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(" (id 2) was refused (a name too long"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(storage.Close(), 1);
}

// A refused record this run wrote, with no file found at start: the file as it stands is the
// only copy, and no file as found is claimed.
TEST_F(StorageTest, ARefusalWithNoFileFoundAtStartKeepsTheFileAsItStands) {
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(7, "refused"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "records: " + path + ": record seven (id 7) was refused (refused); the file as it stood is kept as " +
                  path + ".damaged.1, and the record dropped\n");
    EXPECT_EQ(ReadFile(path + ".damaged.1"), RecordFileBytes({{7, "seven", "seven"}}));
    EXPECT_EQ(ReadFile(path), RecordFileBytes({}));
}

// When no copy of the file as found can be kept after the run saved, the file as it stands must go
// aside instead; when that fails too, the refused record stays.
TEST_F(StorageTest, ARefusedRecordStaysWhenNoCopyOfTheFileCanBeKept) {
    ASSERT_TRUE(WriteFile(path, Valid()));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    storage.RecoverAtStart();
    ASSERT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    const Bytes before = ReadFile(path);
    for (int n = 1; n <= 999; ++n)
        std::filesystem::create_symlink(dir.Path("nowhere"), path + ".damaged." + std::to_string(n));
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.DropDamagedRecord(1, "refused"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path + ": the file as this run found it could not be kept (no free name was found)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("record one (id 1) was refused (refused), and it stays: the damaged file could not be kept "
                       "aside (no free name was found)"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Text(storage.ReadRecord(1)), "data one");
}

// A save of a damaged file whose new bytes do not reach the disk: the damaged file keeps its name
// and its whole records, and the next save keeps it aside and carries them over.
TEST_F(StorageTest, ADamagedFileKeepsItsNameWhenTheNewFileCannotBeFlushed) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);  // the second entry points past the end
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    // Every flush failing, then only the first: a flush that would pass a moment later must not
    // let the new file take the damaged one's place.
    for (const bool everyFlush : {true, false}) {
        SCOPED_TRACE(everyFlush ? "every flush fails" : "one flush fails");
        testing::internal::CaptureStderr();
        if (everyFlush)
            SetFsyncFails(true);
        else
            FailNextFsyncs(1);
        EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 0);
        SetFsyncFails(false);
        FailNextFsyncs(0);
        const std::string log = testing::internal::GetCapturedStderr();
        // The second failure is the first one again: told once.
        EXPECT_EQ(log.find("record seven (id 7) could not be saved: " + path + "2 could not be flushed to the disk") !=
                      std::string::npos,
                  everyFlush)
            << log;
        EXPECT_EQ(ReadFile(path), damaged);
        EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"});
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{1, "one", "data one"}, {7, "seven", "seven"}}));
}

// A damaged file kept aside, and the new file failing to take its name: what read whole is never
// left without a name. The damaged file goes back and the next save tries again; when it cannot
// go back, the new file waits under the temporary name and the next operation, or the next start,
// puts it in place. What is said matches what the disk holds.
TEST_F(StorageTest, ANewFileThatCannotTakeTheNameOfADamagedOneKeptAsideLosesNothing) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);  // the second entry points past the end: record 1 reads whole
    const Bytes withSeven = RecordFileBytes({{1, "one", "data one"}, {7, "seven", "seven"}});
    const struct {
        int error;
        int newFileRenameFailures;  // the save's own rename, then each later try
        bool damagedCannotGoBack;
    } cases[] = {{EIO, 1, false}, {ENOSPC, 1, false}, {EIO, 3, true}, {ENOSPC, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.damagedCannotGoBack ? ", no way back" : ""));
        std::filesystem::remove_all(dir.Path(""));
        std::filesystem::create_directories(dir.Path(""));
        ASSERT_TRUE(WriteFile(path, damaged));
        CQuorvanStorage storage(&game);
        storage.SetPathAndCRC(path.c_str(), nullptr);
        FailRenamesFrom(path + "2", c.error, c.newFileRenameFailures);
        if (c.damagedCannotGoBack) FailRenamesFrom(path + ".damaged.1", EIO, -1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 0);
        std::string log = testing::internal::GetCapturedStderr();
        const std::string failed = "record seven (id 7) could not be saved: " + path +
                                   "2 could not be renamed into place (" + std::strerror(c.error) + "); ";
        if (!c.damagedCannotGoBack) {
            EXPECT_NE(log.find(failed + "the damaged file is back under its name"), std::string::npos) << log;
            EXPECT_EQ(log.find("the one from before"), std::string::npos) << log;
            EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"});
            EXPECT_EQ(ReadFile(path), damaged);
            // The next save keeps it aside again and carries its whole record over.
            testing::internal::CaptureStderr();
            EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 1);
            log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
            EXPECT_EQ(ReadFile(path), withSeven);
            ClearRenameFaults();
            continue;
        }
        EXPECT_NE(log.find(failed + "the damaged file is kept as " + path + ".damaged.1"), std::string::npos) << log;
        EXPECT_NE(log.find("the new file waits whole as " + path + "2"), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(ReadFile(path + "2"), withSeven);
        EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
        // The next operation cannot put it in place either: it reads nothing and writes nothing,
        // and the first to find it so says why, once.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, "waits as " + path + "2 and could not take the name"), 1u) << log;
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.WriteRecord(8, Source("eight").get(), "eight"), 0);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, "waits as " + path + "2 and could not take the name"), 0u) << log;
        EXPECT_EQ(ReadFile(path + "2"), withSeven);
        // The next start puts it in place.
        ClearRenameFaults();
        CQuorvanStorage next(&game);
        next.SetPathAndCRC(path.c_str(), nullptr);
        testing::internal::CaptureStderr();
        next.RecoverAtStart();
        log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("an interrupted save left " + path + "2 whole; it takes the file's place"),
                  std::string::npos)
            << log;
        EXPECT_EQ(ReadFile(path), withSeven);
        EXPECT_EQ(Text(next.ReadRecord(1)), "data one");
        EXPECT_EQ(Text(next.ReadRecord(7)), "seven");
        EXPECT_EQ(FolderNames(dir.Path("")), (std::vector<std::string>{"saveresume.dat", "saveresume.dat.damaged.1"}));
    }
    ClearRenameFaults();
}

// Each time a new file is left waiting and cannot take the name, the first operation to find it
// so says why, also after an earlier one took its place in the same run.
TEST_F(StorageTest, EachNewFileLeftWaitingIsToldOnce) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);  // the second entry points past the end: record 1 reads whole
    const std::string waits = "waits as " + path + "2 and could not take the name";
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(WriteFile(path, damaged));  // damaged again, as by a failing disk
        // The save's own rename and the next operation's fail, and the damaged file cannot go back.
        FailRenamesFrom(path + "2", EIO, 2);
        FailRenamesFrom(path + ".damaged." + std::to_string(time), EIO, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 0);
        EXPECT_EQ(Text(storage.ReadRecord(1)), "<null>");
        EXPECT_EQ(Text(storage.ReadRecord(1)), "data one") << "the third operation puts it in place";
        const std::string log = testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        EXPECT_EQ(Occurrences(log, waits), 1u) << log;
        EXPECT_EQ(Occurrences(log, "the new file that waited as " + path + "2 took the file's place"), 1u) << log;
    }
}

// The report of a set tells what its last close did: a failed save of a damaged file says where
// the damaged file is and whether the new one waits, and a later close that saves nothing says
// nothing of the earlier one.
TEST_F(StorageTest, TheReportOfASetTellsItsLastCloseOnly) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);  // the second entry points past the end: record 1 reads whole
    for (const bool goesBack : {true, false}) {
        SCOPED_TRACE(goesBack ? "the damaged file goes back" : "the damaged file cannot go back");
        std::filesystem::remove_all(dir.Path(""));
        std::filesystem::create_directories(dir.Path(""));
        ASSERT_TRUE(WriteFile(path, damaged));
        CQuorvanMultiRecordFile file(&game);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        ASSERT_EQ(file.report.state, ERecordFileState::kDamaged);
        ASSERT_EQ(file.WriteRecord(7, Source("seven").get(), "seven"), 1);
        FailRenamesFrom(path + "2", EIO, 1);
        if (!goesBack) FailRenamesFrom(path + ".damaged.1", EIO, 1);
        EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 0);
        ClearRenameFaults();
        EXPECT_EQ(file.report.keptAs, goesBack ? "" : path + ".damaged.1");
        EXPECT_EQ(file.report.newFileWaits, !goesBack);
        EXPECT_EQ(file.report.onDisk.rfind(goesBack ? "the damaged file is back under its name"
                                                    : "the damaged file is kept as " + path + ".damaged.1",
                                           0),
                  0u)
            << file.report.onDisk;
        EXPECT_EQ(ReadFile(goesBack ? path : path + ".damaged.1"), damaged);

        // Closed again, with nothing open, and after a new open and close.
        for (const bool reopen : {false, true}) {
            if (reopen) {
                ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
            }
            EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 1);
            EXPECT_EQ(file.report.keptAs, "");
            EXPECT_EQ(file.report.saveError.why, "");
            EXPECT_EQ(file.report.onDisk, "");
            EXPECT_FALSE(file.report.newFileWaits);
        }
    }
}

// A new file waiting for the name is put in place by the next operation of the same run.
TEST_F(StorageTest, ANewFileLeftWaitingTakesTheNameAtTheNextOperation) {
    Bytes damaged = Valid();
    Put32(damaged, 16, 5000);
    ASSERT_TRUE(WriteFile(path, damaged));
    CQuorvanStorage storage(&game);
    storage.SetPathAndCRC(path.c_str(), nullptr);
    FailRenamesFrom(path + "2", EIO, 1);
    FailRenamesFrom(path + ".damaged.1", EIO, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(storage.WriteRecord(7, Source("seven").get(), "seven"), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(storage.WriteRecord(8, Source("eight").get(), "eight"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    ClearRenameFaults();
    EXPECT_NE(log.find("the new file that waited as " + path + "2 took the file's place"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(path), RecordFileBytes({{1, "one", "data one"}, {7, "seven", "seven"}, {8, "eight", "eight"}}));
    EXPECT_EQ(ReadFile(path + ".damaged.1"), damaged);
}

// The set itself, met by a disk that fails: it opens as a set that cannot be read, holds no
// record, names the reason, and saves nothing over the file.
TEST_F(StorageTest, ASetWhoseFileFailsToReadHoldsNothingAndSavesNothing) {
    struct TCase {
        const char* why;
        Bytes bytes;
        TReadFaults faults;
        const char* problem;
    };
    const TCase cases[] = {
        {"permission denied", Valid(), {.openErrno = EACCES}, "Permission denied"},
        // The file reads whole again when asked why: the failed call's own reason, here none.
        {"an open that fails with no reason", Valid(), {.openErrno = EIO, .quiet = true}, "a read error"},
        {"a size that cannot be told, with no reason",
         Valid(),
         {.quiet = true, .sizeFails = true},
         "its size cannot be told (Input/output error)"},
        {"a count cut short with no reason",
         Valid(),
         {.readBudget = 2, .quiet = true},
         "a read error (Input/output error)"},
        {"the count of a set saved empty", RecordFileBytes({}), {.readBudget = 0}, "a read error (Input/output error)"},
        {"a read error after the first record's id", Valid(), {.readBudget = 24}, "a read error (Input/output error)"},
        {"a read cut short with no reason in the first name",
         Valid(),
         {.readBudget = 29, .quiet = true},
         "a read error (Input/output error)"},
        {"a seek to the first block that fails with no reason",
         Valid(),
         {.quiet = true, .seekFails = true},
         "a seek failed (Input/output error)"},
        // The last block holds no name and no data: its name length ends the file.
        {"a read error in the name length that ends the file",
         RecordFileBytes({{1, "one", "data one"}, {2, "", ""}}),
         {.readBudget = 35},
         "a read error (Input/output error)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        TReadFaults faults = c.faults;
        faults.target = path;
        CReadFaultRecordFile file(nullptr, &faults);
        errno = ENOENT;  // as an earlier call may leave it
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
        EXPECT_EQ(file.report.state, ERecordFileState::kCannotRead);
        EXPECT_EQ(file.report.problem, c.problem);
        faults = TReadFaults{};
        EXPECT_EQ(file.IsRecordEmpty(1), 1);
        EXPECT_EQ(file.IsRecordEmpty(2), 1);
        EXPECT_EQ(Text(file.ReadRecord(1)), "<null>");
        EXPECT_EQ(file.WriteRecord(3, Source("three").get(), "three"), 0);
        file.DeleteRecord(1);
        EXPECT_EQ(file.CloseMultiRecordFile(nullptr), 1) << "nothing changed, nothing to save";
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"saveresume.dat"});
    }
}

// A check sum that does not match: the set reports the file damaged and where it was kept, or,
// when it could not be kept, a file that cannot be read, with no record of it.
TEST_F(StorageTest, ASetWhoseCheckSumDiffersReportsWhatBecameOfTheFile) {
    const Bytes whole = Valid();
    for (const bool renameFails : {false, true}) {
        SCOPED_TRACE(renameFails ? "it cannot be kept aside" : "it is kept aside");
        std::filesystem::remove(path + ".damaged.1");
        ASSERT_TRUE(WriteFile(path, whole));
        unsigned short crc = static_cast<unsigned short>(ChunkedSum(whole) + 1);
        CQuorvanMultiRecordFile file(&game);
        SetRenameFails(renameFails);
        ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), &crc), 1);
        SetRenameFails(false);
        const std::string mismatch = "its check sum does not match the one kept for it";
        if (renameFails) {
            EXPECT_EQ(file.report.state, ERecordFileState::kCannotRead);
            EXPECT_EQ(file.report.problem,
                      mismatch + ", and it could not be kept aside as " + path + ".damaged.1 (Input/output error)");
            EXPECT_EQ(file.report.keptAtOpen, "");
        } else {
            EXPECT_EQ(file.report.state, ERecordFileState::kDamaged);
            EXPECT_EQ(file.report.problem, mismatch);
            EXPECT_EQ(file.report.keptAtOpen, path + ".damaged.1");
            EXPECT_EQ(ReadFile(path + ".damaged.1"), whole);
        }
        EXPECT_EQ(file.IsRecordEmpty(1), 1);
        EXPECT_EQ(file.IsRecordEmpty(2), 1);
        EXPECT_EQ(file.WriteRecord(3, Source("three").get(), "three"), renameFails ? 0 : 1);
        EXPECT_EQ(file.CloseMultiRecordFile(&crc), 1);
        if (renameFails) {
            EXPECT_EQ(ReadFile(path), whole);
        } else {
            EXPECT_EQ(ReadFile(path), RecordFileBytes({{3, "three", "three"}}));
            EXPECT_EQ(crc, ChunkedSum(ReadFile(path)));
        }
    }
}

// A record with no data needs no read: a disk that fails after the open fails only the records
// whose bytes it must give.
TEST_F(StorageTest, ARecordWithNoDataReadsWhenTheDiskFailsAfterTheOpen) {
    ASSERT_TRUE(WriteFile(path, RecordFileBytes({{7, "seven", ""}, {1, "one", "data one"}})));
    TReadFaults faults;
    faults.target = path;
    CReadFaultRecordFile file(nullptr, &faults);
    ASSERT_EQ(file.OpenMultiRecordFile(path.c_str(), nullptr), 1);
    ASSERT_EQ(file.report.state, ERecordFileState::kWhole);
    faults.seekFails = true;
    faults.quiet = true;  // the failed seek gives no reason
    EXPECT_EQ(Text(file.ReadRecord(7)), "");
    EXPECT_EQ(file.report.state, ERecordFileState::kWhole);
    errno = ENOENT;  // as an earlier call may leave it
    EXPECT_EQ(Text(file.ReadRecord(1)), "<null>");
    EXPECT_EQ(file.report.state, ERecordFileState::kCannotRead);
    EXPECT_EQ(file.report.problem, "the data of record 1 could not be read (Input/output error)");
}

}  // namespace
