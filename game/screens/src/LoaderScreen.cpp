// The start-up loader: initialisation, the intro's ticks, and the loading steps that create the
// game's managers and load the remaining sounds, "ui" sprite sets, effects and fonts, and at last
// look up every name the content and the code give.
#include "game/screens/LoaderScreen.h"

#include <new>

#include "LoadingReport.h"
#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "core/SafeFormat.h"
#include "game/gameplay/GameplayHost.h"
#include "game/progress/ProgressHost.h"
#include "game/screens/LoaderHost.h"
#include "game/screens/ScreensHost.h"
#include "game/widgets/GameMessages.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "particles/ParticleSystemShape.h"
#include "particles/RandomTables.h"
#include "render/DibBitmap.h"
#include "render/RenderHost.h"
#include "text/BitmapFont.h"

namespace {

constexpr int kTextFadeFull = 65280;  // 255.0 in 8.8
constexpr int kTextFadeStep = 2560;   // 10.0
constexpr int kPulseRest = -65280;
constexpr int kSweepStartTick = 10;
constexpr unsigned int kFrameBudgetMs = 50;
constexpr int kStarsPerBurst = 5;
constexpr int kStarBlinksEffect = 9;  // index in the game's effect list
constexpr const char* kPercentFormat = "Loading %d%%";

}  // namespace

CXLoaderScreen::CXLoaderScreen(CXElement* parent) : XGameRoot(parent) {}

CXLoaderScreen::~CXLoaderScreen() {
    delete m_pEmitShape;
    m_pEmitShape = nullptr;
    SafeDelete(m_pFlare);
    SafeDelete(m_pLogo);
}

int CXLoaderScreen::OnInitElement() {
    CGameBase* game = ScreensGameOf(this);
    if (game == nullptr) return 0;
    m_Steps = CStartUpSteps(game);
    if (!m_Steps.Prepare(m_pLogo, m_pFlare)) {
        NoteFailure(m_Steps.Failure());
        return 0;
    }
    m_pEmitShape = new (std::nothrow) CQuorvanParticleSystemShape2(game, game->GetRotatorScaler());
    if (m_pEmitShape == nullptr) return 0;
    m_pEmitShape->AddCircle(6 << 16, 10, 0, 0);

    m_nTextFade = 0;
    CalcTotalFrames();
    UpdateCurrentPercent();
    if (game->GetSoundManager() != nullptr) game->GetSoundManager()->StopMusicTrackWithFadeOut(0);
    if (CBitmapFontText* font = GameFontOf(game, kGameFontButton)) {
        const int width = GetBackBuffer() != nullptr ? GetBackBuffer()->m_Width : game->m_nGameWidth;
        // Centred for the text's horizontal scale of one half; kept as the text grows.
        m_nTextX = (width - font->Length2(m_PercentText.GetDataConst()) / 2) / 2;
    }
    return 1;
}

int CXLoaderScreen::NotifyPointerEvent(int /*x*/, int /*y*/, int /*type*/) {
    m_bTapped = true;
    return 1;
}

void CXLoaderScreen::CalcTotalFrames() {
    if (ScreensGameOf(this) == nullptr) return;
    m_Steps.Count();
    TakeCounts();
}

void CXLoaderScreen::TakeCounts() {
    m_nSpriteSetCount = m_Steps.SpriteSets();
    m_nSoundEffectCount = m_Steps.SoundEffects();
    m_nParticleSystemCount = m_Steps.ParticleSystems();
    m_nTotalSteps = m_Steps.Total();
}

void CXLoaderScreen::UpdateCurrentPercent() {
    int percent = m_nTotalSteps > 0 ? 100 * m_nCurrentStep / m_nTotalSteps : 0;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    m_nPercent = percent;
    m_PercentText = SafeFormat(kPercentFormat, {percent});
}

void CXLoaderScreen::RunProcess() {
    bool doubled = false;
    for (;;) {
        XGameRoot::RunProcess();
        const EAfterIntro next = IntroTick();
        if (next == EAfterIntro::EndFrame) return;
        // The second update of a tapped frame is the base update and the intro tick only.
        if (next == EAfterIntro::Load && !doubled && !RunLoadingSteps()) return;
        // A tap makes the intro and the text fade run twice as fast; once the loading runs it
        // still doubles the base update and the particles, never the loading.
        if (!m_bTapped || doubled) return;
        doubled = true;
    }
}

CXLoaderScreen::EAfterIntro CXLoaderScreen::IntroTick() {
    CGameBase* game = ScreensGameOf(this);
    if (m_nIntroTick == 0) CreatePS2RandomsTable(game);
    if (m_nIntroTick == 1) CreateGameRandomsTable(game);
    ++m_nIntroTick;
    if (m_nIntroTick < 2) return EAfterIntro::EndFrame;
    if (m_nIntroTick == kSweepStartTick) m_bSweepRunning = true;

    m_nPulse += m_nPulseStep;
    if (m_nPulse > 0) {
        m_nPulse = 0;
        m_nPulseStep = m_nPulseStep < 0 ? m_nPulseStep : -m_nPulseStep;
    } else if (m_nPulse < kPulseRest) {
        m_nPulse = kPulseRest;
        m_nPulseStep = 0;
    }

    if (m_bSweepRunning) {
        m_nSweepProgress += m_nSweepSpeed;
        int x1 = 0;
        int y1 = 0;
        FlarePosition(x1, y1);
        const IDibBitmap* back = GetBackBuffer();
        const int w = back != nullptr ? back->m_Width : 0;
        const int h = back != nullptr ? back->m_Height : 0;
        EmitStars(x1, y1);
        EmitStars((w << 8) - x1, (h << 8) - y1);
        if (m_nSweepProgress > 256) {
            m_bIntroRunning = false;
            m_bSweepRunning = false;
            m_nSweepProgress = 256;
        }
    }
    if (game != nullptr && GameplayHostOf(game)->GetParticleManager() != nullptr) {
        GameplayHostOf(game)->GetParticleManager()->RunProcess();
        GameplayHostOf(game)->GetParticleManager()->ResetDrawMarks();
    }
    if (m_bIntroRunning) return EAfterIntro::Repeat;
    if (m_nTextFade < kTextFadeFull) {
        m_nTextFade = m_nTextFade + kTextFadeStep < kTextFadeFull ? m_nTextFade + kTextFadeStep : kTextFadeFull;
        if (m_nTextFade < kTextFadeFull) return EAfterIntro::Repeat;
    }
    return EAfterIntro::Load;
}

void CXLoaderScreen::EmitStars(int x, int y) {
    CGameBase* game = ScreensGameOf(this);
    if (game == nullptr || GameplayHostOf(game)->GetParticleManager() == nullptr) return;
    CQuorvanParticleSystem2* stars = GameplayHostOf(game)->GetParticleManager()->GetParticleSystemAt(
        GameplayHostOf(game)->GetParticleEffectIndex(kStarBlinksEffect));
    if (stars == nullptr) return;
    (void)stars->SetEmitShape(m_pEmitShape);
    stars->StartAt(x << 8, y << 8);
    stars->EmitNewParticles(kStarsPerBurst);
    stars->Stop(false);
    (void)stars->SetEmitShape(nullptr);
}

bool CXLoaderScreen::RunLoadingSteps() {
    CGameBase* game = ScreensGameOf(this);
    if (game == nullptr) return false;
    if (m_nCurrentStep == 0) LoaderHostOf(this)->SetFpsControlCobblebrooks(60, true, true);
    if (m_nCurrentStep >= m_nTotalSteps) {
        // Posted again every frame until the start menu replaces this screen; the game drops the
        // copies that arrive while the curtain falls.
        LoaderHostOf(this)->SetFpsControlCobblebrooks(30, true, true);
        (void)game->SendMessage(game, MSG_RUN_START_MENU, 0, 0, true);
        return false;
    }
    const unsigned int t0 = CGameBase::GetTickCountMs();
    for (;;) {
        if (!ProcessLoadingStep(m_nCurrentStep)) {
            StepFailed(m_nCurrentStep);
            return false;
        }
        ++m_nCurrentStep;
        // Step 0 always runs alone; a slow step still runs whole, and the budget ends the frame.
        if (CGameBase::GetTickCountMs() - t0 > kFrameBudgetMs || m_nCurrentStep <= 1 || m_nCurrentStep >= m_nTotalSteps)
            break;
    }
    UpdateCurrentPercent();
    return true;
}

void CXLoaderScreen::StepFailed(int step) {
    ReportFailedLoadingStep(ScreensGameOf(this), "start-up loader", step, m_nTotalSteps, m_LastFailure, m_nReportedStep,
                            true);
}

bool CXLoaderScreen::ProcessLoadingStep(int step) {
    if (ScreensGameOf(this) == nullptr) return false;
    const bool done = m_Steps.Run(step);
    m_LastFailure = m_Steps.Failure();
    // Step 1 declares the other sprite tables, which adds to the steps.
    TakeCounts();
    return done;
}
