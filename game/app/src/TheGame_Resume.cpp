// The game in progress kept across runs: one record per profile and arena round or yard in
// "saveresume.dat". The game object writes and checks the record header; the gameplay and yard
// screens write and read the body behind it.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/BasicApplicationData.h"
#include "core/MemFile.h"
#include "core/QuorvanStorage.h"
#include "game/app/TheGame.h"
#include "game/farm/FarmManager.h"
#include "game/farm/FarmWindow.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ArenaManager.h"
#include "game/progress/ResumeRecord.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/RecordReading.h"

namespace {

// The record files the storage hands out, closed and deleted with their owner.
struct TRecordCloser {
    void operator()(IMemFile* file) const {
        (void)file->Close();
        delete file;
    }
};
using TRecordPtr = std::unique_ptr<IMemFile, TRecordCloser>;

// The arenas whose records a removed profile leaves behind.
constexpr int kResumableArenas = 3;

// The current profile's record of that arena; null when there is none or the arena is unknown.
TRecordPtr ReadCurrentArenaRecord(CTheGame& game, const CommonString& arenaName) {
    const CApplicationData* data = game.GetAppData();
    if (data == nullptr || game.m_pSaveResumeStorage == nullptr) return nullptr;
    const int id = game.SR_GetRecordId_OfArena(data->m_nCurrentProfile, arenaName);
    if (id < 0) return nullptr;
    // A round that ended is over, though its record waits for the player data's save to go.
    for (const int over : game.m_RecordsToDeleteAfterSave)
        if (over == id) return nullptr;
    return TRecordPtr(game.m_pSaveResumeStorage->ReadRecord(id));
}

}  // namespace

int CTheGame::SaveResume() { return SR_SaveResume(); }

bool CTheGame::OpenScreenKeepsNothing() const {
    // Only a round that really runs is kept: not the tutorial, not one before its first update,
    // not one that is over.
    if (m_pGameplayScreen != nullptr)
        return m_pGameplayScreen->m_bTutorial || !m_pGameplayScreen->m_bRoundStarted || m_pGameplayScreen->m_bGameOver;
    return m_pFarmWindow == nullptr;
}

int CTheGame::OpenRecordId(int& kind, CommonString& name) {
    if (OpenScreenKeepsNothing()) return -1;
    kind = m_pGameplayScreen != nullptr ? kResumeKindArena : kResumeKindYard;
    const TUserProfile* profile = GetCurrentProfile();
    if (profile == nullptr || m_pSaveResumeStorage == nullptr) return -1;
    name = kind == kResumeKindArena ? profile->m_CurrentArena : profile->m_CurrentYard;
    return kind == kResumeKindArena ? SR_GetRecordId_OfArena(GetAppData()->m_nCurrentProfile, name)
                                    : SR_GetRecordId_OfYard(GetAppData()->m_nCurrentProfile, name);
}

int CTheGame::SR_SaveResume() {
    if (OpenScreenKeepsNothing()) return 1;
    // The exit's saves are made and the folder may be another copy's now: nothing is written.
    if (SavesClosed()) return 0;
    int kind = kResumeKindNone;
    CommonString name;
    const int id = OpenRecordId(kind, name);
    // No player, no storage, or an arena or yard the tables do not know: no record; the previous
    // one stays.
    if (id < 0) return 0;
    const CommonString recordName = kind == kResumeKindArena ? ArenaResumeRecordName(name) : YardResumeRecordName(name);

    // A record that could not even be made never reaches the storage: it is a failed save of its
    // subject like one the disk refused (what the disk holds is the record from before), told by
    // what happened, and made again while its screen is open.
    auto failed = [&](ESaveOutcome outcome, const std::string& why) {
        const std::string line = std::string(m_pSaveResumeStorage->Path().GetDataConst()) + ": record " +
                                 recordName.GetDataConst() + " (id " + std::to_string(id) +
                                 ") could not be saved: " + why;
        if (m_ToldRecordNotMade.IsNews(line)) std::fprintf(stderr, "resume: %s\n", line.c_str());
        m_RecordsNotMade[id] = SaveFailure(outcome, line);
        NoteRecordSaves();
        return 0;
    };
    TRecordPtr record(CreateMemoryFileObject());
    if (!record || !record->Create(kResumeRecordCapacity)) return failed(ESaveOutcome::kNoMemory, "no memory for it");
    // A header or body that does not fit is a record larger than the room a record has.
    const bool made = WriteResumeHeader(record.get(), kind, name) && SR_SaveResume(record.get(), kResumeVersion);
    if (!made && record->WriteRanOutOfRoom())
        return failed(ESaveOutcome::kTooLarge,
                      "it is larger than the " + std::to_string(kResumeRecordCapacity) + " bytes a record may hold");
    if (!made) return failed(ESaveOutcome::kFailed, "its header or body could not be written");
    // The storage's answer is the save's: a record that did not reach the disk is no success
    // (the storage has told why, and keeps it pending).
    // A new round under the id of one that ended is not the one to delete.
    std::erase(m_RecordsToDeleteAfterSave, id);
    m_bRecordSaveTried = true;
    m_RecordsNotMade.erase(id);
    const int saved = m_pSaveResumeStorage->WriteRecord(id, record.get(), recordName);
    // A record the storage refused outright is not kept for a later save: its subject is not saved.
    if (saved == 0) {
        const std::vector<int> pending = m_pSaveResumeStorage->PendingRecordIds();
        if (std::find(pending.begin(), pending.end(), id) == pending.end())
            m_RecordsNotMade[id] = m_pSaveResumeStorage->LastSaveError();
    }
    m_ToldRecordNotMade.Clear();
    NoteRecordSaves();
    return saved != 0 ? 1 : 0;
}

int CTheGame::SR_SaveResume(IFile* file, int version) {
    if (m_pGameplayScreen != nullptr) return m_pGameplayScreen->SaveResume(file, version) ? 1 : 0;
    if (m_pFarmWindow != nullptr) return m_pFarmWindow->SaveResume(file, version) ? 1 : 0;
    return 1;
}

int CTheGame::SR_GetRecordId_OfArena(int profileIndex, const CommonString& arenaName) {
    const TUserProfile* profile = ProfileAt(profileIndex);
    if (profile == nullptr || m_pArenaManager == nullptr) return -1;
    return ArenaResumeRecordId(profile->m_nStorageSlotId, m_pArenaManager->GetIndexOfArena(arenaName));
}

int CTheGame::SR_GetRecordId_OfYard(int profileIndex, const CommonString& yardName) {
    const TUserProfile* profile = ProfileAt(profileIndex);
    if (profile == nullptr || m_pFarmManager == nullptr) return -1;
    return YardResumeRecordId(profile->m_nStorageSlotId, m_pFarmManager->GetYardIndex(yardName));
}

bool CTheGame::SR_IsResumeAvailable_Arena(const CommonString& arenaName) {
    const TRecordPtr record = ReadCurrentArenaRecord(*this, arenaName);
    // A record with no bytes holds no round: nothing to offer, and nothing damaged.
    if (!record || record->GetSize() == 0) return false;
    int kind = kResumeKindNone;
    if (record->ReadInt(&kind) == 4 && kind == kResumeKindArena) return true;
    // The game writes only rounds under an arena's id: anything else there is damage, and the new
    // round the player gets instead would be saved over it.
    RefuseArenaRecord(arenaName, kind == kResumeKindNone ? "its kind is 0, which the game never writes"
                                                         : "it is not a round's record");
    return false;
}

bool CTheGame::SR_LoadResume_Arena(const CommonString& arenaName) {
    const TRecordPtr record = ReadCurrentArenaRecord(*this, arenaName);
    if (!record) return false;
    // Under an arena's id only a round's record resumes anything: any other kind there is damage,
    // and taking it as a success would leave the player with no round at all.
    int kind = kResumeKindNone;
    m_pResumeRefusal = nullptr;
    bool resumed = false;
    if (record->ReadInt(&kind) != 4 || kind != kResumeKindArena)
        m_pResumeRefusal = "it is not a round's record";
    else
        resumed = record->Seek(0, FileSeek::Start) && SR_LoadResume(record.get());
    if (!resumed && m_pResumeRefusal != nullptr) RefuseArenaRecord(arenaName, m_pResumeRefusal);
    return resumed;
}

void CTheGame::RefuseArenaRecord(const CommonString& arenaName, const char* why) {
    // Named and kept aside, then dropped: the new round that starts instead would be saved over it.
    std::fprintf(stderr, "resume: the round kept in record %s cannot be resumed (%s); a new round starts\n",
                 ArenaResumeRecordName(arenaName).GetDataConst(), why);
    const CApplicationData* data = GetAppData();
    const int id = data != nullptr ? SR_GetRecordId_OfArena(data->m_nCurrentProfile, arenaName) : -1;
    if (id >= 0 && m_pSaveResumeStorage != nullptr) (void)m_pSaveResumeStorage->DropDamagedRecord(id, why);
}

bool CTheGame::SR_LoadResume(IFile* record) {
    // The header is read whole and checked before anything of the profile or the screens changes.
    TResumeHeader header;
    m_pResumeRefusal = nullptr;
    auto refused = [this](const char* why) {
        m_pResumeRefusal = why;
        return false;
    };
    if (!ReadResumeHeader(record, header)) return refused("its header is damaged");
    if (header.kind == kResumeKindNone) return refused("its kind is 0, which the game never writes");
    // Yard records are read by the yard screen itself when it opens.
    if (header.kind != kResumeKindArena) return true;
    TUserProfile* profile = GetCurrentProfile();
    if (profile == nullptr || m_pArenaManager == nullptr) return false;
    if (header.version != kResumeVersion) return refused("its version is unknown");
    if (m_pArenaManager->GetIndexOfArena(header.name) < 0) return refused("its arena is unknown");
    profile->m_CurrentArena = header.name;
    if (!RunGamePlaySurvival()) return false;
    if (!m_pGameplayScreen->LoadResume(record, header.version))
        return refused(gameplay::WithValueRefusal("its round body was refused"));
    return m_pGameplayScreen->OnResumedGame() != 0;
}

void CTheGame::SR_DeleteResume(int profileIndex) {
    if (m_pSaveResumeStorage == nullptr) return;
    if (m_pArenaManager != nullptr) {
        for (int i = 0; i < kResumableArenas && i < m_pArenaManager->GetNumArenas(); ++i) {
            const int id = SR_GetRecordId_OfArena(profileIndex, m_pArenaManager->GetArenaAt(i)->id);
            if (id >= 0) m_pSaveResumeStorage->DeleteRecord(id);
            m_RecordsNotMade.erase(id);
        }
    }
    if (m_pFarmManager != nullptr) {
        for (int i = 0; i < m_pFarmManager->GetNumYards(); ++i) {
            const int id = SR_GetRecordId_OfYard(profileIndex, m_pFarmManager->GetYardDef(i)->id);
            if (id >= 0) m_pSaveResumeStorage->DeleteRecord(id);
            m_RecordsNotMade.erase(id);
        }
    }
}

void CTheGame::SR_DeleteResume_Arena(int profileIndex, const CommonString& arenaName) {
    if (m_pSaveResumeStorage == nullptr) return;
    const int id = SR_GetRecordId_OfArena(profileIndex, arenaName);
    if (id < 0) return;
    // A round that ends pays the player (the player data) and gives up its record: what the
    // player gets goes to the disk before what the player gives, so that a kill between the two
    // leaves the coins paid and the round still kept, never neither. While the player data cannot
    // be saved the record stays on the disk; the save that gets the coins there deletes it.
    m_RecordsToDeleteAfterSave.push_back(id);
    // The round is over: a record of it that could not be made is not owed any more.
    m_RecordsNotMade.erase(id);
    (void)SaveAppData();
}

TUserProfile* CTheGame::ProfileAt(int index) const {
    const CApplicationData* data = GetAppData();
    if (data == nullptr || index < 0 || index >= data->m_Profiles.count) return nullptr;
    return data->m_Profiles.data[index];
}
