// The game object's start-up: the engine's numbered start-up wrapped by the game's own steps,
// the declarations of the resources the loader screen loads later, the frame rate that the
// particle systems follow, and the logical resolution chosen for a device.
#include <new>
#include <string>

#include "app/GlobalConstants.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/QuorvanStorage.h"
#include "core/SafeFormat.h"
#include "game/app/TheGame.h"
#include "game/screens/MenuMusic.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "platform/GamePaths.h"
#include "platform/StartFailure.h"
#include "render/DibBitmap.h"
#include "render/GlesRotatorPath.h"
#include "render/ImageRotatorScaler.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"

namespace {

// An effect's name and its definition file, both passed to AddParticleSystemDefenition by
// DefineParticleSystems.
struct TParticleEffectDef {
    const char* name;
    const char* file;
};

// In declaration order: the order gives each effect its index in the particle manager.
constexpr TParticleEffectDef kParticleEffects[kGameParticleEffectCount] = {
    {"MarbleTrace", "Effects\\MarbleTrace.pfd"},
    {"ScoreEffect", "Effects\\ScoreEffect.pfd"},
    {"BombExplosion", "Effects\\BombExplosion.pfd"},
    {"XRayCenter", "Effects\\XRayCenter.pfd"},
    {"ColorBomb", "Effects\\ColorBombEffect.pfd"},
    {"ObjectBuy", "Effects\\yard_object_buy.pfd"},
    {"EmoLove", "Effects\\emo_love.pfd"},
    {"RobotHeal", "Effects\\robot_heal.pfd"},
    {"Intro1", "Effects\\Intro1.pfd"},
    {"StarBlinks", "Effects\\StarBlinks.pfd"},
    {"StartMenuLogo", "Effects\\startmenulogo.pfd"},
    {"ChickenJump", "Effects\\chicken_jump.pfd"},
    {"LawnMower", "Effects\\lawnmower.pfd"},
};

// Every effect the game plays by name; the sound table must have each.
constexpr const char* kSoundEffectNames[] = {
    "SFX_BUTTON_PRESSED",
    "SFX_SCREEN_TRANSITION",
    "SFX_SCREEN_TRANSITION2",
    "SFX_ACH_GAINED",
    "SFX_LIFELOST",
    "SFX_GameplayIntro",
    "SFX_PATH_MOVE",
    "SFX_WRONG_BALL",
    "SFX_GAMEOVER",
    "SFX_BALL_EXPLODE1",
    "SFX_CLEARBONUS",
    "SFX_GainGameplayLevel",
    "SFX_SPAWN_BONUS",
    "SFX_POWERUP_BOMB",
    "SFX_POWERUP_COLORBOMB",
    "SFX_POWERUP_COIN",
    "SFX_8_WAY_BOMB",
    "SFX_RoundStats_ShowSection",
    "SFX_RoundStats_IncCoinValue",
    "SFX_APPLAUSE",
    "Shop_BuyItem",
    "Shop_SellItem",
    "Shop_GainStar",
    "StartMenu_Tap_Chicken",
    "StartMenu_Tap_BirdLeft",
    "StartMenu_Tap_BirdRight",
    "PlayMenu_UnlockLevel",
    "PlayMenu_UnlockYard_Star",
};

// DefineSpriteSets_UI declares these at start-up, and UISpriteTables exposes them.
// DefineSpriteSets_TheRest later adds the second list to the same manager. Both lists are read
// from GetCommonUIDirectory.
constexpr const char* kUISpriteFiles[] = {"ui_sprites.txt", "ui_sprites2.txt"};
constexpr const char* kOtherSpriteFiles[] = {"game_sprites.txt", "chicken_sprites.txt", "shop_sprites.txt",
                                             "farm_obj_sprites.txt"};

constexpr int kRotatorTableEntries = 36000;
constexpr int kRotatorQualityHighest = 2;

// What mends a pak that is missing or damaged, for whoever started this program: the developer of
// a build tree is told what makes it; the player of an installed game has no build tree, and can
// only install the game again.
std::string PakRemedy() {
    // The text begins with "; " so that Init can append it straight after the engine's failure
    // sentence.
    return platform::RunsFromBuildTree(platform::ProgramDirectory())
               ? "; `make build` makes it and `make install` installs it"
               : "; the game's installation is incomplete: installing it again puts the pak back";
}

// The start-up step that failed, told as a failed start is (on stderr, and in a window run where
// the player sees it); false, for the caller to return.
bool StartUpFailed(const char* step) {
    // The report is the fixed "game: start-up failed: " prefix followed by the step.
    platform::ReportStartFailure(std::string("game: start-up failed: ") + step);
    return false;
}

}  // namespace

// Any earlier rotator and GL path are deleted first, so a second call replaces them. A scaler
// whose Initialize fails is deleted and left null. The GL path is built only after the scaler
// exists, because it is handed that scaler. If only the path cannot be allocated, the call returns
// false but keeps the initialised scaler.
bool CTheGame::CreateRotator() {
    SafeDelete(m_pRotatorScaler);
    m_pRotatorScaler = new (std::nothrow) CQuorvanImageRotatorScaler(this, kRotatorTableEntries);
    if (m_pRotatorScaler == nullptr || !m_pRotatorScaler->Initialize()) {
        SafeDelete(m_pRotatorScaler);
        return false;
    }
    m_pRotatorScaler->SetQuality(kRotatorQualityHighest);
    // Rotated images reach a GL back buffer only through this path; it leaves software targets
    // to the rotator's own drawing.
    SafeDelete(m_pRotatorPath);
    m_pRotatorPath = new (std::nothrow) CGlesRotatorPath(this, m_pRotatorScaler);
    if (m_pRotatorPath == nullptr) return false;
    m_pRotatorScaler->SetHardwarePath(m_pRotatorPath);
    return true;
}

// The order of precedence is a failed pak first, then any m_StartUpFailure recorded by a step
// (such as the style or text table), then the bare stage number. A pak path with an empty reason
// reads "the resource pak <path> cannot be opened".
CommonString CTheGame::EngineStartUpFailure() const {
    if (m_FailedPakPath.Length() > 0)
        return SafeFormat(
            "the resource pak %s %s",
            {m_FailedPakPath, m_FailedPakReason.Length() > 0 ? m_FailedPakReason : CommonString("cannot be opened")});
    if (m_StartUpFailure.Length() > 0) return m_StartUpFailure;
    return SafeFormat("engine stage %d", {m_nFailingStage});
}

// The steps run in a fixed order and stop at the first one that fails. The failure is prefixed
// with that step's name. The particle step gives no detail, and the bird sounds manager writes its
// own failure.
bool CTheGame::DeclareStartUpContent(CommonString& failure) {
    CommonString why;
    if (!DefineSpriteSets_UI(&why)) {
        failure = CommonString("the UI sprite sets: ") + why;
        return false;
    }
    if (!DefineParticleSystems()) {
        failure = CommonString("the particle effects");
        return false;
    }
    if (!DefineSounds(&why)) {
        failure = CommonString("the sound table: ") + why;
        return false;
    }
    return CreateBirdSoundsManager(&failure);
}

// m_bInitCompleted stays false unless every step below succeeds. The rotator comes first because
// DefineParticleSystems later hands m_pRotatorScaler to the particle manager.
bool CTheGame::Init(int width, int height) {
    m_bInitCompleted = false;
    if (!CreateRotator()) return StartUpFailed("the image rotator");
    // The remedy is appended only when a pak is what failed; any other engine failure is reported
    // alone.
    if (!CGameBase::Init(width, height))
        return StartUpFailed(
            (EngineStartUpFailure().GetDataConst() + (m_FailedPakPath.Length() > 0 ? PakRemedy() : std::string()))
                .c_str());
    CommonString failure;
    if (!DeclareStartUpContent(failure)) return StartUpFailed(failure.GetDataConst());
    if (!InitSaveResumeStorage()) return StartUpFailed("the resume storage");
    // The floating texts of a round centre on the screen actually built, whatever the table said.
    if (m_Screen.m_pBackBuffer != nullptr) GC.m_nTextCenterX = m_Screen.m_pBackBuffer->m_Width / 2;
    if (!RunLoader()) return StartUpFailed((std::string("the loader: ") + FailedScreenText().GetDataConst()).c_str());
    m_bInitCompleted = true;
    return true;
}

// The particle systems get m_nFrameRate rather than the fps argument, so they follow whatever rate
// SetFpsControl settled on. The rate is shifted into 16.16 fixed point, so 30 fps becomes 30<<16 =
// 1966080. Null systems are skipped.
void CTheGame::SetFpsControlCobblebrooks(int fps, bool a, bool b) {
    SetFpsControl(fps, a, b);
    if (m_pParticleManager == nullptr) return;
    const FIXED_FLOAT_16 rate = m_nFrameRate << 16;
    for (int i = 0; i < m_pParticleManager->GetNumParticleSystems(); ++i)
        if (CQuorvanParticleSystem2* system = m_pParticleManager->GetParticleSystemAt(i)) system->SetFPS(rate);
}

// Only orientation mode 0 is handled here; every other mode goes to the base class. When
// ScreenSidesOrBaseSize declines, outW and outH are left as it set them and the call still
// succeeds.
bool CTheGame::SelectAndroidInGameResolution(int w, int h, int& outW, int& outH) {
    if (m_Screen.m_nOrientationMode != 0) return CGameBase::SelectAndroidInGameResolution(w, h, outW, outH);
    int shortSide = 0;
    int longSide = 0;
    if (!ScreenSidesOrBaseSize(w, h, shortSide, longSide, outW, outH)) return true;
    // For 768x1024 the ratio is 1.33, so outH = 480 and outW = 768*480/1024 = 360. For 1080x1920
    // the ratio is 1.78, so outW = 320 and outH = 1920*320/1080 = 568 after integer truncation.
    if (static_cast<float>(longSide) / static_cast<float>(shortSide) < 1.5f) {
        outH = 480;
        outW = shortSide * 480 / longSide;
    } else {
        outW = 320;
        outH = longSide * 320 / shortSide;
    }
    // Both examples above have a short side of at least 480, so both switch on double resolution.
    if (shortSide >= 480) m_RenderSwitches.m_bDoubleResolution = true;
    return true;
}

CSpriteSetManager* CTheGame::GetSpriteSetManager() { return m_pSpriteSetManager; }

// The manager is replaced on every call. Loading stops at the first table that cannot be added,
// and that table's path is written to failedFile when one is given. Sets from tables added before
// it remain in the manager.
bool CTheGame::DefineSpriteSets_UI(CommonString* failedFile) {
    SafeDelete(m_pSpriteSetManager);
    m_pSpriteSetManager = new (std::nothrow) CSpriteSetManager(this, 40);
    if (m_pSpriteSetManager == nullptr) return false;
    for (const char* file : kUISpriteFiles) {
        const CommonString path = GetCommonUIDirectory() + CommonString(file);
        if (AddSpriteSetsFromFile(this, path)) continue;
        if (failedFile != nullptr) *failedFile = path;
        return false;
    }
    return true;
}

// This needs the manager made by DefineSpriteSets_UI and adds to it without resetting it.
bool CTheGame::DefineSpriteSets_TheRest(CommonString* failedFile) {
    if (m_pSpriteSetManager == nullptr) return false;
    for (const char* file : kOtherSpriteFiles) {
        const CommonString path = GetCommonUIDirectory() + CommonString(file);
        if (AddSpriteSetsFromFile(this, path)) continue;
        if (failedFile != nullptr) *failedFile = path;
        return false;
    }
    return true;
}

// Every index is reset to -1 before anything is added, so a failure part-way leaves the effects
// not yet added at -1. Each added effect's index is the manager's count minus one, so with a fresh
// manager effect i gets index i.
bool CTheGame::DefineParticleSystems() {
    SafeDelete(m_pParticleManager);
    for (int& index : m_ParticleEffectIndex) index = -1;
    m_pParticleManager = new (std::nothrow) CQuorvanParticleSystemManager2(this, m_pRotatorScaler, 20);
    if (m_pParticleManager == nullptr) return false;
    for (int i = 0; i < kGameParticleEffectCount; ++i) {
        if (!m_pParticleManager->AddParticleSystemDefenition(kParticleEffects[i].name, kParticleEffects[i].file))
            return false;
        m_ParticleEffectIndex[i] = m_pParticleManager->GetNumParticleSystems() - 1;
    }
    return true;
}

// why starts out as the memory message and is overwritten by whichever later step fails first.
// CheckTable may set it as well. Once made is false the loop skips everything, so only the first
// missing effect name is reported. failure is written only on a failed call with a non-null
// pointer.
bool CTheGame::DefineSounds(CommonString* failure) {
    SafeDelete(m_pSoundManager);
    m_pSoundManager = new (std::nothrow) CSoundManager(this);
    CommonString why("there is no memory for it");
    bool made = m_pSoundManager != nullptr;
    if (made && !m_pSoundManager->PostConstruct()) {
        why = CommonString("Data\\sfx.txt: cannot be opened or read in the paks");
        made = false;
    }
    if (made) made = m_pSoundManager->CheckTable(why);
    for (const char* name : kSoundEffectNames) {
        if (!made || m_pSoundManager->FindSoundFX(CommonString(name)) != nullptr) continue;
        why = SafeFormat("Data\\sfx.txt has no effect %s, which the game plays (\"sfx = %s\" up to \"end\")",
                         {name, name});
        made = false;
    }
    if (!made && failure != nullptr) *failure = why;
    return made;
}

std::span<const char* const> CTheGame::SoundEffectNames() { return kSoundEffectNames; }

std::span<const char* const> CTheGame::UISpriteTables() { return kUISpriteFiles; }

// Each track's stream id is stored even when it is negative. The loop stops at the first negative
// id, leaving the later tracks' entries as they were.
bool CTheGame::InitMusicStreams() {
    if (m_pSoundSystem == nullptr) return false;
    for (int track = 0; track < kMusicTrackCount; ++track) {
        const CommonString path = GetSoundsDirectory() + CommonString(g_cs_OGG_FileNames[track]);
        const int id = m_pSoundSystem->LoadStream(path.GetDataConst());
        g_cs_OGG_LoadedIndexes[track] = id;
        if (id < 0) return false;
    }
    return true;
}

// The path must be set before RecoverAtStart, which looks for the interrupted save's temporary
// file at that path.
bool CTheGame::InitSaveResumeStorage() {
    SafeDelete(m_pSaveResumeStorage);
    m_pSaveResumeStorage = new (std::nothrow) CQuorvanStorage(this);
    if (m_pSaveResumeStorage == nullptr) return false;
    // What a new storage finds is told anew.
    m_nRecordDamageTold = 0;
    m_bToldRecordsUnreadable = false;
    const CommonString path = GetSaveDirectory() + CommonString("saveresume.dat");
    m_pSaveResumeStorage->SetPathAndCRC(path.GetDataConst(), nullptr);
    // A save cut short leaves its temporary file; an unreadable or damaged file is told now.
    m_pSaveResumeStorage->RecoverAtStart();
    return true;
}

// The slot is always overwritten, with null when no manager exists or no set has that name. The
// return value is 0 in that case and AddReference's result otherwise.
int CTheGame::AddSpriteSetRef(CSpriteSet*& slot, const char* name) {
    slot = m_pSpriteSetManager != nullptr ? m_pSpriteSetManager->GetSpriteSetNamed(name) : nullptr;
    if (slot == nullptr) return 0;
    return slot->AddReference();
}

// Clearing the slot makes a second release of the same slot do nothing.
void CTheGame::ReleaseSpriteSetRef(CSpriteSet*& slot) {
    if (slot != nullptr) slot->ReleaseReference();
    slot = nullptr;
}

// Every tab offset gets the same starting value and the first tab becomes current.
void CTheGame::ResetShopTabOffsets() {
    for (int& offset : m_ShopTabOffsets) offset = -1000;
    m_nShopCurrentTab = 0;
}
