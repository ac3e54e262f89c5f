// The game object's part in the farm's start-up.
#include <new>

#include "audio/AudioConfig.h"
#include "audio/SoundManager.h"
#include "core/SafeFormat.h"
#include "game/app/TheGame.h"

#include "game/farm/BirdSoundsManager.h"
#include "game/farm/FarmManager.h"
#include "game/progress/ApplicationData.h"

// Builds the bird sounds in order: a fresh manager replacing any earlier one, its table check, the
// slot count and the registration with the sound system; each step runs only if the ones before it
// held, and the first to fail leaves its reason in failure when the caller gives one.
bool CTheGame::CreateBirdSoundsManager(CommonString* failure) {
    // Stands as the reason when allocation, PostConstruct or CheckTable fails; CheckTable takes it
    // and may set its own.
    CommonString why("Data\\bird_sounds.txt: cannot be opened or read in the paks");
    SafeDelete(m_pBirdSoundsManager);
    m_pBirdSoundsManager = new (std::nothrow) CBirdSoundsManager(this);
    bool made = m_pBirdSoundsManager != nullptr && m_pBirdSoundsManager->PostConstruct() != 0 &&
                m_pBirdSoundsManager->CheckTable(why);
    // The calls join the table's effects in the sound system's slots, one each.
    const int effects = m_pSoundManager != nullptr ? m_pSoundManager->GetNumSoundFX() : 0;
    const int calls = made ? m_pBirdSoundsManager->GetNumSoundIds() : 0;
    // With 40 effects, 30 calls and 64 slots, 70 is over 64 and the manager is refused before it
    // adds anything.
    if (made && effects + calls > audio_config::kEffectSlots) {
        why = SafeFormat("Data\\bird_sounds.txt: its %d calls and the %d effects of Data\\sfx.txt are more than the %d "
                         "effect slots of the sound system",
                         {calls, effects, audio_config::kEffectSlots});
        made = false;
    }
    // A zero return means the sounds were not added, so the start-up fails here too.
    if (made && m_pBirdSoundsManager->AddBirdSoundsToSoundManager() == 0) {
        why = CommonString("Data\\bird_sounds.txt: the bird sounds could not be added to the sound table");
        made = false;
    }
    if (!made && failure != nullptr) *failure = why;
    return made;
}

// A new profile starts in the yard table's first yard.
CommonString CTheGame::GetFirstYardName() {
    // Empty when there is no farm manager or the yard table has no entry 0.
    const YardDef* first = m_pFarmManager != nullptr ? m_pFarmManager->GetYardDef(0) : nullptr;
    return first != nullptr ? first->id : CommonString();
}

CFarmManager* CTheGame::GetFarmManager() { return m_pFarmManager; }

CBirdSoundsManager* CTheGame::GetBirdSoundsManager() { return m_pBirdSoundsManager; }

CQuorvanParticleSystemManager2* CTheGame::GetParticleManager() { return m_pParticleManager; }

CMiniQuestManager* CTheGame::GetMiniQuestManager() { return m_pMiniQuestManager; }

CArenaManager* CTheGame::GetArenaManager() { return m_pArenaManager; }

CQuorvanStorage* CTheGame::GetSaveResumeStorage() { return m_pSaveResumeStorage; }

int CTheGame::GetYardRecordId(const CommonString& yard) {
    const CApplicationData* data = GetAppData();
    // Looks up the yard's record in the current profile, or gives -1 before the application data
    // exists.
    return data != nullptr ? SR_GetRecordId_OfYard(data->m_nCurrentProfile, yard) : -1;
}

// Hands the name out once: a second call returns an empty string until a new one is set.
CommonString CTheGame::TakePendingPurchaseName() {
    CommonString name = m_PendingPurchaseName;
    m_PendingPurchaseName = CommonString();
    return name;
}

void CTheGame::OpenPlayScreen() { (void)SendMessage(this, MSG_RUN_PLAY_SCREEN, 0, 0, true); }

void CTheGame::OpenFarmShop() { (void)SendMessage(this, MSG_RUN_FARM_SHOP, 0, 0, true); }

void CTheGame::OpenYardQuests(int yardIndex) { (void)SendMessage(this, MSG_RUN_QUESTS, yardIndex, MSG_RUN_FARM, true); }
