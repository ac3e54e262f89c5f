/*
 * A test game: every call the shell makes on it is written to g_record, and the hooks and answers
 * in g_testGame steer it. CreateGameObject builds it from a copy of g_testGame, so changes made to
 * g_testGame after creation do not reach it. g_record outlives the object, so tests can read it
 * after deletion. The cycle count kept in RunGameCycle ties SaveBeforeExit and RetrySavesAtEnd to
 * HasNoticesToShowAtExit.
 */
#include "TestGame.h"

#include <GLES/gl.h>

#include "render/GlesGlobals.h"
#include "shell/BbUtil.h"
#include "shell/Program.h"
#include "testsupport/StubSoundSystem.h"

TTestGameConfig g_testGame;
TTestRecord g_record;

// Call before each test: both globals carry over from the last test otherwise.
void ResetTestGame() {
    g_testGame = TTestGameConfig{};
    g_record = TTestRecord{};
}

namespace {

class CRecordingSound final : public CStubSoundSystem {
public:
    // Shares the events list with the game's pauses and keys, so a test can check their order.
    void SetPaused(bool paused) override { g_record.events.push_back(paused ? "sound paused" : "sound resumed"); }
};

}  // namespace

CGameBase* CreateGameObject() { return g_testGame.create ? new CTestGame(g_testGame) : nullptr; }

CTestGame::CTestGame(const TTestGameConfig& config) : config_(config) {
    m_ImagesDir = "i_vga\\";
    m_CommonPakName = "test.pak";
    m_Screen.m_nOrientationMode = config.orientationMode;
    // Without withSound the sound system stays as the base class left it.
    if (config.withSound) m_pSoundSystem = new CRecordingSound();
    for (const std::string& sku : config.shopSkus) shop_.push_back({sku});
}

CTestGame::~CTestGame() {
    g_record.deleted = true;
    if (config_.onExitStep) config_.onExitStep("deleted");
    const TBbUtilState& bb = bbutil_state();
    // True only if the shell's display and window still exist, that is, the game was deleted
    // before the window was torn down.
    g_record.windowAliveAtDeletion = bb.egl_disp != EGL_NO_DISPLAY && bb.screen_win != nullptr;
}

bool CTestGame::Init(int w, int h) {
    g_record.initCalled = true;
    g_record.initW = w;
    g_record.initH = h;
    // The render switches and globals are captured as the shell set them before calling Init.
    g_record.doubleResolutionAtInit = m_RenderSwitches.m_bDoubleResolution;
    g_record.deviceWAtInit = m_Screen.m_nDeviceWidth;
    g_record.deviceHAtInit = m_Screen.m_nDeviceHeight;
    g_record.preferFilterAtInit = g_prefer_GL_NEAREST;
    g_record.pixelScaleAtInit = g_PixelScale;
    m_nGameWidth = w;
    m_nGameHeight = h;
    if (config_.onInit) config_.onInit(*this);
    return config_.initResult;
}

int CTestGame::OnGraffitiChar(int code) {
    g_record.events.push_back("key " + std::to_string(code));
    // For example, with answers {0} the first press answers 0 and every later press answers 1.
    const std::size_t press = backKeys_++;
    return press < config_.backKeyAnswers.size() ? config_.backKeyAnswers[press] : 1;
}

bool CTestGame::SaveBeforeExit() {
    g_record.exit.push_back("exit saves");
    exitSavesAtCycle_ = g_record.cycles;
    noticeCycles_ = config_.exitNoticeCycles;
    return config_.exitSaved;
}

void CTestGame::RetrySavesAtEnd() {
    g_record.exit.push_back("end's try");
    if (config_.onExitStep) config_.onExitStep("end's try");
    exitSavesAtCycle_ = g_record.cycles;
    noticeCycles_ = config_.endNoticeCycles;
}

bool CTestGame::HasNoticesToShowAtExit() {
    // For example, saves at cycle 10 with 3 notice cycles give true on cycles 10 to 12 and false
    // from 13; with 0 it is never true.
    return exitSavesAtCycle_ >= 0 && g_record.cycles - exitSavesAtCycle_ < noticeCycles_;
}

bool CTestGame::RunGameCycle() {
    // Pre-increment, so the first cycle is 1, and onCycle runs before the frame is drawn.
    const int cycle = ++g_record.cycles;
    if (config_.onCycle) config_.onCycle(*this, cycle);
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bbutil_swap();
    return true;
}

int CTestGame::NotifyPointerEvent(int x, int y, int type) {
    g_record.pointers.push_back({x, y, type, 0, false});
    return 1;
}

int CTestGame::NotifyMultiTouchPointerEvent(int x, int y, int type, int touchId) {
    g_record.pointers.push_back({x, y, type, touchId, true});
    return 1;
}

InAppPurchaseDef* CTestGame::FindAppDefBasedOnId(const char* sku) {
    if (!sku || !*sku) return nullptr;
    for (InAppPurchaseDef& item : shop_) {
        if (item.sku == sku) return &item;
    }
    return nullptr;
}

bool CTestGame::IsConsumable(InAppPurchaseDef* item) {
    // item must not be null: it is dereferenced unchecked.
    for (const std::string& sku : config_.consumableSkus)
        if (item->sku == sku) return true;
    return false;
}

void CTestGame::InAppPurchaseFinished(InAppPurchaseDef* item, int result) {
    g_record.purchases.emplace_back(item ? item->sku : "-", result);
}

void CTestGame::InAppPurchasePaidNotSold(const char* sku, const TPaidPurchase& paid) {
    g_record.purchases.emplace_back(
        "not sold " + std::string(sku) + " " + paid.id + " " + (paid.mark.empty() ? "-" : paid.mark), 0);
}

void CTestGame::InAppPurchasePaid(InAppPurchaseDef* item, const TPaidPurchase& paid) {
    // Without recordsPaid, the base interface handles the purchase and nothing is recorded.
    if (!config_.recordsPaid) {
        IInAppPurchaseEvents::InAppPurchasePaid(item, paid);
        return;
    }
    g_record.purchases.emplace_back(
        "paid " + (item ? item->sku : "-") + " " + paid.id + " " + (paid.mark.empty() ? "-" : paid.mark), 0);
}
