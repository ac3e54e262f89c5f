// The application object's side of the player data: the start-up load, the save, and the sound
// settings kept in the data's settings block.
#include <cstdio>
#include <string>

#include "app/BasicApplicationData.h"
#include "app/GameBase.h"
#include "audio/SoundSystem.h"

bool CGameBase::LoadOrCreateDefaultAppData() {
    if (m_pAppData == nullptr && !CreateApplicationData()) return false;
    if (m_pAppData == nullptr) return false;
    m_pAppData->SetDefaultApplicationData();
    if (m_pAppData->ReadAppData(this)) {
        m_bAppDataCreatedFresh = false;
        m_eAppDataLoad = m_pAppData->LastLoad() == kAppDataHeldValues ? kAppDataHeldValues : kAppDataLoaded;
    } else {
        // Player data that cannot be loaded never stops the start: take the defaults again, since
        // a failed read may have left part of the file in the object.
        m_pAppData->SetDefaultApplicationData();
        m_bAppDataCreatedFresh = true;
        m_eAppDataLoad = m_pAppData->LastLoad();
    }
    m_eAppDataFoundAtStart = m_eAppDataLoad;
    return true;
}

int CGameBase::SaveAppData() {
    m_AppDataSaveError = SaveFailure(ESaveOutcome::kFailed, "there is no player data");
    if (m_pAppData == nullptr) return 0;
    // A file that is there but could not be read may be whole: the player's progress is in it,
    // and the defaults of this run must not take its place. Nor may they take the place of a
    // file no load ever looked at.
    if (m_eAppDataLoad == kAppDataCannotRead || m_eAppDataLoad == kAppDataNotRead ||
        m_eAppDataLoad == kAppDataNoMemory) {
        const bool noMemory = m_eAppDataLoad == kAppDataNoMemory;
        const char* why = noMemory ? "there was no memory to read it at start"
                          : m_eAppDataLoad == kAppDataCannotRead ? "it could not be read at start"
                                                                 : "it was never read";
        std::fprintf(stderr, "appdata: %s: not saved: %s, and nothing is written over it in this run\n",
                     CBasicApplicationData::FilePath(this).GetData(), why);
        m_AppDataSaveError = SaveFailure(noMemory ? ESaveOutcome::kNoMemory : ESaveOutcome::kUnreadable,
                                         std::string(noMemory ? "there was no memory to read it at start"
                                                              : "it could not be read at start") +
                                             ", and is not written over");
        return 0;
    }
    // A damaged file is still the player's only copy of their progress: keep it aside before the
    // first save takes its name. If it cannot be moved, nothing is written over it. So is one whose
    // values past their range were held: the save writes the values held.
    if (m_eAppDataLoad == kAppDataDamaged || m_eAppDataLoad == kAppDataHeldValues) {
        if (!m_pAppData->SetAsideAppDataFile(this)) {
            m_AppDataSaveError = m_pAppData->LastSaveError();
            return 0;
        }
        m_eAppDataLoad = kAppDataLoaded;
    }
    const bool saved = m_pAppData->WriteAppData(this) != 0;
    m_AppDataSaveError = saved ? TSaveError() : m_pAppData->LastSaveError();
    return saved ? 1 : 0;
}

bool CGameBase::IsSoundOn() {
    return m_pAppData != nullptr && m_pAppData->m_bSoundOn && !m_pAppData->m_bSilence && !m_bMuted;
}

bool CGameBase::IsMusicOn() {
    return m_pAppData != nullptr && m_pAppData->m_bMusicOn && !m_pAppData->m_bSilence && !m_bMuted;
}

int CGameBase::GetVolume() { return m_pAppData != nullptr ? m_pAppData->m_nEffectsVolume : 0; }

int CGameBase::GetMusicVolume() { return m_pAppData != nullptr ? m_pAppData->m_nMusicVolume : 0; }

void CGameBase::SetVolume(int volume) {
    if (m_pAppData != nullptr) m_pAppData->m_nEffectsVolume = volume;
    if (m_pSoundSystem != nullptr) m_pSoundSystem->SetVolume(volume);
}

void CGameBase::SetMusicVolume(int volume) {
    if (m_pAppData != nullptr) m_pAppData->m_nMusicVolume = volume;
    if (m_pSoundSystem != nullptr) m_pSoundSystem->SetMusicVolume(volume);
}
