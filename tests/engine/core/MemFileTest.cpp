/*
 * Tests for CMemoryFile, a file held in a memory block, covering cursor moves, reads and writes,
 * typed transfers, attach, detach and close, look-ups across the game's pak files, and flushes to
 * disk with their failure reasons. Pak and disk fixtures from PakFixtures build real pak files in
 * a scratch folder and attach them to a CPakTestGame, which Open and FlushDataToFile receive as
 * their host. The flush tests swap in failing disk files by overriding CreateDiskFile, then check
 * the reason text, the outcome, and that the earlier save and no temporary file remain.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PakFixtures.h"
#include "core/MemFile.h"

using namespace paktest;

namespace {

// A memory file holding a copy of `bytes`.
void Load(CMemoryFile& f, const Bytes& bytes) {
    // malloc(0) may return null, so at least one byte is asked for; Attach then gets a real block
    // even for empty input, with the size still given as zero.
    void* block = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    // A failing ASSERT inside this helper returns only from Load, so the calling test goes on
    // after the failure is recorded.
    ASSERT_EQ(f.Attach(block, static_cast<int>(bytes.size())), 1);
}

// Ten bytes, so every expected position in the seek table lies between 0 and 10.
const Bytes kTen = ToBytes("0123456789");

// Each case seeks from `start` by `offset` under `mode` and checks where the cursor lands. For
// End, the offset counts back from the size: 4 gives 10-4=6, -5 would give 15 and is clamped to
// 10, and 30 would give -20 and is clamped to 0. With Start and End both set, Start wins and
// counts from 0, not from the cursor at 2, so the result is 5.
TEST(MemFileSeek, MovesByTheMemoryFileRulesAndClampsIntoTheBuffer) {
    struct TCase {
        long start;
        long offset;
        int mode;
        int expected;
        const char* why;
    };
    const TCase cases[] = {
        {0, 3, FileSeek::Start, 3, "from the start"},
        {3, 2, FileSeek::Current, 5, "from the cursor"},
        {0, 4, FileSeek::End, 6, "end counts back by a positive offset"},
        {0, 0, FileSeek::End, 10, "end itself"},
        {0, 7, 0, 7, "no bit counts from the start"},
        {2, 5, FileSeek::Start | FileSeek::End, 5, "start wins over end"},
        {5, 1, FileSeek::Current | FileSeek::End, 6, "current wins over end"},
        {0, 100, FileSeek::Start, 10, "past the end stops at the end"},
        {4, -20, FileSeek::Current, 0, "before the start stops at the start"},
        {0, -5, FileSeek::End, 10, "a negative end offset would pass the end"},
        {0, 30, FileSeek::End, 0, "a large end offset would pass the start"},
    };
    // A fresh file for each case keeps one case's cursor from leaking into the next.
    for (const TCase& c : cases) {
        CMemoryFile f;
        Load(f, kTen);
        ASSERT_EQ(f.Seek(c.start, FileSeek::Start), 1);
        EXPECT_EQ(f.Seek(c.offset, c.mode), 1) << c.why;
        EXPECT_EQ(f.GetCurPos(), c.expected) << c.why;
    }
}

TEST(MemFileReadWrite, ReadsWhatIsLeftAndWritesOnlyWhatFitsWhole) {
    CMemoryFile f;
    Load(f, kTen);
    char out[8] = {};
    ASSERT_EQ(f.Seek(6, FileSeek::Start), 1);
    // From cursor 6, a read of 5 gets only the 4 bytes left, "6789", and returns that count.
    EXPECT_EQ(f.ReadData(out, 5), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(f.ReadData(out, 5), 0) << "at the end";
    ASSERT_EQ(f.Seek(50, FileSeek::Start), 1);
    // A seek to 50 is clamped to 10, the end, so nothing is left to read.
    EXPECT_EQ(f.ReadData(out, 1), 0) << "a seek past the end reads nothing";

    ASSERT_EQ(f.Seek(6, FileSeek::Start), 1);
    // Writing 5 bytes at 6 would need 11 bytes of a 10-byte buffer, so the write is refused whole
    // with -1. No partial write takes place.
    EXPECT_EQ(f.WriteData("ABCDE", 5), -1);
    EXPECT_EQ(f.GetCurPos(), 6) << "a refused write leaves the cursor";
    EXPECT_EQ(std::string(static_cast<char*>(f.GetBuffer()), 10), "0123456789");
    // 6+4 fills the buffer exactly, so this write goes through and leaves the cursor at 10, where
    // the next single byte no longer fits.
    EXPECT_EQ(f.WriteData("ABCD", 4), 4);
    EXPECT_EQ(std::string(static_cast<char*>(f.GetBuffer()), 10), "012345ABCD");
    EXPECT_EQ(f.WriteByte('x'), -1);
}

// A write that does not fit is remembered until the next Create, so a caller can tell "too
// large for the buffer" from other failures; a write that fills the buffer exactly is no such one.
TEST(MemFileReadWrite, AWriteRefusedForRoomIsRememberedUntilTheNextCreate) {
    // `writes` run in order on one buffer of `size` bytes, and only the last write's return is
    // kept in `result`. In {4,{5,2}}, the 5-byte write is refused and leaves the cursor at 0, then
    // the 2-byte write fits and returns 2, but the refusal flag stays set.
    struct TCase {
        unsigned size;
        std::vector<int> writes;  // byte counts written one after another
        int lastResult;
        bool outOfRoom;
        const char* why;
    };
    const TCase cases[] = {
        {4, {}, 0, false, "nothing written"},
        {4, {4}, 4, false, "exactly the room there is"},
        {4, {3, 1}, 1, false, "the last byte of room"},
        {4, {5}, -1, true, "one byte more than the buffer"},
        {4, {3, 2}, -1, true, "one byte more than is left"},
        {4, {5, 2}, 2, true, "a later write that fits does not forget the refused one"},
        {0, {1}, -1, true, "an empty buffer has no room"},
    };
    // A default-constructed file has no buffer and has never written, so no refusal is recorded.
    EXPECT_FALSE(CMemoryFile().WriteRanOutOfRoom()) << "a file never written";
    for (const TCase& c : cases) {
        CMemoryFile f;
        ASSERT_EQ(f.Create(c.size), 1) << c.why;
        EXPECT_FALSE(f.WriteRanOutOfRoom()) << c.why << ": a new buffer";
        int result = 0;
        for (int count : c.writes) result = f.WriteData("abcdefgh", count);
        EXPECT_EQ(result, c.lastResult) << c.why;
        EXPECT_EQ(f.WriteRanOutOfRoom(), c.outOfRoom) << c.why;
        // Create is called again on the same object to show the flag is cleared with the new
        // buffer.
        ASSERT_EQ(f.Create(c.size), 1) << c.why;
        EXPECT_FALSE(f.WriteRanOutOfRoom()) << c.why << ": a new buffer forgets the old one's refusal";
    }
}

// The memory file's own operations have answers for a file that holds no buffer of its own.
TEST(MemFileReadWrite, AMemoryFileWithoutItsOwnBufferAnswersNone) {
    // Overrides each listed call with a fixed answer. WriteRanOutOfRoom, Detach, GetBuffer and
    // IsMemoryFile are left to IMemFile's own versions, which the expectations below check.
    class CBufferless : public IMemFile {
    public:
        int Open(IFileHost*, const char*, unsigned) override { return 0; }
        int IsOpened() override { return 0; }
        int Close() override { return 1; }
        int GetSize() override { return 0; }
        int Seek(long, int) override { return 1; }
        int ReadData(void*, int) override { return 0; }
        int WriteData(const void*, int) override { return -1; }
        int WriteInt(int) override { return -1; }
        int ReadInt(int*) override { return 0; }
        int WriteUInt(unsigned) override { return -1; }
        int ReadUInt(unsigned*) override { return 0; }
        int WriteByte(unsigned char) override { return -1; }
        int ReadByte(unsigned char*) override { return 0; }
        int WriteWord(unsigned short) override { return -1; }
        int ReadWord(unsigned short*) override { return 0; }
        int Delete(const char*) override { return 0; }
        int Create(unsigned) override { return 0; }
        int FlushDataToFile(IFileHost*, const char*) override { return 0; }
        int OpenOnDisk(IFileHost*, const char*, unsigned) override { return 0; }
        int Attach(void*, int) override { return 0; }
    };
    CBufferless f;
    EXPECT_EQ(f.WriteData("a", 1), -1);
    EXPECT_FALSE(f.WriteRanOutOfRoom()) << "no buffer to run out of";
    EXPECT_EQ(f.Detach(), nullptr);
    EXPECT_EQ(f.GetBuffer(), nullptr);
    EXPECT_EQ(f.IsMemoryFile(), 1);
}

// 4+2+1+4 bytes fill the 11-byte buffer exactly, so the following byte write is refused. The
// expected bytes store each value low byte first.
TEST(MemFileReadWrite, TypedTransfersAreLittleEndianAndPartialAtTheEnd) {
    CMemoryFile f;
    ASSERT_EQ(f.Create(11), 1);
    EXPECT_EQ(f.WriteInt(0x01020304), 4);
    EXPECT_EQ(f.WriteWord(0xA1B2), 2);
    EXPECT_EQ(f.WriteByte(0x7F), 1);
    EXPECT_EQ(f.WriteUInt(0xDEADBEEFu), 4);
    EXPECT_EQ(f.WriteByte(1), -1) << "full";
    const unsigned char expected[] = {4, 3, 2, 1, 0xB2, 0xA1, 0x7F, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(std::memcmp(f.GetBuffer(), expected, sizeof expected), 0);

    ASSERT_EQ(f.Seek(0, FileSeek::Start), 1);
    int i = 0;
    unsigned short w = 0;
    unsigned char b = 0;
    unsigned int u = 0;
    EXPECT_EQ(f.ReadInt(&i), 4);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(f.ReadWord(&w), 2);
    EXPECT_EQ(w, 0xA1B2);
    EXPECT_EQ(f.ReadByte(&b), 1);
    EXPECT_EQ(f.ReadUInt(&u), 4);
    EXPECT_EQ(u, 0xDEADBEEFu);
    // Seek(2, End) puts the cursor at 9, so a four-byte read finds only two bytes and returns that
    // count.
    ASSERT_EQ(f.Seek(2, FileSeek::End), 1);
    u = 0;
    EXPECT_EQ(f.ReadUInt(&u), 2) << "only two bytes left";
}

TEST(MemFileLifecycle, AttachDetachCreateAndClose) {
    CMemoryFile f;
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.IsMemoryFile(), 1);
    EXPECT_EQ(f.CheckCRC(0x1234), 1) << "memory files are not verified";
    Load(f, kTen);
    EXPECT_TRUE(f.IsOpened());
    EXPECT_EQ(f.GetSize(), 10);
    // Detach hands back the block and leaves the file closed with size 0. The bytes stay readable
    // through the returned pointer.
    void* block = f.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
    std::free(block);  // the caller owns a detached block

    // Create(0) opens the file with no room, so any write is refused.
    ASSERT_EQ(f.Create(0), 1);
    EXPECT_TRUE(f.IsOpened()) << "an empty buffer is still a buffer";
    EXPECT_EQ(f.WriteByte(1), -1);
    f.Close();
    EXPECT_FALSE(f.IsOpened());
    // `&block` only serves as a one-byte destination; after Close, the read returns 0 without
    // touching it.
    EXPECT_EQ(f.ReadData(&block, 1), 0);
    EXPECT_EQ(f.WriteData("a", 1), -1);
}

// Three pak files, where both.txt sits in the common and the resolution pak with different text,
// so the content found shows which pak answered first.
class MemFileOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.m_Paks.m_pCommonPak = game.OpenPak(
            dir.Path("common.pak"),
            {Member("Data\\common.txt", ToBytes("common")), Member("Data\\both.txt", ToBytes("from common"))});
        game.m_Paks.m_pResolutionPak = game.OpenPak(
            dir.Path("res.pak"),
            {Member("Data\\res.txt", ToBytes("resolution")), Member("Data\\both.txt", ToBytes("from res"))});
        game.m_Paks.m_pOptionalPak = game.OpenPak(dir.Path("opt.pak"), {Member("Data\\opt.txt", ToBytes("optional"))});
        ASSERT_NE(game.m_Paks.m_pCommonPak, nullptr);
        ASSERT_NE(game.m_Paks.m_pResolutionPak, nullptr);
        ASSERT_NE(game.m_Paks.m_pOptionalPak, nullptr);
    }

    std::string OpenText(const char* name) {
        CMemoryFile f;
        if (!f.Open(&game, name, FileMode::Read)) return "<none>";
        return std::string(static_cast<char*>(f.GetBuffer()), static_cast<std::size_t>(f.GetSize()));
    }

    CScratchDir dir;
    CPakTestGame game;
};

TEST_F(MemFileOpenTest, SearchesCommonThenResolutionThenOptionalPak) {
    game.m_Paks.m_bSinglePak = false;
    EXPECT_EQ(OpenText("Data\\common.txt"), "common");
    // "from common" shows the common pak is searched before the resolution pak.
    EXPECT_EQ(OpenText("Data\\both.txt"), "from common");
    EXPECT_EQ(OpenText("Data\\res.txt"), "resolution");
    EXPECT_EQ(OpenText("Data\\opt.txt"), "optional");
    // Members are stored with backslashes, and a forward-slash name finds nothing.
    EXPECT_EQ(OpenText("Data/common.txt"), "<none>") << "names are not converted";
    EXPECT_EQ(OpenText("Data\\absent.txt"), "<none>");
}

TEST_F(MemFileOpenTest, SinglePakSwitchSkipsTheResolutionPak) {
    game.m_Paks.m_bSinglePak = true;
    EXPECT_EQ(OpenText("Data\\res.txt"), "<none>");
    EXPECT_EQ(OpenText("Data\\opt.txt"), "optional");
}

// With the resolution pak gone, the optional pak's member is no longer found although that pak is
// still open, so the search stops at the first missing reader. Removing the common pak as well
// leaves nothing to find.
TEST_F(MemFileOpenTest, AMissingReaderOnTheRoadEndsTheSearch) {
    game.m_Paks.m_bSinglePak = false;
    delete game.m_Paks.m_pResolutionPak;
    game.m_Paks.m_pResolutionPak = nullptr;
    EXPECT_EQ(OpenText("Data\\common.txt"), "common");
    EXPECT_EQ(OpenText("Data\\opt.txt"), "<none>");
    delete game.m_Paks.m_pCommonPak;
    game.m_Paks.m_pCommonPak = nullptr;
    EXPECT_EQ(OpenText("Data\\common.txt"), "<none>");
}

// In pak mode, an existence test returns 1 for a member that exists but leaves the file unopened
// with no buffer.
TEST_F(MemFileOpenTest, ExistenceTestInPakModeLoadsNothing) {
    CMemoryFile f;
    EXPECT_EQ(f.Open(&game, "Data\\common.txt", FileMode::Read | FileMode::Exist), 1);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.Open(&game, "Data\\absent.txt", FileMode::Read | FileMode::Exist), 0);
}

// With pak mode off, an existence test on a disk path opens the file with its whole content, and
// pak member names are not looked up at all.
TEST_F(MemFileOpenTest, OffPakModeReadsTheDiskAndTheExistenceTestLoadsTheWholeFile) {
    game.m_Paks.m_bPakMode = false;
    const std::string path = dir.Path("disk.txt");
    ASSERT_TRUE(WriteFile(path, ToBytes("on the disk")));
    CMemoryFile f;
    ASSERT_EQ(f.Open(&game, path.c_str(), FileMode::Read | FileMode::Exist), 1);
    ASSERT_TRUE(f.IsOpened());
    EXPECT_EQ(std::string(static_cast<char*>(f.GetBuffer()), static_cast<std::size_t>(f.GetSize())), "on the disk");
    EXPECT_EQ(f.Open(&game, "Data\\common.txt", FileMode::Read), 0) << "no pak look-up off pak mode";
    EXPECT_FALSE(f.IsOpened());
}

// OpenOnDisk with Exist returns 1 for an existing file but leaves the memory file unopened. A
// missing path or a null game returns 0.
TEST_F(MemFileOpenTest, OpenOnDiskExistenceTestKeepsTheDiskFileUntilClose) {
    const std::string path = dir.Path("kept.txt");
    ASSERT_TRUE(WriteFile(path, ToBytes("x")));
    CMemoryFile f;
    EXPECT_EQ(f.OpenOnDisk(&game, path.c_str(), FileMode::Read | FileMode::Exist), 1);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.OpenOnDisk(&game, dir.Path("absent").c_str(), FileMode::Read), 0);
    EXPECT_EQ(f.OpenOnDisk(nullptr, path.c_str(), FileMode::Read), 0) << "no game, no disk file";
}

TEST_F(MemFileOpenTest, DamagedMemberFailsTheOpenAndLeavesTheFileClosed) {
    const std::string path = dir.Path("bad.pak");
    Bytes pak = pakwriter::BuildPak({Member("bad", ToBytes(std::string(3000, 'b')))});
    // Offset 18 of a ZIP local header is the compressed size, so halving it truncates the
    // compressed data that the member's open must inflate.
    Put32(pak, 18, Get32(pak, 18) / 2);  // cut the deflate stream in the local header
    ASSERT_TRUE(WriteFile(path, pak));
    ASSERT_NE(game.SetOptionalPak(path), nullptr);
    CMemoryFile f;
    EXPECT_EQ(f.Open(&game, "bad", FileMode::Read), 0);
    EXPECT_FALSE(f.IsOpened());
}

// Flushes go through a disk file the test makes.
class CFailingDiskMemoryFile : public CMemoryFile {
public:
    explicit CFailingDiskMemoryFile(std::function<IFile*()> makeDiskFile) : makeDiskFile(std::move(makeDiskFile)) {}

protected:
    // Every disk file a flush needs comes from the test's factory, so a test can hand in a failing
    // file or nullptr.
    IFile* CreateDiskFile(IFileHost*) override { return makeDiskFile(); }

private:
    std::function<IFile*()> makeDiskFile;
};

// A folder holding a save of global.opt made before, and the game whose disk files a flush uses.
struct TPreviousSave {
    explicit TPreviousSave(const std::string& previous) { EXPECT_TRUE(WriteFile(path, ToBytes(previous))); }
    CScratchDir dir;
    CPakTestGame game;
    // `path` is declared after `dir`, so `dir` is built before `path` is set. The constructor body
    // then writes the earlier save into that path.
    std::string path = dir.Path("global.opt");
};

// The flush writes only the 11 bytes up to the cursor, not the 15000-byte buffer, and makes the
// missing save/dir folders. The ".tmp" file it goes through is gone afterwards.
TEST(MemFileFlush, WritesUpToTheCursorAndCreatesTheDirectory) {
    CScratchDir dir;
    CPakTestGame game;
    const std::string path = dir.Path("save/dir/global.opt");
    CMemoryFile f;
    ASSERT_EQ(f.Create(15000), 1);
    ASSERT_EQ(f.WriteData("player data", 11), 11);
    EXPECT_EQ(f.FlushDataToFile(&game, path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), ToBytes("player data"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A new buffer has its cursor at 0, so there is nothing to write, and the flush fails before the
// old save is touched. A file never created fails the same way.
TEST(MemFileFlush, NothingToWriteFailsAndLeavesTheOldFile) {
    TPreviousSave saved("previous");
    CPakTestGame& game = saved.game;
    const std::string& path = saved.path;
    CMemoryFile f;
    ASSERT_EQ(f.Create(100), 1);
    EXPECT_EQ(f.FlushDataToFile(&game, path.c_str()), 0);
    EXPECT_EQ(f.FlushError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(f.FlushError().why, "nothing to write");
    EXPECT_EQ(ReadFile(path), ToBytes("previous"));
    CMemoryFile closed;
    EXPECT_EQ(closed.FlushDataToFile(&game, path.c_str()), 0);
    EXPECT_EQ(closed.FlushError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(closed.FlushError().why, "nothing to write");
}

// A disk file that writes, but cannot be opened for reading: the check of what arrived fails.
class CUnreadableBackFile : public CiPhoneFile {
public:
    // Opens for reading fail with EIO, while opens for writing go through, so the flush can write
    // its temporary file but cannot read it back.
    int Open(IFileHost* host, const char* name, unsigned mode) override {
        if ((mode & FileMode::Read) != 0) {
            errno = EIO;
            return 0;
        }
        return CiPhoneFile::Open(host, name, mode);
    }
};

// Each case gives the flush a disk file that loses or refuses data. The reason must name the
// temporary file, then say what went wrong, and the earlier save must stay as it was.
TEST(MemFileFlush, AFailingDiskFailsTheFlushKeepsThePreviousFileAndSaysWhy) {
    struct TCase {
        IFile* (*makeDiskFile)();
        const char* why;
        const char* told;  // after the temporary file's path
    } const cases[] = {
        {[]() -> IFile* { return new CShortWriteFile(6, false); }, "the write reports the short count", " failed ("},
        {[]() -> IFile* { return new CShortWriteFile(6, true); }, "the loss shows only on the disk",
         " holds 6 bytes of the 23 written"},
        {[]() -> IFile* { return new CLateFailingCloseFile(); }, "the close reports a late write error", " failed ("},
        {[]() -> IFile* { return new CUnreadableBackFile(); }, "what was written cannot be read back",
         " could not be read back (Input/output error)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPreviousSave saved("previous save");
        CPakTestGame& game = saved.game;
        const std::string& path = saved.path;
        CFailingDiskMemoryFile f(c.makeDiskFile);
        ASSERT_EQ(f.Create(64), 1);
        ASSERT_EQ(f.WriteData("a newer and longer save", 23), 23);
        EXPECT_EQ(f.FlushDataToFile(&game, path.c_str()), 0);
        EXPECT_EQ(ReadFile(path), ToBytes("previous save"));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        // The reason is matched as the temporary path followed by `told`, so text before the path
        // or after `told` is not checked.
        EXPECT_NE(f.FlushError().why.find(path + ".tmp" + c.told), std::string::npos) << f.FlushError().why;
        EXPECT_EQ(f.FlushError().outcome, ESaveOutcome::kFailed) << "an I/O error or a short disk: no cause of its own";
    }
    // A save that goes through leaves no reason behind.
    CScratchDir dir;
    CPakTestGame game;
    // A five-byte save stays under the six bytes this disk file keeps, so nothing is lost and the
    // flush succeeds.
    CFailingDiskMemoryFile f([]() -> IFile* { return new CShortWriteFile(6, true); });
    ASSERT_EQ(f.Create(64), 1);
    ASSERT_EQ(f.WriteData("short", 5), 5);
    EXPECT_EQ(f.FlushDataToFile(&game, dir.Path("global.opt").c_str()), 1);
    EXPECT_EQ(f.FlushError().why, "");
    EXPECT_TRUE(f.FlushError().IsSaved());
}

// A disk file whose open, writes or close fail with a given errno, or with none at all (-1), and
// whose calls that succeed leave a stale errno behind, as library calls may.
struct TDiskFaults {
    // 0 means the step works. A positive value is the errno the step fails with, and -1 fails it
    // without setting errno.
    int openErrno = 0, writeErrno = 0, closeErrno = 0;
};

class CErrnoDiskFile : public CiPhoneFile {
public:
    explicit CErrnoDiskFile(TDiskFaults faults) : faults(faults) {}
    int Open(IFileHost* host, const char* name, unsigned mode) override {
        // On a failed open no real file is opened, so nothing is left on disk.
        if (faults.openErrno != 0) return Fail(faults.openErrno, 0);
        return Stale(CiPhoneFile::Open(host, name, mode));
    }
    int WriteData(const void* data, int count) override {
        // A failing write of more than one byte still writes one byte, so the flush sees a short
        // count rather than a plain zero.
        if (faults.writeErrno != 0) return Fail(faults.writeErrno, count > 1 ? CiPhoneFile::WriteData(data, 1) : 0);
        return Stale(CiPhoneFile::WriteData(data, count));
    }
    int Close() override {
        // The real close always runs first, so the file is released even when the close is made to
        // fail.
        const int closed = CiPhoneFile::Close();
        return faults.closeErrno != 0 ? Fail(faults.closeErrno, 0) : Stale(closed);
    }

private:
    // With -1, errno is left as it was, which here is the ENOENT left by Stale or by the test.
    // Such failures are expected to be reported as "Input/output error", not by that stale value.
    static int Fail(int error, int result) {
        if (error > 0) errno = error;
        return result;
    }
    static int Stale(int result) {
        // Successful calls leave ENOENT behind. No expected reason mentions it, so the flush must
        // not take errno from a call that worked.
        errno = ENOENT;
        return result;
    }
    TDiskFaults faults;
};

// Positive errnos are reported by their system text, and EPERM maps to kDenied while ENOSPC and
// EDQUOT map to kDiskFull. -1 yields "Input/output error" and kFailed. When a write and the close
// both fail, the write's errno is used if it set one, otherwise the close's.
TEST(MemFileFlush, EachFailingStepIsToldWithItsOwnReason) {
    // The outcome is the type the game tells the player by: a full disk or quota, a refusal, or
    // any other failure.
    const struct {
        const char* why;
        TDiskFaults faults;
        const char* told;  // the reason, the temporary file's path standing for {}
        ESaveOutcome outcome;
    } cases[] = {
        {"the open is refused", {.openErrno = EPERM}, "{} could not be made (Operation not permitted)",
         ESaveOutcome::kDenied},
        {"the open fails with no reason", {.openErrno = -1}, "{} could not be made (Input/output error)",
         ESaveOutcome::kFailed},
        {"the open finds the disk full", {.openErrno = ENOSPC}, "{} could not be made (No space left on device)",
         ESaveOutcome::kDiskFull},
        {"a write is refused", {.writeErrno = EPERM}, "writing {} failed (Operation not permitted)",
         ESaveOutcome::kDenied},
        {"a write comes back short with no reason", {.writeErrno = -1}, "writing {} failed (Input/output error)",
         ESaveOutcome::kFailed},
        {"a write finds the disk full", {.writeErrno = ENOSPC}, "writing {} failed (No space left on device)",
         ESaveOutcome::kDiskFull},
        {"the close fails", {.closeErrno = EDQUOT}, "writing {} failed (Disk quota exceeded)", ESaveOutcome::kDiskFull},
        {"the close fails with no reason", {.closeErrno = -1}, "writing {} failed (Input/output error)",
         ESaveOutcome::kFailed},
        {"a write and the close fail: the write's reason",
         {.writeErrno = EPERM, .closeErrno = EDQUOT},
         "writing {} failed (Operation not permitted)",
         ESaveOutcome::kDenied},
        {"a write fails with no reason, then the close: the close's",
         {.writeErrno = -1, .closeErrno = EDQUOT},
         "writing {} failed (Disk quota exceeded)",
         ESaveOutcome::kDiskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TPreviousSave saved("previous save");
        CPakTestGame& game = saved.game;
        const std::string& path = saved.path;
        const TDiskFaults faults = c.faults;
        CFailingDiskMemoryFile f([faults]() -> IFile* { return new CErrnoDiskFile(faults); });
        ASSERT_EQ(f.Create(64), 1);
        ASSERT_EQ(f.WriteData("a newer save", 12), 12);
        // Starts each flush with a stale errno, so a reason taken from it by mistake would show up
        // as a mismatch.
        errno = ENOENT;  // as an earlier call may leave it
        EXPECT_EQ(f.FlushDataToFile(&game, path.c_str()), 0);
        std::string told = c.told;
        // Puts the temporary file's path in place of "{}" in the expected reason.
        told.replace(told.find("{}"), 2, path + ".tmp");
        EXPECT_EQ(f.FlushError().why, told);
        EXPECT_EQ(f.FlushError().outcome, c.outcome);
        EXPECT_EQ(ReadFile(path), ToBytes("previous save"));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// A flush with no name, an empty name or no disk file fails and says why; one byte is enough to
// save, and a save that goes through after a failure leaves no reason behind.
TEST(MemFileFlush, BadNamesAndNoDiskFileFailAndOneByteSaves) {
    TPreviousSave saved("previous");
    CPakTestGame& game = saved.game;
    const std::string& path = saved.path;
    // A factory that gives no disk file fails the flush with its own reason. A null or empty name
    // fails as "nothing to write" instead.
    CFailingDiskMemoryFile none([]() -> IFile* { return nullptr; });
    ASSERT_EQ(none.Create(8), 1);
    ASSERT_EQ(none.WriteData("x", 1), 1);
    EXPECT_EQ(none.FlushDataToFile(&game, path.c_str()), 0);
    EXPECT_EQ(none.FlushError().why, "no disk file could be made");
    EXPECT_EQ(none.FlushError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(none.FlushDataToFile(&game, nullptr), 0);
    EXPECT_EQ(none.FlushError().why, "nothing to write");
    EXPECT_EQ(none.FlushDataToFile(&game, ""), 0);
    EXPECT_EQ(none.FlushError().why, "nothing to write");
    EXPECT_EQ(none.FlushError().outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(ReadFile(path), ToBytes("previous"));

    CMemoryFile f;
    ASSERT_EQ(f.Create(8), 1);
    ASSERT_EQ(f.WriteData("y", 1), 1);
    EXPECT_EQ(f.FlushDataToFile(&game, ""), 0);
    EXPECT_EQ(f.FlushError().why, "nothing to write");
    // A one-byte save goes through, and success clears the reason left by the empty-name failure
    // just before.
    EXPECT_EQ(f.FlushDataToFile(&game, path.c_str()), 1);
    EXPECT_EQ(f.FlushError().why, "");
    EXPECT_TRUE(f.FlushError().IsSaved());
    EXPECT_EQ(ReadFile(path), ToBytes("y"));
}

}  // namespace
