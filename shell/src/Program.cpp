// main's life: start-up in a fixed order, the event loop, shut-down.
#include "shell/Program.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>

#include "app/GameBase.h"
#include "platform/Bps.h"
#include "platform/EglSurface.h"
#include "platform/GamePaths.h"
#include "platform/HeapReuse.h"
#include "platform/Navigator.h"
#include "platform/PaymentService.h"
#include "platform/Settings.h"
#include "platform/StartFailure.h"
#include "render/GlesGlobals.h"
#include "shell/BbUtil.h"
#include "shell/PaymentGlue.h"

bool g_exit_application = false;
bool g_bGameRunsInPortait = false;
float g_PixelScale = 1.0f;
screen_context_t screen_cxt = nullptr;

namespace {

void ResetShellGlobals() {
    g_exit_application = false;
    g_bGameRunsInPortait = false;
    g_PixelScale = 1.0f;
    g_prefer_GL_NEAREST = GL_NEAREST;
    screen_cxt = nullptr;
    g_screen_resolution[0] = g_screen_resolution[1] = 0;
    platform::ForgetStartFailures();
}

constexpr int kExitFailed = 1;

bool g_claimSaveFolder = false;

// The save folder held for the run: claimed first, before anything can touch a file of it, and
// given up as soon as the exit's saves are made (a copy started meanwhile need not wait for the
// exit's notices), or when the run ends, whichever way it ends.
class CSaveFolderClaim {
public:
    // False when another running copy holds the folder (told, with the folder's name).
    bool Take() {
        m_bClaimed = true;
        return m_bHeld = platform::ClaimSaveFolderAtStart();
    }
    void Release() {
        if (m_bHeld) platform::ReleaseSaveFolder();
        m_bHeld = false;
    }
    // The folder held again for a last save, when no other copy took it meanwhile (never waits);
    // true also for a run that never claimed it, and for a folder that cannot be locked at all,
    // which the run went on without from its start.
    bool TakeAgain() {
        if (!m_bClaimed || m_bHeld) return true;
        const platform::ESaveFolderClaim state = platform::ClaimSaveFolder().state;
        m_bHeld = state == platform::ESaveFolderClaim::kHeld;
        return state != platform::ESaveFolderClaim::kInUse;
    }
    ~CSaveFolderClaim() { Release(); }

private:
    bool m_bClaimed = false;
    bool m_bHeld = false;
};

// Every failed start ends here, its reasons reported (StartFailure.h) where they happened: they are
// shown once the game's window is gone, so that a player who started the game from a menu, with
// no terminal, sees why. The process status says the program did not run, so a script or a
// service manager can tell.
int EndFailedStart() {
    // A failure that no step told is still told: a start must never end unexplained.
    if (platform::ReportedStartFailures().empty())
        platform::ReportStartFailure("main: the game could not start (no step said why)");
    platform::ShowStartFailures();
    return kExitFailed;
}

// The start-up failure exit: the window and EGL first, then the screen context.
int FailStartUp() {
    bbutil_terminate();
    screen_destroy_context(screen_cxt);
    screen_cxt = nullptr;
    return EndFailedStart();
}

// Runs every pending event (with `input` false, the touches and keys are dropped: the game is
// past its exit's saves and takes no more play); false when the event service itself failed.
bool DrainEvents(bool input = true) {
    for (;;) {
        bps_event_t* event = nullptr;
        if (bps_get_event(&event, 0) != BPS_SUCCESS) {
            std::fprintf(stderr, "main: rc == BPS_SUCCESS failed\n");
            return false;
        }
        if (!event) return true;
        const int domain = bps_event_get_domain(event);
        if (domain == screen_get_domain()) {
            if (input) handleScreenEvent(event);
        } else if (domain == navigator_get_domain()) {
            handleNavigatorEvent(event);
        } else if (domain == paymentservice_get_domain()) {
            handlePaymentEvent(event);
        }
    }
}

// Frames the game runs at most after its exit so that its notices are seen (the one on what the
// exit could not save, those of the saves and trades still queued): a banner waits a second
// before it shows, then stands a few seconds; so many notices are never queued at once.
constexpr int kExitNoticeFrames = 1200;

// The game runs on, its round paused, until the player has seen the notices it still owes;
// events still come (a second exit ends it at once), but no touch or key reaches the game.
void ShowTheExitNotices() {
    if (!g_pGame->HasNoticesToShowAtExit()) return;
    g_pGame->Pause();
    g_exit_application = false;
    for (int frame = 0; frame < kExitNoticeFrames && !g_exit_application && !platform::DisplayLost() &&
                        g_pGame->HasNoticesToShowAtExit();
         ++frame) {
        if (!DrainEvents(false)) break;
        g_pGame->RunGameCycle();
    }
    g_exit_application = true;
}

}  // namespace

void SetSaveFolderClaimedAtStart(bool claimed) { g_claimSaveFolder = claimed; }

int RunProgram() {
    ResetShellGlobals();
    CSaveFolderClaim saveFolder;
    if (g_claimSaveFolder && !saveFolder.Take()) return EndFailedStart();
    platform::KeepFreedHeapForReuse();

    screen_create_context(&screen_cxt, 0);
    // The event service and the window each say why they cannot start, in one line; nothing is
    // added to it here.
    if (bps_initialize() != BPS_SUCCESS) return FailStartUp();

    if (!g_pGame) g_pGame = CreateGameObject();
    if (!g_pGame) {
        platform::ReportStartFailure("main: the game object could not be made: out of memory");
        return FailStartUp();
    }
    g_pGame->SetGamePtr(g_pGame);
    // A scripted run repeats exactly, so its seed is fixed; any other run draws from the time.
    if (unsigned int seed = 0; platform::FixedRandomSeed(seed))
        g_pGame->SeedRandoms(seed);
    else
        g_pGame->InitRandoms();
    g_bGameRunsInPortait = g_pGame->m_Screen.m_nOrientationMode == 0;

    if (bbutil_init_egl(screen_cxt) != 0) return FailStartUp();
    if (screen_request_events(screen_cxt) != 0) {
        platform::ReportStartFailure("screen_request_events failed");
        return FailStartUp();
    }
    if (navigator_request_events(0) != NAVIGATOR_SUCCESS) {
        platform::ReportStartFailure("navigator_request_events failed");
        return FailStartUp();
    }
    // Unlocked: the navigator asks about every turn and handleNavigatorEvent answers.
    if (navigator_rotation_lock(false) != NAVIGATOR_SUCCESS) {
        platform::ReportStartFailure("navigator_rotation_lock failed");
        return FailStartUp();
    }

    const int longSide = std::max(g_screen_resolution[0], g_screen_resolution[1]);
    const int shortSide = std::min(g_screen_resolution[0], g_screen_resolution[1]);
    int gameW = 0, gameH = 0;
    if (!g_pGame->SelectAndroidInGameResolution(g_screen_resolution[0], g_screen_resolution[1], gameW, gameH)) {
        return FailStartUp();
    }
    g_pGame->m_RenderSwitches.m_bDoubleResolution = true;
    if (g_bGameRunsInPortait) {
        g_pGame->m_Screen.m_nDeviceWidth = shortSide;
        g_pGame->m_Screen.m_nDeviceHeight = longSide;
        g_PixelScale = static_cast<float>(gameH) / static_cast<float>(longSide);
    } else {
        g_pGame->m_Screen.m_nDeviceWidth = longSide;
        g_pGame->m_Screen.m_nDeviceHeight = shortSide;
        g_PixelScale = static_cast<float>(gameW) / static_cast<float>(longSide);
    }
    g_prefer_GL_NEAREST = GL_LINEAR;
    g_pGame->m_RenderSwitches.m_bWiden4444Uploads = platform::GlDrawsOnCpu();

    if (!g_pGame->Init(gameW, gameH)) {
        // The game goes before the window: its destructor may still touch GL objects.
        delete g_pGame;
        g_pGame = nullptr;
        return FailStartUp();
    }

    bool failed = false;
    while (!g_exit_application) {
        // A failed event service cannot deliver the exit any more; leaving through the normal
        // shut-down keeps the player's data.
        if (!DrainEvents()) {
            failed = true;
            break;
        }
        if (g_pGame) {
            g_pGame->RunGameCycle();
            // The game declared itself over (e.g. its quit button): leave as on the exit event.
            if (g_pGame->IsFinished()) g_exit_application = true;
        }
    }

    // A display that went away ended the run as an exit would, but not because anyone asked; a
    // game whose loading failed asked to end, but did not run.
    failed = failed || platform::DisplayLost() || (g_pGame != nullptr && g_pGame->HasRunFailed());
    if (!failed && g_pGame != nullptr) {
        const bool saved = g_pGame->SaveBeforeExit();
        // The exit's saves are made: the folder goes to whoever waits for it, and a second
        // termination signal may end the run now.
        saveFolder.Release();
        platform::ExitSavesMade();
        ShowTheExitNotices();
        // What the exit could not save is tried once more as the game ends (the player may have
        // freed space meanwhile), unless another copy took the folder in the while.
        if (!saved && saveFolder.TakeAgain()) {
            platform::ExitSavesUnderWay();
            g_pGame->RetrySavesAtEnd();
            saveFolder.Release();
            platform::ExitSavesMade();
            // What that try found and did (a damaged file it kept aside, the saves on the disk
            // after all) is shown as the exit's own notices were.
            ShowTheExitNotices();
        } else if (!saved) {
            std::fprintf(stderr,
                         "main: another copy of the game holds the save folder now; what the exit could not "
                         "save is not tried again\n");
        }
    }
    screen_stop_events(screen_cxt);
    delete g_pGame;  // a run that failed saves the game in progress and the player data here
    g_pGame = nullptr;
    platform::ExitSavesMade();
    bps_shutdown();
    bbutil_terminate();
    screen_destroy_context(screen_cxt);
    screen_cxt = nullptr;
    // A start whose loading failed after the window opened is told as any failed start; a run
    // that failed later (the event service, the display gone) reported no start failure.
    if (failed) platform::ShowStartFailures();
    return failed ? kExitFailed : 0;
}
