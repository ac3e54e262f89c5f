#pragma once
// The record-storage facade the game holds (for saveresume.dat): every operation opens the
// multi-record file, does one thing and closes it again, saving it when it changed. Nothing is
// held open between operations. One thread at a time.
//
// It keeps the player's records safe across a run and says so on stderr. A file that is there
// but cannot be read runs as empty for the rest of the run and is never written over; every
// record that cannot be saved because of it is told. A damaged file is kept aside as
// "<path>.damaged.N" by the first operation that meets it, and the records that could be read
// whole are saved in its place. Every failed save is told with its record and why. The bytes of
// the file as the run found it are held until the run ends, so that a record refused later in
// the run is kept aside with the file as the player had it, not as this run rewrote it.

#include <set>
#include <string>
#include <vector>

#include "core/CommonString.h"

class IFileHost;
class CQuorvanMultiRecordFile;
class IFile;
class IMemFile;

class CQuorvanStorage {
public:
    explicit CQuorvanStorage(IFileHost* game);
    CQuorvanStorage(const CQuorvanStorage&) = delete;
    CQuorvanStorage& operator=(const CQuorvanStorage&) = delete;
    // Deletes a file object still open (which saves it, without updating the check sum).
    virtual ~CQuorvanStorage();

    // The file path and the caller's stored check sum (null: the file is never verified).
    void SetPathAndCRC(const char* path, unsigned short* crc);
    // 1 when open already; else opens the file.
    int Open();
    // Saves when modified, stores the new check sum, deletes the file object. 1, or 0 when the
    // save failed (what the disk then holds is told). 1 with nothing open.
    int Close();
    // The record as a new memory file owned by the caller, or null.
    IMemFile* ReadRecord(int id);
    // Replaces the record with the bytes of `source` up to its position and saves the file,
    // making its folder when missing. 1, or 0 when the record was refused or could not be saved
    // (what the disk then holds is told on stderr).
    [[nodiscard]] int WriteRecord(int id, IFile* source, CommonString name);
    void DeleteRecord(int id);
    // 1 when the record is missing or the file cannot be opened.
    int IsRecordEmpty(int id);
    // "EMPTY" for a missing record, "..." when the file cannot be opened.
    CommonString GetRecordName(int id);

    // At start-up: deals with a temporary file an interrupted save left beside the path (removed
    // when the file is there, since the rename never happened; put in its place when the file is
    // missing and it reads whole, as happens after a damaged file was kept aside, and left there,
    // with nothing written over it, while it cannot be; else removed),
    // then opens and closes the file once so that an unreadable or damaged file is told and
    // handled before the game reads its first record.
    void RecoverAtStart();
    // A record its reader refused: told with its name and why, the file kept aside as
    // "<path>.damaged.N", then the record deleted. The copy kept is the file as this run found it
    // (the file itself when nothing was written yet, else the bytes held since the first open; a
    // copy already kept in this run is not made again); when the refused record was written in
    // this run, the file as it stands is kept aside too, since only it holds those bytes. When
    // no copy can be kept the record stays. 1 when the record was dropped.
    int DropDamagedRecord(int id, const char* why);
    // True once the file was found unreadable in this run: nothing is written over it until the
    // run ends.
    bool IsUnreadableThisRun() const { return m_bCannotRead; }

protected:
    // The multi-record file each operation opens. Tests put one on a failing disk in its place.
    virtual CQuorvanMultiRecordFile* CreateRecordFile();

private:
    // Closes the open file, saving it when it changed; tells a damaged file kept aside and, with
    // `what` naming what the save was for, a save that failed. 1, or 0 when the save failed.
    int CloseAndTell(const char* what);
    // Tells, once a run, that the file cannot be read.
    void TellCannotRead(const char* why);
    // At the first open of the run: holds the bytes of the file as found. False (the file then
    // counts as unreadable for the run) when it is there but cannot be read whole.
    bool HoldFileAsFound();
    // Keeps the file as the run found it aside (once a run); its name, or empty with `error` set.
    std::string KeepFileAsFound(std::string& error);
    // A temporary file a save left beside the path: removed when the file is there or it does not
    // read whole, else put in the file's place (kept, with the reason in `why`, when it cannot be).
    enum class EWaiting { kNone, kAdopted, kStillWaiting, kRemovedBesideFile, kRemovedNotWhole };
    EWaiting AdoptWaitingFile(std::string& why);
    // The new file a failed save left waiting, put in place: false (told once) while it cannot be.
    bool PutWaitingFileInPlace();

    IFileHost* m_pGame;
    CQuorvanMultiRecordFile* file = nullptr;
    CommonString path;
    unsigned short* crc = nullptr;
    bool m_bCannotRead = false;
    bool m_bToldCannotRead = false;
    // A failed save left the whole new file waiting under the temporary name, nothing under the
    // file's own: every operation first tries to put it in place.
    bool m_bNewFileWaits = false;
    bool m_bToldWaiting = false;
    // The file as this run found it: whether it was looked at, whether there was one, its bytes.
    bool m_bFoundTaken = false;
    bool m_bFoundThere = false;
    std::vector<unsigned char> m_Found;
    // Where the file as found is kept aside in this run; empty while it is not.
    std::string m_FoundKeptAs;
    // Whether a save replaced the file in this run, and the ids it wrote.
    bool m_bWritten = false;
    std::set<int> m_WrittenIds;
};
