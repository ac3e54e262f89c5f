// bps_*: the event queue, the pump that feeds it from the window, the script, the payment
// answers and the signals, and the per-frame hook.
#include <EGL/egl.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "PlatformState.h"
#include "platform/Bps.h"
#include "platform/EglSurface.h"
#include "platform/FrameDump.h"
#include "platform/Navigator.h"
#include "platform/StartFailure.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_signalled = 0;
volatile std::sig_atomic_t g_signalCount = 0;  // since the handlers were installed
// The exit's saves are made (ExitSavesMade): a second signal now ends the process at once.
// These three are zero from the start, as every static, and set to it again at each install.
volatile std::sig_atomic_t g_exitSavesDone;
// A second signal that waits for the exit's saves: its number, and whether its alarm is set.
volatile std::sig_atomic_t g_endSignal;
volatile std::sig_atomic_t g_graceArmed;
int g_wakePipe[2] = {-1, -1};
// The signals that ask for the shut-down with its saves: Ctrl-C, kill, and the terminal closing
// (SIGHUP, which would otherwise end the game unsaved). SIGQUIT stays the system's: it is how a
// user asks for a core dump. SIGALRM bounds the wait of a second signal.
struct TExitSignal {
    int sig;
    struct sigaction before;  // whoever had it before the handlers were installed
};
TExitSignal g_exitSignals[] = {{SIGINT, {}}, {SIGTERM, {}}, {SIGHUP, {}}};
struct sigaction g_alarmBefore {};

// One line to stderr from a signal handler (write(2) is safe there; stdio is not): the literal's
// text, without its terminating NUL.
template <std::size_t N>
void Say(const char (&line)[N]) {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line, N - 1);
}

// Ends the process by that signal's own default action, as if no handler had been there.
[[noreturn]] void EndBySignal(int sig) {
    struct sigaction dfl {};  // zeroed: SIG_DFL, an empty mask, no flags
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only{};  // zeroed: the empty set
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    // Only for a signal whose default action does not end the process (none of those handled).
    ::_exit(128 + sig);
}

void OnAlarm(int) {
    if (g_endSignal == 0) return;
    Say("platform: the exit's saves took longer than the wait; ending at once\n");
    EndBySignal(g_endSignal);
}

void OnSignal(int sig) {
    // The first signal asks for the normal shut-down with its saves. A second one ends the
    // process, for a shut-down that hangs (a driver waiting on a display that is gone); but never
    // in the middle of the exit's saves, which a terminal closing (two signals in a row) would
    // otherwise cut: until they are made it waits for them, at most kSecondSignalWaitSeconds.
    const bool second = g_signalCount > 0;
    g_signalCount = g_signalCount + 1;
    if (second) {
        if (g_exitSavesDone) {
            Say("platform: second termination signal; ending at once\n");
            EndBySignal(sig);
        }
        g_endSignal = sig;
        if (!g_graceArmed) {
            g_graceArmed = 1;
            Say("platform: second termination signal; ending as soon as the exit's saves are written\n");
            ::alarm(kSecondSignalWaitSeconds);
        }
        return;
    }
    g_signalled = 1;
    if (g_wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(g_wakePipe[1], &byte, 1);
    }
}

void InstallSignalHandlers() {
    if (g_wakePipe[0] < 0 && ::pipe(g_wakePipe) == 0) {
        ::fcntl(g_wakePipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_wakePipe[1], F_SETFL, O_NONBLOCK);
    }
    g_signalCount = 0;
    g_exitSavesDone = 0;
    g_endSignal = 0;
    g_graceArmed = 0;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // One handler at a time: a second signal never lands inside the first's handler.
    for (const TExitSignal& entry : g_exitSignals) sigaddset(&sa.sa_mask, entry.sig);
    for (TExitSignal& entry : g_exitSignals) ::sigaction(entry.sig, &sa, &entry.before);
    struct sigaction alarm {};
    alarm.sa_handler = OnAlarm;
    alarm.sa_mask = sa.sa_mask;
    ::sigaction(SIGALRM, &alarm, &g_alarmBefore);
}

void RestoreSignalHandlers() {
    if (g_graceArmed) ::alarm(0);
    for (const TExitSignal& entry : g_exitSignals) ::sigaction(entry.sig, &entry.before, nullptr);
    ::sigaction(SIGALRM, &g_alarmBefore, nullptr);
}

void DrainWakePipe() {
    char buf[64];
    while (g_wakePipe[0] >= 0 && ::read(g_wakePipe[0], buf, sizeof buf) > 0) {}
}

// Moves everything that is due into the queue.
void Pump() {
    TPlatformState& s = State();
    if (g_signalled) {
        g_signalled = 0;
        DrainWakePipe();
        // The program saves on exit as it would on the device.
        ApplyInput(MakeScriptLine(ScriptAction::NavExit));
    }
    if (s.backend) {
        std::vector<TScriptLine> native;
        s.backend->PollInput(native);
        for (const TScriptLine& line : native) ApplyInput(line);
    }
    while (s.scriptNext < s.script.size() && s.script[s.scriptNext].frame <= s.presented) {
        ApplyInput(s.script[s.scriptNext++]);
    }
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->dueFrame <= s.presented) {
            Enqueue(std::move(it->event));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
}

// Script names were checked to stay inside the folder when the script was read.
std::string DumpPath(const std::string& name) {
    const std::string& dir = State().settings.dumpDir;
    return dir.empty() ? name : dir + "/" + name;
}

}  // namespace

void FramePresenting() {
    TPlatformState& s = State();
    const int frame = s.presented;
    std::vector<std::string> names = std::move(s.pendingDumps);
    s.pendingDumps.clear();
    if (s.settings.dumpEveryFrames > 0 && frame % s.settings.dumpEveryFrames == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frame);
        names.emplace_back(name);
    }
    if (!names.empty()) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        // The frame as the game drew it, whatever size and turn the window shows it at.
        EGLint w = 0, h = 0;
        const bool sized = s.window ? (w = s.window->frameSize[0], h = s.window->frameSize[1], true)
                                    : eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
                                          eglQuerySurface(display, surface, EGL_HEIGHT, &h);
        if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE && sized) {
            for (const std::string& name : names) {
                const std::string path = DumpPath(name);
                const std::string whyNot = DumpGlFramePng(path, w, h);
                if (whyNot.empty()) {
                    LogCall("dump " + name);
                } else if (s.dumpFailuresTold.insert(whyNot).second) {
                    // A folder that is missing fails every dump alike: said once, with its reason.
                    std::fprintf(stderr,
                                 "platform: the frame dump %s was not written: %s (later dumps that fail so are not "
                                 "told)\n",
                                 path.c_str(), whyNot.c_str());
                }
            }
        } else {
            std::fprintf(stderr, "platform: frame %d: no current surface to dump\n", frame);
        }
    }
    if (s.backend && !s.backend->BeforeSwap() && !s.displayLost) {
        s.displayLost = true;
        std::fprintf(stderr, "platform: the X display went away; ending the run\n");
        ApplyInput(MakeScriptLine(ScriptAction::NavExit));
    }
    s.presented = frame + 1;
    if (s.settings.frameLimit > 0 && s.presented == s.settings.frameLimit) {
        ApplyInput(MakeScriptLine(ScriptAction::NavExit));
    }
}

int PresentedFrameCount() { return State().presented; }

void ExitSavesUnderWay() { g_exitSavesDone = 0; }

void ExitSavesMade() {
    g_exitSavesDone = 1;
    // A second signal came while they were written: it ends the process now.
    const int sig = g_endSignal;
    if (sig == 0) return;
    ::alarm(0);
    Say("platform: the exit's saves are written; ending on the second termination signal\n");
    EndBySignal(sig);
}

bool DisplayLost() { return State().displayLost; }

int QueuedEventCount() { return static_cast<int>(State().queue.size()); }

}  // namespace platform

using platform::State;

int bps_initialize() {
    platform::LogCall("bps_initialize");
    if (platform::ConsumePlannedFailure("bps_initialize")) {
        platform::ReportStartFailure(std::string("platform: the event service cannot start: ") + std::strerror(errno));
        return BPS_FAILURE;
    }
    platform::TPlatformState& s = State();
    const std::string& path = s.settings.scriptPath;
    if (!path.empty()) {
        platform::TInputScript script = platform::LoadInputScript(path);
        if (!script.ok) {
            platform::ReportStartFailure("platform: " + script.error);
            return BPS_FAILURE;
        }
        s.script = std::move(script.lines);
        s.scriptNext = 0;
    }
    platform::InstallSignalHandlers();
    s.bpsReady = true;
    return BPS_SUCCESS;
}

void bps_shutdown() {
    platform::LogCall("bps_shutdown");
    platform::TPlatformState& s = State();
    if (!s.bpsReady) return;
    platform::RestoreSignalHandlers();
    s.queue.clear();
    s.current.reset();
    s.pending.clear();
    s.bpsReady = false;
}

int bps_get_event(bps_event_t** event, int timeoutMs) {
    if (!event) return BPS_FAILURE;
    *event = nullptr;
    platform::TPlatformState& s = State();
    if (!s.bpsReady || platform::ConsumePlannedFailure("bps_get_event")) return BPS_FAILURE;
    s.current.reset();
    platform::Pump();
    if (s.queue.empty() && timeoutMs != 0 && s.backend && s.backend->WaitForInput(timeoutMs, platform::g_wakePipe[0])) {
        platform::Pump();
    }
    if (s.queue.empty()) return BPS_SUCCESS;
    s.current = std::move(s.queue.front());
    s.queue.pop_front();
    *event = s.current.get();
    return BPS_SUCCESS;
}

int bps_event_get_domain(bps_event_t* event) { return event ? event->domain : -1; }

unsigned int bps_event_get_code(bps_event_t* event) { return event ? event->code : 0u; }

bps_event_t* bps_event_copy(const bps_event_t* event) { return event ? new bps_event_t(*event) : nullptr; }

void bps_event_destroy(bps_event_t* event) { delete event; }

void bps_requeue_events(bps_event_t* const* events, int count) {
    auto& queue = State().queue;
    for (int i = count - 1; i >= 0; --i) {
        if (events[i]) queue.emplace_front(events[i]);
    }
}
