// The whole-file load and save of "global.opt".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "GrowingFile.h"
#include "app/BasicApplicationData.h"
#include "app/GameBase.h"
#include "core/Fingerprint.h"
#include "core/HeldValues.h"
#include "core/MemFile.h"
#include "core/SaveFolder.h"

namespace {

constexpr const char* kAppDataFileName = "global.opt";
// A damaged player-data file is kept as "global.opt.damaged.N" (KeepDamagedFileAside) before the
// first save takes its name.

// Deletes a memory file from the game's factory, closing it first.
struct TMemFileCloser {
    void operator()(CMemoryFile* file) const {
        file->Close();
        delete file;
    }
};
using TMemFilePtr = std::unique_ptr<CMemoryFile, TMemFileCloser>;

// Gives the memory file a copy of the bytes as its buffer, the cursor at its start; false when
// memory runs out.
bool AttachCopy(CMemoryFile& file, std::span<const std::uint8_t> bytes) {
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (copy == nullptr) return false;
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    file.Attach(copy, static_cast<int>(bytes.size()));
    return true;
}

// Why a file that did not open or arrive whole failed: absent, there but not readable, or no
// memory to read it; error is the errno of the call that failed.
EAppDataLoad ClassifyFailedOpen(const char* path, std::string& reason, int error) {
    switch (WhyNotRead(path, reason, error)) {
        case ESaveRead::kMissing:
            return kAppDataMissing;
        case ESaveRead::kNoMemory:
            return kAppDataNoMemory;
        default:
            return kAppDataCannotRead;
    }
}

void TellCannotRead(const CommonString& path, const std::string& reason) {
    std::fprintf(stderr,
                 "appdata: %s: cannot be read (%s); the game runs on the defaults and saves nothing over it "
                 "in this run\n",
                 path.GetData(), reason.c_str());
}

// A file that is there and was not read is told; a missing one is a first start.
void TellIfNotRead(EAppDataLoad load, const CommonString& path, const std::string& reason) {
    if (load == kAppDataCannotRead || load == kAppDataNoMemory) TellCannotRead(path, reason);
}

}  // namespace

CommonString CBasicApplicationData::FilePath(CGameBase* game) {
    return game->GetSaveDirectory() + CommonString(kAppDataFileName);
}

int CBasicApplicationData::ReadAppData(CGameBase* game) {
    // Until the file has been looked at, nothing may be saved over it.
    m_eLastLoad = kAppDataNotRead;
    if (game == nullptr) return 0;
    if (GetSerializeMethod() == 1) return ReadAppData_Method2(game);
    std::unique_ptr<IFile> file(game->CreateFileObject());
    if (!file) return 0;
    const CommonString path = FilePath(game);
    // No file yet is a first start, not an error worth a message.
    errno = 0;
    if (!file->Open(game, path.GetData(), FileMode::Read)) {
        const int error = errno;
        std::string reason;
        m_eLastLoad = ClassifyFailedOpen(path.GetData(), reason, error);
        TellIfNotRead(m_eLastLoad, path, reason);
        return 0;
    }
    file->Seek(0, FileSeek::Start);
    const ESaveRead found = DecodeSaved([&] { return ReadAppData(file.get()) != 0; });
    file->Close();
    m_eLastLoad = found == ESaveRead::kRead ? kAppDataLoaded : found == ESaveRead::kNoMemory ? kAppDataNoMemory : kAppDataDamaged;
    if (m_eLastLoad == kAppDataNoMemory) TellCannotRead(path, std::strerror(ENOMEM));
    return found == ESaveRead::kRead ? 1 : 0;
}

int CBasicApplicationData::WriteAppData(CGameBase* game) {
    if (game == nullptr) return 0;
    if (GetSerializeMethod() == 1) return WriteAppData_Method2(game);
    return WriteWholeFile(game, false);
}

int CBasicApplicationData::SetAsideAppDataFile(CGameBase* game) {
    if (game == nullptr) return 0;
    const CommonString path = FilePath(game);
    // Why the file is kept: its bytes did not decode, or values in it were read as others.
    const bool held = m_eLastLoad == kAppDataHeldValues;
    const char* why = held ? "held values past what the game writes" : "was damaged";
    const char* whyShort = held ? ": held values past what the game writes" : ": damaged";
    std::string kept, reason;
    ESaveOutcome outcome = ESaveOutcome::kFailed;
    if (KeepDamagedFileAside(path.GetData(), kept, reason, &outcome)) {
        std::fprintf(stderr, "appdata: %s %s; it is kept as %s\n", path.GetData(), why, kept.c_str());
        m_KeptAside = kept;
        m_LastSaveError = {};
        return 1;
    }
    m_LastSaveError = SaveFailure(outcome, "the damaged file could not be kept aside" + AsideFailure(kept, reason));
    if (kept.empty())
        std::fprintf(stderr, "appdata: %s%s, and no free name was found to keep it; nothing is saved over it\n",
                     path.GetData(), whyShort);
    else
        std::fprintf(stderr, "appdata: %s%s, and it could not be kept as %s (%s); nothing is saved over it\n",
                     path.GetData(), whyShort, kept.c_str(), reason.c_str());
    return 0;
}

int CBasicApplicationData::ReadAppData_Method2(CGameBase* game) {
    m_eLastLoad = kAppDataNotRead;
    TMemFilePtr file(game->CreateMemoryFileObject());
    if (!file) return 0;
    const CommonString path = FilePath(game);
    errno = 0;
    if (!file->OpenOnDisk(game, path.GetData(), FileMode::Read)) {
        const int error = errno;
        std::string reason;
        m_eLastLoad = ClassifyFailedOpen(path.GetData(), reason, error);
        TellIfNotRead(m_eLastLoad, path, reason);
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(file->GetBuffer());
    const std::span<const std::uint8_t> whole(bytes, static_cast<std::size_t>(file->GetSize()));
    m_uOnDisk = Fingerprint(whole);
    m_bOnDiskKnown = true;
    const int ok = ReadAppDataFromBytes(whole, path.GetData());
    if (m_eLastDecode == ESaveRead::kNoMemory) {
        m_eLastLoad = kAppDataNoMemory;
        TellCannotRead(path, std::strerror(ENOMEM));
        return 0;
    }
    m_eLastLoad = !ok ? kAppDataDamaged : m_LastReadCorrections.empty() ? kAppDataLoaded : kAppDataHeldValues;
    return ok;
}

int CBasicApplicationData::WriteAppData_Method2(CGameBase* game) { return WriteWholeFile(game, true); }

int CBasicApplicationData::ReadAppDataFromBytes(std::span<const std::uint8_t> bytes, const char* name) {
    // A private copy: the serializer reads through a memory file, which owns its buffer.
    CMemoryFile file;
    m_LastReadCorrections.clear();
    (void)TakeHeldCorrections();  // what an earlier reader left is not this file's
    std::string corrections;
    m_eLastDecode = DecodeSaved([&] {
        if (!AttachCopy(file, bytes)) return false;
        const bool decoded = Serialize(&file, false) != 0;
        corrections = TakeHeldCorrections();
        return decoded;
    });
    if (m_eLastDecode == ESaveRead::kNoMemory) {
        (void)TakeHeldCorrections();
        return 0;
    }
    const int ok = m_eLastDecode == ESaveRead::kRead ? 1 : 0;
    if (!ok) {
        std::fprintf(stderr, "appdata: %s: damaged near byte %d of %zu\n", name ? name : "", file.GetCurPos(),
                     bytes.size());
        return ok;
    }
    if (!corrections.empty())
        std::fprintf(stderr,
                     "appdata: %s: values past what the game writes were read as the nearest it writes (%s); the "
                     "file is kept as it is before anything is saved over it\n",
                     name ? name : "", corrections.c_str());
    m_LastReadCorrections = std::move(corrections);
    return ok;
}

int CBasicApplicationData::SaveFailed(CGameBase* game, TSaveError error) {
    if (error.why.empty()) error.why = "an unknown failure";
    // Every retry of a save that keeps failing alike is not a new fault: told once, until a save
    // goes through or the reason changes.
    if (m_ToldSaveFailure.IsNews(error.why))
        std::fprintf(stderr, "appdata: %s: could not be saved: %s\n", FilePath(game).GetData(), error.why.c_str());
    m_LastSaveError = SaveFailure(error.outcome, error.why);
    return 0;
}

int CBasicApplicationData::WriteWholeFile(CGameBase* game, bool method2) {
    const CommonString path = FilePath(game);
    m_LastSaveError = {};
    CGrowingFile buffer;
    const int serialised = method2 ? Serialize(&buffer, true) : WriteAppData(static_cast<IFile*>(&buffer));
    // Nothing reaches the disk unless the whole file was made: the previous save stays.
    // The buffer grows as it needs: only memory running out stops it.
    if (!serialised)
        return SaveFailed(
            game, SaveFailure(ESaveOutcome::kNoMemory, "the player data could not be put into bytes (no memory)"));

    TMemFilePtr file(game->CreateMemoryFileObject());
    if (!file) return SaveFailed(game, SaveFailure(ESaveOutcome::kNoMemory, "no memory for it"));
    const std::vector<std::uint8_t>& bytes = buffer.Bytes();
    if (!AttachCopy(*file, bytes)) return SaveFailed(game, SaveFailure(ESaveOutcome::kNoMemory, "no memory for it"));
    // The flush writes from the start of the buffer up to the cursor.
    file->Seek(static_cast<long>(bytes.size()), FileSeek::Start);
    if (!file->FlushDataToFile(game, path.GetData())) return SaveFailed(game, file->FlushError());
    m_ToldSaveFailure.Clear();
    m_uOnDisk = Fingerprint(bytes);
    m_bOnDiskKnown = true;
    return 1;
}

bool CBasicApplicationData::FingerprintOnDisk(std::uint64_t& fingerprint) const {
    fingerprint = m_uOnDisk;
    return m_bOnDiskKnown;
}

bool CBasicApplicationData::FingerprintToSave(std::uint64_t& fingerprint) {
    CGrowingFile buffer;
    const int made = GetSerializeMethod() == 1 ? Serialize(&buffer, true) : WriteAppData(static_cast<IFile*>(&buffer));
    if (!made) return false;
    fingerprint = Fingerprint(buffer.Bytes());
    return true;
}
