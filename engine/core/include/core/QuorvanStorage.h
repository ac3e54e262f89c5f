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
//
// A record whose save fails is not dropped: it is kept in memory, pending, and the storage answers
// reads with it, so the run goes on with what the player did. Every later save of the file writes
// every pending record with its own, until one gets them onto the disk; the owner asks which are
// pending and tries again (SavePending) at its save points. The outcome of the last save is kept
// as a type (LastSaveError), and so is what the run found damaged (DamageFound), for the owner to
// tell the player.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CommonString.h"
#include "core/SaveFolder.h"
#include "core/SaveOutcome.h"
#include "core/ToldOnce.h"

class IFileHost;
class CQuorvanMultiRecordFile;
class IFile;
class IMemFile;

// Damage a run met in the record file: what could not be read, and where the file as it was went.
struct TRecordDamage {
    std::string record;   // the one record its reader refused; empty for damage of the file itself
    int unreadable = 0;   // records of a damaged file that could not be read whole (0 when its table was bad)
    std::string problem;  // what is damaged, as told on stderr
    std::string keptAs;   // where the file as it was is kept; empty while it could not be kept aside
};

class CQuorvanStorage {
public:
    explicit CQuorvanStorage(IFileHost* game);
    CQuorvanStorage(const CQuorvanStorage&) = delete;
    CQuorvanStorage& operator=(const CQuorvanStorage&) = delete;
    // Deletes a file object still open (which saves it, without updating the check sum).
    virtual ~CQuorvanStorage();

    // The file path and the caller's stored check sum (null: the file is never verified).
    void SetPathAndCRC(const char* path, unsigned short* crc);
    const CommonString& Path() const { return path; }
    // 1 when open already; else opens the file.
    int Open();
    // Saves when modified, stores the new check sum, deletes the file object. 1, or 0 when the
    // save failed (what the disk then holds is told). 1 with nothing open.
    int Close();
    // The record as a new memory file owned by the caller, or null; a pending record's bytes
    // (null for a pending deletion).
    IMemFile* ReadRecord(int id);
    // Replaces the record with the bytes of `source` up to its position and saves the file,
    // making its folder when missing. A record that cannot be saved stays pending (see the top),
    // unless it never could be (a source that does not read, a name longer than the file holds).
    // 1, or 0 when the record is not on the disk: LastSaveError says why, stderr also what the
    // disk then holds.
    [[nodiscard]] int WriteRecord(int id, IFile* source, CommonString name);
    // Deletes the record and saves the file; a deletion that cannot be saved stays pending as a
    // write does.
    void DeleteRecord(int id);
    // 1 when the record is missing (or pending deletion) or the file cannot be opened.
    int IsRecordEmpty(int id);
    // "EMPTY" for a missing record, "..." when the file cannot be opened; a pending record's name.
    CommonString GetRecordName(int id);
    // Saves the pending records: 1 when none is pending any more (also when none was), else 0
    // with LastSaveError saying why.
    int SavePending();
    // The ids of the pending records (writes and deletions), in id order; empty when the disk
    // holds everything the storage was given.
    std::vector<int> PendingRecordIds() const;
    // The outcome of the last save of the file (a write, a deletion, SavePending) and why it
    // failed; saved, with no reason, when it left nothing pending.
    const TSaveError& LastSaveError() const { return m_LastSaveError; }
    // What this run found damaged, in the order found: a damaged file kept aside (with how many
    // records could not be read) and each record a reader refused (DropDamagedRecord).
    const std::vector<TRecordDamage>& DamageFound() const { return m_Damage; }

    // At start-up: deals with a temporary file an interrupted save left beside the path (removed
    // when the file is there, since the rename never happened; put in its place when the file is
    // missing and it reads whole, as happens after a damaged file was kept aside, and left there,
    // with nothing written over it, while it cannot be; else removed),
    // then opens and closes the file once so that an unreadable or damaged file is told and
    // handled before the game reads its first record. No memory for any of it leaves the files as
    // they are and makes the file unreadable for the run (UnreadableThisRun: kNoMemory).
    void RecoverAtStart();
    // A record its reader refused: told with its name and why, the file kept aside as
    // "<path>.damaged.N", then the record deleted. The copy kept is the file as this run found it
    // (the file itself when nothing was written yet, else the bytes held since the first open; a
    // copy already kept in this run is not made again); when the refused record was written in
    // this run, the file as it stands is kept aside too, since only it holds those bytes. When
    // no copy can be kept the record stays. 1 when the record was dropped. A pending record that
    // is refused is dropped from memory only: it never reached the disk.
    int DropDamagedRecord(int id, const char* why);
    // True once the file was found unreadable in this run: nothing is written over it until the
    // run ends.
    bool IsUnreadableThisRun() const { return m_bCannotRead; }
    // Why, once it is: kCannotRead, or kNoMemory when there was no memory to read it (which is no
    // damage of the file); kRead before.
    ESaveRead UnreadableThisRun() const { return m_bCannotRead ? m_eCannotRead : ESaveRead::kRead; }

protected:
    // The multi-record file each operation opens. Tests put one on a failing disk in its place.
    virtual CQuorvanMultiRecordFile* CreateRecordFile();

private:
    // Closes the open file, saving it when it changed; tells a damaged file kept aside and, with
    // `what` naming what the save was for, a save that failed (kept in m_LastSaveError). 1, or 0
    // when the save failed.
    int CloseAndTell(const char* what, TSaveError* error = nullptr);
    // A record handed to the storage and not yet on the disk: its bytes, or its deletion.
    struct TPendingRecord {
        CommonString name;
        std::vector<unsigned char> bytes;
        bool deleted = false;
    };
    // Opens the file, puts every pending record in it and saves it; `what` names the save for the
    // messages. 1 when every pending record reached the disk; else 0 with m_LastSaveError set.
    int SavePendingAs(const std::string& what);
    // Why the file cannot be opened for a save now, as a failure.
    TSaveError OpenFailure() const;
    // The names of the pending records other than `id`, for the messages; empty when none.
    std::string OtherPendingNames(int id) const;
    // Notes damage of the file itself found at this open (once a run), and where it went.
    void NoteFileDamage(const std::string& problem, int unreadable, const std::string& keptAs);
    // Makes the file unreadable for the rest of the run, for `found` (kCannotRead or kNoMemory),
    // and tells it once a run.
    void TellCannotRead(const char* why, ESaveRead found = ESaveRead::kCannotRead);
    // At the first open of the run: holds the bytes of the file as found. False (the file then
    // counts as unreadable for the run) when it is there but cannot be read whole.
    bool HoldFileAsFound();
    // Keeps the file as the run found it aside (once a run); its name, or empty with `error` set.
    std::string KeepFileAsFound(std::string& error);
    // A temporary file a save left beside the path: removed when the file is there or it does not
    // read whole, else put in the file's place (kept, with the reason in `why`, when it cannot be).
    // A removal that fails leaves the temporary file where it is, with the reason in `why`
    // (kRemoveFailed); the next start meets it again.
    enum class EWaiting { kNone, kAdopted, kStillWaiting, kRemovedBesideFile, kRemovedNotWhole, kRemoveFailed };
    EWaiting AdoptWaitingFile(TSaveError& why);
    // The new file a failed save left waiting, put in place: false (told once) while it cannot be.
    bool PutWaitingFileInPlace();
    // RecoverAtStart's work, which may meet a std::bad_alloc.
    void RecoverFilesAtStart();

    IFileHost* m_pGame;
    CQuorvanMultiRecordFile* file = nullptr;
    CommonString path;
    unsigned short* crc = nullptr;
    bool m_bCannotRead = false;
    ESaveRead m_eCannotRead = ESaveRead::kCannotRead;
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
    // The records not yet on the disk, by id; the last save's outcome; the damage met.
    std::map<int, TPendingRecord> m_Pending;
    bool m_bToldPending = false;  // stderr was told that records wait in memory
    // A retry that fails as the one before it tells nothing new: why the save failed, and which
    // records wait, each told when it changes, until the records are on the disk.
    CToldOnce m_ToldSaveFailure;
    CToldOnce m_ToldWaiting;
    TSaveError m_LastSaveError;
    // Why the new file waiting under the temporary name could not take the file's name.
    TSaveError m_WaitingError;
    std::vector<TRecordDamage> m_Damage;
    // The index in m_Damage of the damage of the file itself, once noted; -1 before.
    int m_nFileDamage = -1;
};
