#include "core/QuorvanStorage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "core/File.h"
#include "core/MemFile.h"
#include "core/MultiRecordFile.h"
#include "core/SaveFolder.h"

namespace {

// "records: <path>: <what>" on stderr, unless it is the line `told` told last.
void TellOnce(CToldOnce& told, const CommonString& path, const std::string& what) {
    const std::string line = "records: " + std::string(path.GetDataConst()) + ": " + what;
    if (told.IsNews(line)) std::fprintf(stderr, "%s\n", line.c_str());
}

// A new memory file holding a copy of the bytes, its cursor at the start; null without memory.
IMemFile* CopyIntoMemoryFile(const std::vector<unsigned char>& bytes) {
    auto* file = new (std::nothrow) CMemoryFile();
    if (file == nullptr) return nullptr;
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (copy == nullptr) {
        delete file;
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    (void)file->Attach(copy, static_cast<int>(bytes.size()));
    return file;
}

std::string RecordLabel(CQuorvanMultiRecordFile* file, int id) {
    const CommonString name = file != nullptr ? file->GetRecordName(id) : CommonString("EMPTY");
    return "record " + std::string(name.GetDataConst() ? name.GetDataConst() : "") + " (id " + std::to_string(id) + ")";
}

}  // namespace

CQuorvanStorage::CQuorvanStorage(IFileHost* game) : m_pGame(game) {}

CQuorvanStorage::~CQuorvanStorage() { delete file; }

CQuorvanMultiRecordFile* CQuorvanStorage::CreateRecordFile() {
    return new (std::nothrow) CQuorvanMultiRecordFile(m_pGame);
}

void CQuorvanStorage::SetPathAndCRC(const char* newPath, unsigned short* newCrc) {
    path = newPath;
    crc = newCrc;
}

void CQuorvanStorage::TellCannotRead(const char* why, ESaveRead found) {
    if (!m_bCannotRead) m_eCannotRead = found;
    m_bCannotRead = true;
    if (m_bToldCannotRead) return;
    m_bToldCannotRead = true;
    std::fprintf(stderr,
                 "records: %s: cannot be read (%s); the game runs without its records and saves nothing over it "
                 "in this run\n",
                 path.GetDataConst(), why);
}

int CQuorvanStorage::Open() {
    if (file != nullptr) return 1;
    // Once unreadable in a run, always: a record read as missing must never be saved over.
    if (m_bCannotRead) return 0;
    // A whole new file waiting for the name holds the records: nothing is read or saved without it.
    if (m_bNewFileWaits && !PutWaitingFileInPlace()) return 0;
    file = CreateRecordFile();
    if (file == nullptr) return 0;
    if (!file->OpenMultiRecordFile(path.GetDataConst(), crc)) {
        delete file;
        file = nullptr;
        return 0;
    }
    const TRecordFileReport& report = file->report;
    if (!report.keptAtOpen.empty()) {
        std::fprintf(stderr, "records: %s: %s; it is kept as %s, and the game goes on without its records\n",
                     path.GetDataConst(), report.problem.c_str(), report.keptAtOpen.c_str());
        NoteFileDamage(report.problem, 0, report.keptAtOpen);
        // Moved before this run wrote anything: that is the file as the run found it.
        if (!m_bFoundTaken) {
            m_bFoundTaken = true;
            m_FoundKeptAs = report.keptAtOpen;
        }
    }
    if (report.state != ERecordFileState::kCannotRead && !m_bFoundTaken && !HoldFileAsFound()) {
        file->CloseWithoutSaving();
        delete file;
        file = nullptr;
        return 0;
    }
    if (report.state == ERecordFileState::kCannotRead) {
        TellCannotRead(report.problem.c_str(), report.noMemory ? ESaveRead::kNoMemory : ESaveRead::kCannotRead);
        file->CloseWithoutSaving();
        delete file;
        file = nullptr;
        return 0;
    }
    // A damaged file is replaced at this close by what could be read of it, once kept aside.
    if (report.state == ERecordFileState::kDamaged) {
        file->SaveAtClose();
        NoteFileDamage(report.problem, report.recordsDropped, report.keptAtOpen);
    }
    return 1;
}

bool CQuorvanStorage::HoldFileAsFound() {
    m_bFoundTaken = true;
    const std::unique_ptr<IFile> disk(file->CreateDiskFile());
    if (!disk) return true;  // no disk files: nothing was found, and nothing will be saved
    auto unreadable = [this](const std::string& why, ESaveRead found = ESaveRead::kCannotRead) {
        TellCannotRead(why.c_str(), found);
        std::vector<unsigned char>().swap(m_Found);
        return false;
    };
    errno = 0;
    if (!disk->Open(m_pGame, path.GetDataConst(), FileMode::Read)) {
        const int error = errno;
        std::string reason;
        const ESaveRead found = WhyNotRead(path.GetDataConst(), reason, error);
        return found == ESaveRead::kMissing ? true : unreadable(reason, found);
    }
    errno = 0;
    const int size = disk->GetSize();
    if (size < 0) return unreadable("its size cannot be told (" + ReadFailure(path.GetDataConst(), errno) + ")");
    try {
        m_Found.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        // The file as found could not be held: a record refused later could not be kept as it was.
        return unreadable(std::strerror(ENOMEM), ESaveRead::kNoMemory);
    }
    errno = 0;
    if (size > 0 && disk->ReadData(m_Found.data(), size) != size)
        return unreadable("a read error (" + ReadFailure(path.GetDataConst(), errno) + ")");
    m_bFoundThere = true;
    return true;
}

std::string CQuorvanStorage::KeepFileAsFound(std::string& error) {
    if (!m_FoundKeptAs.empty()) return m_FoundKeptAs;
    if (!m_bFoundThere) {
        error = "the file as this run found it is not held";
        return {};
    }
    std::string kept, reason;
    if (!KeepCopyAside(path.GetDataConst(), m_Found, kept, reason)) {
        error = "the file as this run found it could not be kept" + AsideFailure(kept, reason);
        return {};
    }
    m_FoundKeptAs = kept;
    // Kept on the disk now: the copy in memory is no longer needed.
    std::vector<unsigned char>().swap(m_Found);
    return kept;
}

int CQuorvanStorage::CloseAndTell(const char* what, TSaveError* error) {
    if (error != nullptr) *error = {};
    if (file == nullptr) return 1;
    const std::string problem = file->report.problem;
    const int dropped = file->report.recordsDropped;
    const bool saving = file->recordSet != nullptr && file->recordSet->open && file->recordSet->modified;
    const int saved = file->CloseMultiRecordFile(crc);
    const TRecordFileReport& report = file->report;
    if (!report.keptAs.empty()) {
        std::fprintf(stderr,
                     "records: %s was damaged (%s); it is kept as %s, and the game goes on with the records that "
                     "could be read whole (%d could not)\n",
                     path.GetDataConst(), problem.c_str(), report.keptAs.c_str(), dropped);
        NoteFileDamage(problem, dropped, report.keptAs);
        if (!m_bWritten && m_FoundKeptAs.empty()) m_FoundKeptAs = report.keptAs;
    }
    if (saving && saved) m_bWritten = true;
    if (!saved) {
        TellOnce(m_ToldSaveFailure, path,
                 std::string(what != nullptr ? what : "the file") + " could not be saved: " + report.saveError.why +
                     "; " + (report.onDisk.empty() ? "the file on the disk is the one from before" : report.onDisk));
        if (error != nullptr) *error = report.saveError;
    }
    if (report.newFileWaits) m_bNewFileWaits = true;
    // A read that failed during the operation makes the file unreadable for the rest of the run.
    if (report.state == ERecordFileState::kCannotRead)
        TellCannotRead(report.problem.c_str(), report.noMemory ? ESaveRead::kNoMemory : ESaveRead::kCannotRead);
    delete file;
    file = nullptr;
    return saved;
}

int CQuorvanStorage::Close() { return CloseAndTell(nullptr); }

IMemFile* CQuorvanStorage::ReadRecord(int id) {
    // What the player did in this run stands, whether or not the disk holds it yet.
    if (const auto pending = m_Pending.find(id); pending != m_Pending.end()) {
        if (pending->second.deleted) return nullptr;
        return CopyIntoMemoryFile(pending->second.bytes);
    }
    if (!Open()) return nullptr;
    IMemFile* record = file->ReadRecord(id);
    (void)Close();  // saves only a damaged file's readable records
    return record;
}

int CQuorvanStorage::WriteRecord(int id, IFile* source, CommonString name) {
    const std::string label =
        "record " + std::string(name.GetDataConst() ? name.GetDataConst() : "") + " (id " + std::to_string(id) + ")";
    // A record that could never be written is refused now; it is not kept for a later save.
    auto refused = [&](const char* why) {
        m_LastSaveError = SaveFailure(ESaveOutcome::kFailed, label + " was refused (" + why + ")");
        std::fprintf(stderr, "records: %s: %s\n", path.GetDataConst(), m_LastSaveError.why.c_str());
        return 0;
    };
    if (source == nullptr) return refused("no bytes were given");
    if (name.Length() > kMaxRecordNameLength) return refused("a name too long for the file");
    TPendingRecord record;
    record.name = name;
    const int size = source->GetCurPos();
    if (size < 0 || !source->Seek(0, FileSeek::Start)) return refused("a short source");
    record.bytes.assign(static_cast<std::size_t>(size), 0);
    if (size > 0 && source->ReadData(record.bytes.data(), size) != size) return refused("a short source");
    m_Pending[id] = std::move(record);
    (void)SavePendingAs(label);
    return m_Pending.count(id) == 0 ? 1 : 0;
}

void CQuorvanStorage::DeleteRecord(int id) {
    std::string label;
    CommonString name;
    if (const auto pending = m_Pending.find(id); pending != m_Pending.end()) {
        name = pending->second.name;
        label = "record " + std::string(name.GetDataConst() != nullptr ? name.GetDataConst() : "") + " (id " +
                std::to_string(id) + ")";
    } else {
        // Nothing pending under the id: a deletion has something to do only when the file holds it.
        if (!Open()) {
            if (m_bCannotRead)
                std::fprintf(stderr,
                             "records: %s: record id %d was not deleted: the file could not be read in this run\n",
                             path.GetDataConst(), id);
            return;
        }
        if (file->IsRecordEmpty(id)) {
            (void)Close();
            return;
        }
        label = RecordLabel(file, id);
        name = file->GetRecordName(id);
    }
    TPendingRecord deletion;
    deletion.name = name;
    deletion.deleted = true;
    m_Pending[id] = std::move(deletion);
    (void)SavePendingAs("the deletion of " + label);
}

int CQuorvanStorage::IsRecordEmpty(int id) {
    if (const auto pending = m_Pending.find(id); pending != m_Pending.end()) return pending->second.deleted ? 1 : 0;
    if (!Open()) return 1;
    const int empty = file->IsRecordEmpty(id);
    (void)Close();
    return empty;
}

CommonString CQuorvanStorage::GetRecordName(int id) {
    if (const auto pending = m_Pending.find(id); pending != m_Pending.end())
        return pending->second.deleted ? CommonString("EMPTY") : pending->second.name;
    if (!Open()) return CommonString("...");
    CommonString name = file->GetRecordName(id);
    (void)Close();
    return name;
}

int CQuorvanStorage::DropDamagedRecord(int id, const char* why) {
    const char* reason = why != nullptr ? why : "damaged";
    if (const auto pending = m_Pending.find(id); pending != m_Pending.end()) {
        // Bytes this run gave and never got onto the disk: the disk's own record is not the one
        // refused, and stays as it is.
        const std::string name = pending->second.name.GetDataConst() ? pending->second.name.GetDataConst() : "";
        const bool deletion = pending->second.deleted;
        m_Pending.erase(pending);
        if (deletion) return 0;
        std::fprintf(stderr,
                     "records: %s: record %s (id %d), kept in memory and not yet saved, was refused (%s) and "
                     "dropped; the file on the disk is left as it is\n",
                     path.GetDataConst(), name.c_str(), id, reason);
        m_Damage.push_back({name, 0, reason, std::string()});
        return 1;
    }
    if (!Open()) return 0;
    const std::string label = RecordLabel(file, id);
    const std::string recordName = file->GetRecordName(id).GetDataConst() ? file->GetRecordName(id).GetDataConst() : "";
    if (file->IsRecordEmpty(id)) {
        (void)Close();
        return 0;
    }
    // The file as the player had it goes aside first, the refused record still in it. Before this
    // run wrote anything that is the file on the disk, moved aside at this save; after, it is the
    // copy held since the first open. Bytes this run wrote are only in the file as it stands.
    // With no file found at start, or when no copy of it can be made, the file as it stands is
    // the best there is.
    std::string keptFound, error;
    const bool foundOne = m_bFoundThere || !m_FoundKeptAs.empty();
    bool keepStanding = !m_bWritten || m_WrittenIds.count(id) > 0 || !foundOne;
    if (m_bWritten && foundOne) {
        keptFound = KeepFileAsFound(error);
        if (keptFound.empty()) {
            std::fprintf(stderr, "records: %s: %s\n", path.GetDataConst(), error.c_str());
            keepStanding = true;
        }
    }
    if (file->recordSet != nullptr) file->recordSet->keepAsideAtSave = keepStanding;
    file->DeleteRecord(id);
    const int saved = file->CloseMultiRecordFile(crc);
    const std::string keptStanding = file->report.keptAs;
    if (!saved) error = file->report.saveError.why;
    delete file;
    file = nullptr;
    if (!keptStanding.empty() && !m_bWritten && m_FoundKeptAs.empty()) {
        m_FoundKeptAs = keptStanding;
        keptFound = keptStanding;
    }
    if (saved) m_bWritten = true;
    if (!saved) {
        std::fprintf(stderr, "records: %s: %s was refused (%s), and it stays: %s\n", path.GetDataConst(), label.c_str(),
                     reason, error.c_str());
        m_Damage.push_back({recordName, 0, reason, std::string()});
        return 0;
    }
    std::string kept;
    if (!keptFound.empty()) kept = "the file as this run found it is kept as " + keptFound;
    if (!keptStanding.empty() && keptStanding != keptFound)
        kept += (kept.empty() ? "" : ", ") + std::string("the file as it stood is kept as ") + keptStanding;
    std::fprintf(stderr, "records: %s: %s was refused (%s); %s, and the record dropped\n", path.GetDataConst(),
                 label.c_str(), reason, kept.c_str());
    m_Damage.push_back({recordName, 0, reason, !keptFound.empty() ? keptFound : keptStanding});
    return 1;
}

CQuorvanStorage::EWaiting CQuorvanStorage::AdoptWaitingFile(TSaveError& why) {
    const std::string target = path.GetDataConst() != nullptr ? path.GetDataConst() : "";
    const std::string temp = target + "2";
    std::error_code error;
    if (std::filesystem::symlink_status(temp, error).type() != std::filesystem::file_type::regular)
        return EWaiting::kNone;
    // A removal is told as done only when it was.
    auto removed = [&](EWaiting done) {
        if (std::remove(temp.c_str()) == 0) return done;
        const int code = errno;
        why = SaveFailureOfErrno(code, std::strerror(code));
        return EWaiting::kRemoveFailed;
    };
    if (std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found) {
        // The rename never happened: the file under the name holds the last save that finished.
        return removed(EWaiting::kRemovedBesideFile);
    }
    // The only moment a complete new file waits with nothing under the name is after a damaged
    // file was kept aside: a temporary file that reads whole is that file.
    CQuorvanMultiRecordFile check(m_pGame);
    const bool opened = check.OpenMultiRecordFile(temp.c_str(), nullptr) != 0;
    const bool whole = opened && check.report.state == ERecordFileState::kWhole;
    // No memory to look at it tells nothing of it: it may be the only whole copy, and it waits.
    const bool noMemory = !opened || check.report.noMemory;
    check.CloseWithoutSaving();
    if (noMemory) {
        why = SaveFailure(ESaveOutcome::kNoMemory, "there was no memory to read it");
        return EWaiting::kStillWaiting;
    }
    if (!whole) return removed(EWaiting::kRemovedNotWhole);
    // It stays when it cannot take the name: it is the only whole copy of the records.
    return ReplaceFileDurably(temp.c_str(), target.c_str(), why, true) ? EWaiting::kAdopted : EWaiting::kStillWaiting;
}

bool CQuorvanStorage::PutWaitingFileInPlace() {
    TSaveError why;
    const EWaiting waiting = AdoptWaitingFile(why);
    if (waiting == EWaiting::kStillWaiting) {
        if (!m_bToldWaiting)
            std::fprintf(stderr,
                         "records: %s: the new file that holds the records waits as %s2 and could not take the name "
                         "(%s); it is tried again at every save and at the next start, and nothing is written over "
                         "it\n",
                         path.GetDataConst(), path.GetDataConst(), why.why.c_str());
        m_bToldWaiting = true;
        m_WaitingError = why;
        return false;
    }
    m_bNewFileWaits = false;
    m_bToldWaiting = false;
    m_WaitingError = {};
    if (waiting == EWaiting::kAdopted)
        std::fprintf(stderr, "records: %s: the new file that waited as %s2 took the file's place\n",
                     path.GetDataConst(), path.GetDataConst());
    return true;
}

void CQuorvanStorage::RecoverAtStart() {
    try {
        RecoverFilesAtStart();
    } catch (const std::bad_alloc&) {
        // Whatever the start had looked at, nothing of it is known whole: the file stays as it is.
        if (file != nullptr) file->CloseWithoutSaving();
        delete file;
        file = nullptr;
        TellCannotRead(std::strerror(ENOMEM), ESaveRead::kNoMemory);
    }
}

void CQuorvanStorage::RecoverFilesAtStart() {
    const std::string target = path.GetDataConst() != nullptr ? path.GetDataConst() : "";
    const std::string temp = target + "2";
    TSaveError why;
    const EWaiting waiting = AdoptWaitingFile(why);
    switch (waiting) {
        case EWaiting::kNone:
            break;
        case EWaiting::kAdopted:
            std::fprintf(stderr, "records: %s: an interrupted save left %s whole; it takes the file's place\n",
                         target.c_str(), temp.c_str());
            break;
        case EWaiting::kStillWaiting:
            m_bNewFileWaits = true;
            (void)PutWaitingFileInPlace();  // tells why it waits
            break;
        case EWaiting::kRemovedBesideFile:
        case EWaiting::kRemovedNotWhole:
            std::fprintf(stderr, "records: %s: %s, left by an interrupted save, was removed%s\n", target.c_str(),
                         temp.c_str(),
                         waiting == EWaiting::kRemovedBesideFile ? "; the file holds the last save that finished" : "");
            break;
        case EWaiting::kRemoveFailed:
            // Left where it is: a save writes its temporary file anew, and the next start meets it again.
            std::fprintf(stderr,
                         "records: %s: %s, left by an interrupted save, could not be removed (%s); it is left there "
                         "and nothing of it is read\n",
                         target.c_str(), temp.c_str(), why.why.c_str());
            break;
    }
    if (Open()) (void)Close();
}

int CQuorvanStorage::SavePending() {
    if (m_Pending.empty()) {
        m_LastSaveError = {};
        return 1;
    }
    (void)SavePendingAs("the records kept for a later save (" + OtherPendingNames(-1) + ")");
    return m_Pending.empty() ? 1 : 0;
}

std::vector<int> CQuorvanStorage::PendingRecordIds() const {
    std::vector<int> ids;
    for (const auto& [id, record] : m_Pending) ids.push_back(id);
    return ids;
}

std::string CQuorvanStorage::OtherPendingNames(int id) const {
    std::string names;
    for (const auto& [pendingId, record] : m_Pending) {
        if (pendingId == id) continue;
        const char* name = record.name.GetDataConst();
        names += (names.empty() ? "" : ", ") + std::string(record.deleted ? "" : "record ") +
                 (name != nullptr ? name : "") + (record.deleted ? " deleted" : "");
    }
    return names;
}

TSaveError CQuorvanStorage::OpenFailure() const {
    if (m_bCannotRead)
        return SaveFailure(NotReadOutcome(m_eCannotRead), m_eCannotRead == ESaveRead::kNoMemory
                                                               ? "there was no memory to read the file in this run, "
                                                                 "and it is not written over"
                                                               : "the file could not be read in this run, and is "
                                                                 "not written over");
    if (m_bNewFileWaits)
        return SaveFailure(m_WaitingError.outcome,
                           "the new file that holds the records could not be put in place yet (" + m_WaitingError.why +
                               ")");
    return SaveFailure(ESaveOutcome::kFailed, "the file could not be opened (no file object could be made)");
}

int CQuorvanStorage::SavePendingAs(const std::string& what) {
    auto keptFor = [&] {
        TellOnce(m_ToldWaiting, path,
                 "not on the disk yet, kept in memory and tried again at every save: " + OtherPendingNames(-1));
        m_bToldPending = true;
    };
    if (file == nullptr && !Open()) {
        m_LastSaveError = OpenFailure();
        TellOnce(m_ToldSaveFailure, path, what + " was not saved: " + m_LastSaveError.why);
        keptFor();
        return 0;
    }
    std::vector<int> applied;
    std::string refused;
    for (const auto& [id, record] : m_Pending) {
        if (record.deleted) {
            file->DeleteRecord(id);
            applied.push_back(id);
            continue;
        }
        IMemFile* copy = CopyIntoMemoryFile(record.bytes);
        const bool taken = copy != nullptr && copy->Seek(static_cast<long>(record.bytes.size()), FileSeek::Start) &&
                           file->WriteRecord(id, copy, record.name) == 1;
        if (copy != nullptr) {
            (void)copy->Close();
            delete copy;
        }
        if (taken)
            applied.push_back(id);
        else
            refused += (refused.empty() ? "" : ", ") + std::string(record.name.GetDataConst() ? record.name.GetDataConst() : "");
    }
    TSaveError error;
    if (!CloseAndTell(what.c_str(), &error)) {
        m_LastSaveError = error;
        keptFor();
        return 0;
    }
    for (const int id : applied) {
        if (!m_Pending[id].deleted) m_WrittenIds.insert(id);
        m_Pending.erase(id);
    }
    if (m_Pending.empty()) {
        // Records whose failure was told are told when they reach the disk.
        if (m_bToldPending)
            std::fprintf(stderr, "records: %s: saved again, with every record kept for a later save\n",
                         path.GetDataConst());
        m_bToldPending = false;
        m_ToldSaveFailure.Clear();
        m_ToldWaiting.Clear();
        m_LastSaveError = {};
        return 1;
    }
    // What the file could not take (a full file, or no memory) waits for room: a player removed
    // frees theirs.
    m_LastSaveError = SaveFailure(ESaveOutcome::kFailed, "the file could not take " + refused + " (a full file of " +
                                                             std::to_string(kMaxRecords) + " records, or no memory)");
    TellOnce(m_ToldSaveFailure, path, m_LastSaveError.why);
    keptFor();
    return 0;
}

void CQuorvanStorage::NoteFileDamage(const std::string& problem, int unreadable, const std::string& keptAs) {
    if (m_nFileDamage < 0) {
        m_nFileDamage = static_cast<int>(m_Damage.size());
        m_Damage.push_back({std::string(), unreadable, problem, keptAs});
        return;
    }
    TRecordDamage& damage = m_Damage[static_cast<std::size_t>(m_nFileDamage)];
    if (damage.keptAs.empty()) damage.keptAs = keptAs;
    if (unreadable > damage.unreadable) damage.unreadable = unreadable;
}
