// The profile list of the player data.
#include <new>
#include <string>
#include <vector>

#include "app/GameBase.h"
#include "core/DataFileReader.h"
#include "core/HeldValues.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ProgressHost.h"
#include "game/progress/UserProfile.h"

// Returns the new profile's index, or -1 when the list already holds kMaxUserProfiles, allocation
// fails or the list refuses it. The profile is added before the slot search runs, so the slot id
// Reset gives it is among those counted as used.
int CApplicationData::AddUserProfile() {
    if (m_Profiles.count >= kMaxUserProfiles) return -1;
    auto* profile = new (std::nothrow) TUserProfile();
    if (profile == nullptr) return -1;
    if (!m_Profiles.Add(profile)) {
        delete profile;
        return -1;
    }
    profile->SetGamePtr(m_pGame);
    profile->Reset();
    profile->m_nStorageSlotId = FindUnusedStorageSlotsId();
    if (IProgressHost* host = ProgressHostOf(m_pGame)) profile->m_CurrentYard = host->GetFirstYardName();
    // The first profile added to an empty list becomes the current one.
    if (m_nCurrentProfile < 0) m_nCurrentProfile = 0;
    return m_Profiles.count - 1;
}

// Keeps the current index on the same profile. For example, with current 3, removing 1 gives 2.
// Removing the current profile leaves the index on the one that moves into its place, clamped to
// the last. Removing the only profile leaves -1.
void CApplicationData::RemoveUserProfile(int i) {
    if (i < 0 || i >= m_Profiles.count) return;
    TUserProfile* profile = m_Profiles.data[i];
    m_Profiles.RemoveAt(i);
    delete profile;
    if (i < m_nCurrentProfile) --m_nCurrentProfile;
    if (m_nCurrentProfile >= m_Profiles.count) m_nCurrentProfile = m_Profiles.count - 1;
}

CommonString CApplicationData::GetUserName(int i) const {
    if (i < 0 || i >= m_Profiles.count) return CommonString();
    return m_Profiles.data[i]->GetName();
}

void CApplicationData::SetUserName(int i, const CommonString& name) {
    if (i < 0 || i >= m_Profiles.count) return;
    m_Profiles.data[i]->SetName(name);
}

// Returns the lowest slot, counting from 0, that no profile holds. For example, slots {0, 2} give
// 1. The search always ends because the list is finite.
int CApplicationData::FindUnusedStorageSlotsId() const {
    for (int slot = 0;; ++slot) {
        bool used = false;
        for (int i = 0; i < m_Profiles.count && !used; ++i) used = m_Profiles.data[i]->m_nStorageSlotId == slot;
        if (!used) return slot;
    }
}

void CApplicationData::HoldProfileChoices() {
    // Slots in list order: the first profile keeps a slot two name; one out of range, or taken,
    // is given the lowest free slot (six profiles at most: one is always free).
    bool taken[kMaxUserProfiles] = {};
    // Profiles whose slot is out of range or already taken by an earlier profile are collected in
    // list order. They are then given free slots, lowest first. For example, slots 0, 0, 9 become
    // 0, 1, 2.
    std::vector<TUserProfile*> moved;
    for (int i = 0; i < m_Profiles.count; ++i) {
        TUserProfile* profile = m_Profiles.data[i];
        const int slot = profile->m_nStorageSlotId;
        if (slot >= 0 && slot < kMaxUserProfiles && !taken[slot])
            taken[slot] = true;
        else
            moved.push_back(profile);
    }
    for (TUserProfile* profile : moved) {
        int free = 0;
        while (free < kMaxUserProfiles - 1 && taken[free]) ++free;
        taken[free] = true;
        NoteHeldCorrection("player \"" + CDataFileReader::Shown(profile->GetName().GetDataConst()) +
                           "\": the storage slot " + std::to_string(profile->m_nStorageSlotId) + ", outside 0 .. " +
                           std::to_string(kMaxUserProfiles - 1) + " or another player's, read as " +
                           std::to_string(free));
        profile->m_nStorageSlotId = free;
    }
    // No profile: the index the game writes then (-1) reads as 0, as it always has. Outside a list
    // of profiles it is damage, read as the first.
    if (m_Profiles.count > 0 && (m_nCurrentProfile < 0 || m_nCurrentProfile >= m_Profiles.count))
        NoteHeldCorrection("the current player " + std::to_string(m_nCurrentProfile) + " outside 0 .. " +
                           std::to_string(m_Profiles.count - 1) + ", read as 0");
    // This also turns the -1 of an empty list into 0, with no note.
    if (m_nCurrentProfile < 0 || m_nCurrentProfile >= m_Profiles.count) m_nCurrentProfile = 0;
}

// Returns null for an index outside the list; it does not correct the index, unlike
// CorrectedCurrentProfile.
TUserProfile* CApplicationData::GetCurrentProfile() const {
    if (m_nCurrentProfile < 0 || m_nCurrentProfile >= m_Profiles.count) return nullptr;
    return m_Profiles.data[m_nCurrentProfile];
}

// Returns null only for an empty list. Otherwise an out-of-range index is reset to 0 and kept.
TUserProfile* CApplicationData::CorrectedCurrentProfile() {
    if (m_Profiles.count == 0) return nullptr;
    if (m_nCurrentProfile < 0 || m_nCurrentProfile >= m_Profiles.count) m_nCurrentProfile = 0;
    return m_Profiles.data[m_nCurrentProfile];
}

CApplicationData* AppDataOf(CGameBase* game) {
    // Returns null for a null game or app data that is not a CApplicationData.
    return game != nullptr ? dynamic_cast<CApplicationData*>(game->m_pAppData) : nullptr;
}

TUserProfile* CurrentProfileOf(CGameBase* game) {
    CApplicationData* data = AppDataOf(game);
    return data != nullptr ? data->GetCurrentProfile() : nullptr;
}
