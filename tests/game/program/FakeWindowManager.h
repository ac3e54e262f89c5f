#pragma once
// The least window manager that answers the EWMH's full-screen request, for tests of the real
// window on a virtual X server that has none (CI has none). On a connection of its own it takes
// the root window's substructure, maps and configures every window as asked, names itself on the
// root window as a manager does, and keeps every full-screen request it is sent: an add (or a
// toggle from normal) sizes the window to the screen at 0, 0 and sets _NET_WM_STATE_FULLSCREEN
// on it; a remove (or a toggle back) only clears the state and leaves the size as it stands, as a
// manager that does not restore sizes would, so the client must ask for its size again itself.
//
// Include it last: Xlib's macros (None, Bool, Status) would break headers after it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace xtest {

class CFakeWindowManager {
public:
    // A request it was sent: the window and the action (0 remove, 1 add, 2 toggle).
    struct TStateRequest {
        Window window;
        long action;
    };

    // False from Running() when another manager holds the root window or the display does not open.
    CFakeWindowManager() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        root_ = DefaultRootWindow(display_);
        state_ = XInternAtom(display_, "_NET_WM_STATE", False);
        fullScreen_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        g_refused = false;
        XErrorHandler previous = XSetErrorHandler(Refused);
        XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display_, False);
        XSetErrorHandler(previous);
        if (g_refused) return;
        // As a manager names itself: a window of its own, named on the root and on itself.
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        checkWindow_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
        for (const Window w : {root_, checkWindow_})
            XChangeProperty(display_, w, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&checkWindow_), 1);
        const Atom supported[] = {state_, fullScreen_};
        XChangeProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
        XSync(display_, False);
        running_ = true;
        thread_ = std::thread([this] { Serve(); });
    }
    CFakeWindowManager(const CFakeWindowManager&) = delete;
    CFakeWindowManager& operator=(const CFakeWindowManager&) = delete;
    ~CFakeWindowManager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    bool Running() const { return running_; }

    std::vector<TStateRequest> FullScreenRequests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    static inline bool g_refused = false;
    static int Refused(Display*, XErrorEvent*) {
        g_refused = true;
        return 0;
    }
    static int Ignored(Display*, XErrorEvent*) { return 0; }

    void Serve() {
        // A window that goes away between a request and its answer is no fault of the manager's.
        XSetErrorHandler(Ignored);
        while (!stop_) {
            if (XPending(display_) == 0) {
                pollfd fd{ConnectionNumber(display_), POLLIN, 0};
                ::poll(&fd, 1, 50);
                continue;
            }
            XEvent ev;
            XNextEvent(display_, &ev);
            if (ev.type == MapRequest) {
                XMapWindow(display_, ev.xmaprequest.window);
            } else if (ev.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = ev.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = r.x;
                changes.y = r.y;
                changes.width = r.width;
                changes.height = r.height;
                changes.border_width = r.border_width;
                changes.sibling = r.above;
                changes.stack_mode = r.detail;
                XConfigureWindow(display_, r.window, static_cast<unsigned>(r.value_mask), &changes);
            } else if (ev.type == ClientMessage && ev.xclient.message_type == state_ &&
                       static_cast<Atom>(ev.xclient.data.l[1]) == fullScreen_) {
                ChangeFullScreen(ev.xclient.window, ev.xclient.data.l[0]);
            }
            XFlush(display_);
        }
    }

    void ChangeFullScreen(Window window, long action) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back({window, action});
        }
        bool& full = fullScreenWindows_[window];
        const bool wanted = action == 2 ? !full : action == 1;
        if (wanted == full) return;
        full = wanted;
        if (wanted) {
            const int screen = DefaultScreen(display_);
            XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
                              static_cast<unsigned>(DisplayHeight(display_, screen)));
            XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&fullScreen_), 1);
        } else {
            XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        }
    }

    Display* display_ = nullptr;
    Window root_ = 0, checkWindow_ = 0;
    Atom state_ = 0, fullScreen_ = 0;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<TStateRequest> requests_;
    std::map<Window, bool> fullScreenWindows_;
};

}  // namespace xtest
