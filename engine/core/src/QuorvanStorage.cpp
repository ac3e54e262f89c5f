#include "core/QuorvanStorage.h"

#include <cerrno>
#include <cstdio>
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

void CQuorvanStorage::TellCannotRead(const char* why) {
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
        m_bCannotRead = true;
        TellCannotRead(report.problem.c_str());
        file->CloseWithoutSaving();
        delete file;
        file = nullptr;
        return 0;
    }
    // A damaged file is replaced at this close by what could be read of it, once kept aside.
    if (report.state == ERecordFileState::kDamaged) file->SaveAtClose();
    return 1;
}

bool CQuorvanStorage::HoldFileAsFound() {
    m_bFoundTaken = true;
    const std::unique_ptr<IFile> disk(file->CreateDiskFile());
    if (!disk) return true;  // no disk files: nothing was found, and nothing will be saved
    auto unreadable = [this](const std::string& why) {
        m_bCannotRead = true;
        TellCannotRead(why.c_str());
        m_Found.clear();
        return false;
    };
    errno = 0;
    if (!disk->Open(m_pGame, path.GetDataConst(), FileMode::Read)) {
        const int error = errno;
        std::string reason;
        return SaveFileCannotBeRead(path.GetDataConst(), reason, error) ? unreadable(reason) : true;
    }
    errno = 0;
    const int size = disk->GetSize();
    if (size < 0) return unreadable("its size cannot be told (" + ReadFailure(path.GetDataConst(), errno) + ")");
    m_Found.assign(static_cast<std::size_t>(size), 0);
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

int CQuorvanStorage::CloseAndTell(const char* what) {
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
        if (!m_bWritten && m_FoundKeptAs.empty()) m_FoundKeptAs = report.keptAs;
    }
    if (saving && saved) m_bWritten = true;
    if (!saved)
        std::fprintf(stderr, "records: %s: %s could not be saved: %s; %s\n", path.GetDataConst(),
                     what != nullptr ? what : "the file", report.saveError.c_str(),
                     report.onDisk.empty() ? "the file on the disk is the one from before" : report.onDisk.c_str());
    if (report.newFileWaits) m_bNewFileWaits = true;
    // A read that failed during the operation makes the file unreadable for the rest of the run.
    if (report.state == ERecordFileState::kCannotRead) {
        m_bCannotRead = true;
        TellCannotRead(report.problem.c_str());
    }
    delete file;
    file = nullptr;
    return saved;
}

int CQuorvanStorage::Close() { return CloseAndTell(nullptr); }

IMemFile* CQuorvanStorage::ReadRecord(int id) {
    if (!Open()) return nullptr;
    IMemFile* record = file->ReadRecord(id);
    (void)Close();  // saves only a damaged file's readable records
    return record;
}

int CQuorvanStorage::WriteRecord(int id, IFile* source, CommonString name) {
    const std::string label =
        "record " + std::string(name.GetDataConst() ? name.GetDataConst() : "") + " (id " + std::to_string(id) + ")";
    if (!Open()) {
        std::fprintf(stderr, "records: %s: %s was not saved: %s\n", path.GetDataConst(), label.c_str(),
                     m_bCannotRead     ? "the file could not be read in this run, and is not written over"
                     : m_bNewFileWaits ? "the new file that holds the records could not be put in place yet"
                                       : "the file could not be opened (no file object could be made)");
        return 0;
    }
    const int written = file->WriteRecord(id, source, name);
    if (!written) {
        std::fprintf(stderr, "records: %s: %s was refused (a name too long, a full file or a short source)\n",
                     path.GetDataConst(), label.c_str());
        (void)Close();
        return 0;
    }
    const int saved = CloseAndTell(label.c_str());
    if (saved) m_WrittenIds.insert(id);
    return saved;
}

void CQuorvanStorage::DeleteRecord(int id) {
    if (!Open()) {
        if (m_bCannotRead)
            std::fprintf(stderr, "records: %s: record id %d was not deleted: the file could not be read in this run\n",
                         path.GetDataConst(), id);
        return;
    }
    const std::string label = RecordLabel(file, id);
    file->DeleteRecord(id);
    (void)CloseAndTell(("the deletion of " + label).c_str());
}

int CQuorvanStorage::IsRecordEmpty(int id) {
    if (!Open()) return 1;
    const int empty = file->IsRecordEmpty(id);
    (void)Close();
    return empty;
}

CommonString CQuorvanStorage::GetRecordName(int id) {
    if (!Open()) return CommonString("...");
    CommonString name = file->GetRecordName(id);
    (void)Close();
    return name;
}

int CQuorvanStorage::DropDamagedRecord(int id, const char* why) {
    if (!Open()) return 0;
    const std::string label = RecordLabel(file, id);
    const char* reason = why != nullptr ? why : "damaged";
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
    if (!saved) error = file->report.saveError;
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
        return 0;
    }
    std::string kept;
    if (!keptFound.empty()) kept = "the file as this run found it is kept as " + keptFound;
    if (!keptStanding.empty() && keptStanding != keptFound)
        kept += (kept.empty() ? "" : ", ") + std::string("the file as it stood is kept as ") + keptStanding;
    std::fprintf(stderr, "records: %s: %s was refused (%s); %s, and the record dropped\n", path.GetDataConst(),
                 label.c_str(), reason, kept.c_str());
    return 1;
}

CQuorvanStorage::EWaiting CQuorvanStorage::AdoptWaitingFile(std::string& why) {
    const std::string target = path.GetDataConst() != nullptr ? path.GetDataConst() : "";
    const std::string temp = target + "2";
    std::error_code error;
    if (std::filesystem::symlink_status(temp, error).type() != std::filesystem::file_type::regular)
        return EWaiting::kNone;
    if (std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found) {
        // The rename never happened: the file under the name holds the last save that finished.
        std::remove(temp.c_str());
        return EWaiting::kRemovedBesideFile;
    }
    // The only moment a complete new file waits with nothing under the name is after a damaged
    // file was kept aside: a temporary file that reads whole is that file.
    CQuorvanMultiRecordFile check(m_pGame);
    const bool whole =
        check.OpenMultiRecordFile(temp.c_str(), nullptr) && check.report.state == ERecordFileState::kWhole;
    check.CloseWithoutSaving();
    if (!whole) {
        std::remove(temp.c_str());
        return EWaiting::kRemovedNotWhole;
    }
    // It stays when it cannot take the name: it is the only whole copy of the records.
    return ReplaceFileDurably(temp.c_str(), target.c_str(), why, true) ? EWaiting::kAdopted : EWaiting::kStillWaiting;
}

bool CQuorvanStorage::PutWaitingFileInPlace() {
    std::string why;
    const EWaiting waiting = AdoptWaitingFile(why);
    if (waiting == EWaiting::kStillWaiting) {
        if (!m_bToldWaiting)
            std::fprintf(stderr,
                         "records: %s: the new file that holds the records waits as %s2 and could not take the name "
                         "(%s); it is tried again at every save and at the next start, and nothing is written over "
                         "it\n",
                         path.GetDataConst(), path.GetDataConst(), why.c_str());
        m_bToldWaiting = true;
        return false;
    }
    m_bNewFileWaits = false;
    m_bToldWaiting = false;
    if (waiting == EWaiting::kAdopted)
        std::fprintf(stderr, "records: %s: the new file that waited as %s2 took the file's place\n",
                     path.GetDataConst(), path.GetDataConst());
    return true;
}

void CQuorvanStorage::RecoverAtStart() {
    const std::string target = path.GetDataConst() != nullptr ? path.GetDataConst() : "";
    const std::string temp = target + "2";
    std::string why;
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
    }
    if (Open()) (void)Close();
}
