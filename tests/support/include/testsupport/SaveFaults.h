#pragma once
// Faults of the disk under a save, for the tests that prove a failed save loses nothing: a disk
// file whose writes stop after a budget of bytes, a rename and an fsync that fail on demand, and a
// journal of the renames and flushes a save makes. Link cobble_test_save_faults: its rename and
// fsync stand in front of the C library's in the test program.

#include <string>
#include <vector>

#include "core/iPhoneFile.h"

// A disk file whose writes, all together, move at most `budget` bytes; a write cut short reports
// -1, as a full disk does.
class CFailingDiskFile : public CiPhoneFile {
public:
    explicit CFailingDiskFile(long budget) : m_Budget(budget) {}
    int WriteData(const void* data, int count) override {
        const long take = count < m_Budget ? count : m_Budget;
        m_Budget -= take;
        const int moved = take > 0 ? CiPhoneFile::WriteData(data, static_cast<int>(take)) : 0;
        return moved < count ? -1 : moved;
    }

private:
    long m_Budget;
};

// While set, every rename() of the test program fails with EIO.
void SetRenameFails(bool fails);
// The next `times` renames of the file `from` (-1: every one) fail with `error`; faults set for
// several files add up. Cleared by ClearRenameFaults.
void FailRenamesFrom(const std::string& from, int error, int times);
void ClearRenameFaults();
// The next `times` remove() calls of the file `path` (-1: every one) fail with `error`. Cleared by
// ClearRemoveFaults.
void FailRemovesOf(const std::string& path, int error, int times);
void ClearRemoveFaults();
// While set, every fsync() of the test program fails with EIO.
void SetFsyncFails(bool fails);
// The next `count` fsync() calls of the test program fail with EIO, the later ones succeed.
void FailNextFsyncs(int count);

// Faults of the writes and the close of a copy kept aside ("<save>.damaged.N"), the only files
// written with write() and closed with close() on their own descriptor.
struct TKeptCopyFaults {
    int interruptions = 0;         // the first writes fail with EINTR
    int writeErrno = 0;            // every write fails with it
    bool noProgress = false;       // every write moves nothing and gives no reason
    bool shortFirstWrite = false;  // the first write that moves anything moves one byte
    int staleErrno = 0;            // left in errno by every write that succeeds
    int closeErrno = 0;            // the close fails with it
    // The first kept name opened is taken just before, by a link to this path, as by another program.
    const char* takenBeforeOpen = nullptr;
};
void SetKeptCopyFaults(const TKeptCopyFaults& faults);
void ClearKeptCopyFaults();

// Starts recording every rename() and fsync() of the test program, in order, as
// "rename <from> -> <to>" and "fsync <path of the descriptor>"; Stop returns the lines and ends it.
void StartFileJournal();
std::vector<std::string> StopFileJournal();
