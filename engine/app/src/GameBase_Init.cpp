// The numbered start-up of the application object and the screen bitmaps it builds first.
#include <new>
#include <string>
#include <vector>

#include "app/BasicApplicationData.h"
#include "app/GameBase.h"
#include "audio/SoundSystem.h"
#include "core/ZipFile.h"
#include "platform/GamePaths.h"
#include "render/GlesGlobals.h"
#include "render/WinDibBitmap.h"

namespace {

// The pak's name as the game gives it, relative to the application.
std::string PakName(CGameBase& game, const CommonString& name) {
    // A join with no data gives an empty name, so no std::string is ever built from a null
    // pointer.
    const CommonString relative = game.GetModuleDirectory() + name;
    return relative.GetDataConst() ? relative.GetDataConst() : "";
}

// Opens one pak into `slot`; the stage numbers of a reader that cannot be made and of one that
// cannot be opened. 0 on success. A pak that lies in none of the places a resource is looked for
// is told with every place, in order, so that a player can see where it was expected.
int OpenPak(CGameBase& game, CBBZipFileReader*& slot, const CommonString& name, int stageCreate, int stageOpen) {
    const std::string relative = PakName(game, name);
    std::string found;
    // When the pak is found, `found` holds its full path; otherwise the places it could lie in
    // decide whether to report it missing or to try it anyway.
    if (!platform::FindResource(relative, found)) {
        const std::vector<std::string> places = platform::ResourcePlaces(platform::ProgramDirectory(), relative);
        // A pak named by its own path is opened there, and its open says what is wrong.
        if (places.size() > 1) {
            std::string searched;
            for (const std::string& place : places) searched += (searched.empty() ? "" : ", ") + place;
            game.m_FailedPakPath = CommonString(relative.c_str());
            game.m_FailedPakReason =
                CommonString(("is in none of the places searched, in order: " + searched).c_str());
            return stageOpen;
        }
        found = places.front();
    }
    // Allocation failure and open failure return different stage numbers, so the caller can tell
    // them apart.
    slot = new (std::nothrow) CBBZipFileReader(&game);
    if (slot == nullptr) return stageCreate;
    // Records the full path and the reader's own reason before deleting the reader.
    if (slot->Init(found.c_str()) != ZipResult::Ok) {
        game.m_FailedPakPath = CommonString(found.c_str());
        game.m_FailedPakReason = CommonString(slot->GetInitFailure().c_str());
        SafeDelete(slot);
        return stageOpen;
    }
    return 0;
}

}  // namespace

bool CGameBase::Init(int w, int h) {
    m_nGameWidth = w;
    m_nGameHeight = h;

    // Player data loads first: ChooseRotationMode reads its orientation preference and whether it
    // was created fresh, and InitSound reads its sound settings.
    if (!LoadOrCreateDefaultAppData()) return FailInit(kStagePlayerData);

    m_nRotationMode = ChooseRotationMode(w, h);

    m_nVerticalBorderWidth = GetVerticalBorderWidth();
    m_nHorizontalBorderHeight = GetHorizontalBorderHeight();

    // Rotation modes 1 and 2 swap the sizes for the constants. Any other mode leaves this at 0, so
    // Init fails at the constants stage.
    int constantsLoaded = 0;
    if (m_nRotationMode == 0)
        constantsLoaded = LoadGlobalConstants(w, h);
    else if (m_nRotationMode == 1 || m_nRotationMode == 2)
        constantsLoaded = LoadGlobalConstants(h, w);
    if (!constantsLoaded) return FailInit(kStageGlobalConstants);

    // The borders are measured before this call because the back buffer's size has them taken off.
    if (!CreateDoubleBufferWnd(w, h, m_nVerticalBorderWidth, m_nHorizontalBorderHeight))
        return FailInit(kStageBackBuffer);
    if ((m_nVerticalBorderWidth > 0 || m_nHorizontalBorderHeight > 0) &&
        !CreateBorderDoubleBufferWnds(w, h, m_nVerticalBorderWidth, m_nHorizontalBorderHeight))
        return FailInit(kStageBorderBuffers);

    // OpenPaks has already recorded the failing stage through FailInit.
    if (!OpenPaks()) return false;
    InitSound();
    return InitContent();
}

bool CGameBase::OpenPaks() {
    if (!m_Paks.m_bPakMode) return true;
    if (m_Paks.m_bSinglePak) {
        // Single-pak mode opens the common pak under its own stage numbers. Two-pak mode gives
        // each pak distinct stages, and skips the resolution pak when the common one fails.
        if (const int stage = OpenPak(*this, m_Paks.m_pCommonPak, GetCommonGamePackName(), kStageCommonPakCreate,
                                      kStageCommonPakOpen))
            return FailInit(stage);
        return true;
    }
    if (const int stage = OpenPak(*this, m_Paks.m_pCommonPak, GetCommonGamePackName(), kStageBothPaksCommonCreate,
                                  kStageBothPaksCommonOpen))
        return FailInit(stage);
    if (const int stage = OpenPak(*this, m_Paks.m_pResolutionPak, GetResolutionSpecificGamePackName(),
                                  kStageResolutionPakCreate, kStageResolutionPakOpen))
        return FailInit(stage);
    return true;
}

bool CGameBase::InitContent() {
    if (!InitLocalizationManger()) return FailInit(kStageLocalisation);
    InitUI();
    if (!InitUILayout()) return FailInit(kStageUILayout);
    if (!ReLoadFonts()) return FailInit(kStageFonts);
    if (!LoadWinMobileQuitButton()) return FailInit(kStageQuitButton);
    // The failing stage returns to 0 only when every step has succeeded.
    m_nFailingStage = 0;
    return true;
}

// Returns false so that a failing step can be written as `return FailInit(stage)`.
bool CGameBase::FailInit(int stage) {
    m_nFailingStage = stage;
    return false;
}

int CGameBase::ChooseRotationMode(int w, int h) {
    // A screen at least as wide as it is tall always gets mode 0. For example, 800x480 gives 0,
    // while 480x800 goes on to the preference.
    if (!m_bPreferredOrientationSupport || w >= h) return 0;
    int mode;
    const int preference = m_pAppData != nullptr ? m_pAppData->m_nOrientationMode : -2;
    // A preference of -2 or 0 uses the default and is stored back as -2. Without player data the
    // preference is also -2, so the later branches only run with data present.
    if (preference == -2 || preference == 0) {
        mode = m_nDefaultRotationMode;
        if (m_pAppData != nullptr) m_pAppData->m_nOrientationMode = -2;
    } else if (m_bAppDataCreatedFresh) {
        mode = m_nDefaultRotationMode;
        m_pAppData->m_nOrientationMode = mode;
    } else {
        mode = preference;
    }
    if (m_bAskForOrientation && mode == 0) mode = GetLandscapeModePreference();
    return mode;
}

void CGameBase::InitSound() {
    // Calling this again does nothing once a sound system exists; one that fails to initialize is
    // deleted and the game runs silent.
    if (m_pSoundSystem != nullptr) return;
    m_pSoundSystem = CreateSoundSystemObject();
    if (m_pSoundSystem == nullptr) return;
    (void)InitDeviceSoundSettigns();
    if (!m_pSoundSystem->Initialize()) {
        // No device is no failure: the game runs silent.
        SafeDelete(m_pSoundSystem);
        return;
    }
    // The stored player settings go to the device only after it has initialized.
    m_pSoundSystem->SoundON(IsSoundOn());
    m_pSoundSystem->MusicON(IsMusicOn());
    m_pSoundSystem->SetVolume(GetVolume());
    m_pSoundSystem->SetMusicVolume(GetMusicVolume());
}

bool CGameBase::CreateDoubleBufferWnd(int w, int h, int bw, int bh) {
    // An existing back buffer is kept and only re-created at the new size; the GL target is tried
    // first, then the DIB bitmap.
    if (m_Screen.m_pBackBuffer == nullptr) {
        // A bordered screen is drawn in software and copied out beside its borders.
        if (bw > 0 || bh > 0) m_bGLRenderTarget = false;
        if (m_bGLRenderTarget) m_Screen.m_pBackBuffer = OGLES_InitAndCreateRenderTarget(this);
        if (m_Screen.m_pBackBuffer == nullptr) m_Screen.m_pBackBuffer = new (std::nothrow) CWinDibBitmap(this);
        if (m_Screen.m_pBackBuffer == nullptr) return false;
    }
    m_Screen.m_pDrawTarget = m_Screen.m_pBackBuffer;
    // Borders are taken off both sides: with w=800 and bw=40, the width is 720.
    const int width = w - (bw > 0 ? 2 * bw : 0);
    const int height = h - (bh > 0 ? 2 * bh : 0);
    if (!m_Screen.m_pBackBuffer->Create(width, height)) return false;
    m_Screen.m_pBackBuffer->DestroyAlpha();
    // GLES drops the RAM copy of the pixels, while software rendering clears the buffer to black.
    if (m_RenderSwitches.m_nRendererKind == kRendererGLES)
        m_Screen.m_pBackBuffer->HWReleasePixelDataInRAM();
    else
        m_Screen.m_pBackBuffer->ClearBitmap(0, 0, 0);
    CreateBlendBuffer();
    return true;
}

void CGameBase::CreateBlendBuffer() {
    // Only GLES gets a blend buffer, sized like the back buffer. Any previous one is deleted
    // first, so a failed create leaves none.
    if (m_RenderSwitches.m_nRendererKind != kRendererGLES || m_Screen.m_pBackBuffer == nullptr) return;
    SafeDelete(m_pBlendBuffer);
    auto* blend = new (std::nothrow) CWinDibBitmap(this);
    if (blend == nullptr) return;
    if (!blend->Create(m_Screen.m_pBackBuffer->m_Width, m_Screen.m_pBackBuffer->m_Height)) {
        delete blend;
        return;
    }
    blend->DestroyAlpha();
    m_pBlendBuffer = blend;
}
