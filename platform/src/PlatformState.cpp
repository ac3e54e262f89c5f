/*
 * Keeps one process-wide platform state and the ways into it. A reset keeps only the chosen
 * settings and releases what the old state held. Calls append to a log, and planned failures are
 * used up one at a time. Script lines become events, or plans kept for later. Every event passes
 * through Enqueue, which drops those of a known domain the program has not asked for.
 */
#include "PlatformState.h"

#include <cerrno>

#include "platform/Bps.h"
#include "platform/Navigator.h"
#include "platform/Screen.h"

namespace platform {

// A function-local static, built on first use; every function here reaches the state only through
// this reference.
TPlatformState& State() {
    static TPlatformState state;
    return state;
}

// The bps shutdown and the window's destruction run before the state is replaced, while its
// bpsReady flag and backend still say what is live. Afterwards only settings and settingsChosen
// survive; everything else takes its default value.
void ResetState() {
    TPlatformState& s = State();
    if (s.bpsReady) bps_shutdown();  // gives the signal handlers back
    if (s.backend) s.backend->DestroyWindow();
    // A fresh state that keeps the settings chosen, moved in whole (GCC 12 at -O3 took the
    // default-made temporary's strings for uninitialised when it was assigned and then patched).
    TPlatformState fresh;
    fresh.settings = std::move(s.settings);
    fresh.settingsChosen = s.settingsChosen;
    s = std::move(fresh);
}

void LogCall(std::string line) { State().log.push_back(std::move(line)); }

// Only the first matching plan is removed, so a name planned twice fails two calls. On a match
// errno is set to EIO, so the caller's failure reads as an I/O error. With no match errno is left
// untouched.
bool ConsumePlannedFailure(std::string_view callName) {
    auto& plans = State().failNext;
    for (auto it = plans.begin(); it != plans.end(); ++it) {
        if (*it == callName) {
            plans.erase(it);
            errno = EIO;
            return true;
        }
    }
    return false;
}

// An event of the screen, navigator, dialog or payment domain is kept only when its flag is set;
// otherwise the unique_ptr frees it here. Events of any other domain are always queued.
void Enqueue(std::unique_ptr<bps_event_t> event) {
    TPlatformState& s = State();
    bool wanted = false;
    switch (event->domain) {
        case kScreenDomain:
            wanted = s.screenEvents;
            break;
        case kNavigatorDomain:
            wanted = s.navigatorEvents;
            break;
        case kDialogDomain:
            wanted = s.dialogEvents;
            break;
        case kPaymentDomain:
            wanted = s.paymentEvents;
            break;
        default:
            wanted = true;
            break;  // foreign domains: the program must drop them itself
    }
    if (wanted) s.queue.push_back(std::move(event));
}

namespace {

std::unique_ptr<bps_event_t> NavigatorEvent(unsigned int code) {
    auto ev = std::make_unique<bps_event_t>();
    ev->domain = kNavigatorDomain;
    ev->code = code;
    return ev;
}

}  // namespace

// Touch and Key become screen events and the Nav actions become navigator events, all filtered by
// Enqueue. PayNext and Dump queue nothing: they only record a payment answer plan or a dump
// request in the state.
void ApplyInput(const TScriptLine& input) {
    TPlatformState& s = State();
    switch (input.action) {
        case ScriptAction::Touch: {
            auto ev = std::make_unique<bps_event_t>();
            ev->domain = kScreenDomain;
            ev->screen.type = input.touchType;
            ev->screen.position[0] = input.x;
            ev->screen.position[1] = input.y;
            ev->screen.hasPosition = true;
            ev->screen.touchId = input.touchId;
            ev->screen.hasTouchId = true;
            Enqueue(std::move(ev));
            break;
        }
        case ScriptAction::NavExit:
            Enqueue(NavigatorEvent(NAVIGATOR_EXIT));
            break;
        case ScriptAction::NavSwipe:
            Enqueue(NavigatorEvent(NAVIGATOR_SWIPE_DOWN));
            break;
        case ScriptAction::NavWindow: {
            auto ev = NavigatorEvent(NAVIGATOR_WINDOW_STATE);
            ev->windowState = input.value;
            Enqueue(std::move(ev));
            break;
        }
        case ScriptAction::NavOrientation: {
            // The device turns whether or not the program turns its window with it.
            if (s.backend && s.window && input.value % 90 == 0)
                s.backend->TurnWindow(((input.value % 360) + 360) % 360);
            auto ev = NavigatorEvent(NAVIGATOR_ORIENTATION_CHECK);
            ev->angle = input.value;
            Enqueue(std::move(ev));
            break;
        }
        case ScriptAction::PayNext: {
            TPayAnswerPlan plan;
            plan.outcome = static_cast<PayOutcome>(input.value);
            plan.errorId = input.errorId;
            plan.errorText = input.text;
            s.nextPayPlans.push_back(std::move(plan));
            break;
        }
        case ScriptAction::Key: {
            auto ev = std::make_unique<bps_event_t>();
            ev->domain = kScreenDomain;
            ev->screen.type = SCREEN_EVENT_KEYBOARD;
            ev->screen.keySym = input.value;
            Enqueue(std::move(ev));
            break;
        }
        case ScriptAction::Dump:
            s.pendingDumps.push_back(input.text);
            break;
    }
}

}  // namespace platform
