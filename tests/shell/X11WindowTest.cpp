// The real X window: the program opens it, a synthetic click from another X client arrives as
// the first finger, the function keys give the navigator's events, letters, space, Backspace and
// Return reach the program's typed-key handler (with Ctrl or Alt held, nothing), and Esc is the
// back key, which ends the program when the game says it leaves.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestGame.h"
#include "platform/Control.h"
#include "platform/Settings.h"
#include "shell/BbUtil.h"
#include "shell/Program.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "testsupport/XTestClient.h"

namespace {

// An X server of the test's own, so that it can be taken away mid-run: Xvfb on a display
// number it picks itself and reports through a pipe.
class CPrivateXServer {
public:
    ~CPrivateXServer() { Kill(); }

    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return false;
        name_ = ":" + number;
        return true;
    }

    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A fresh test game and an X window run of that display size. The frame limit is a safety net
// (several seconds at the tests' pace): each run ends long before it.
void UseWindowSettings(int widthPx, int heightPx) {
    ResetTestGame();
    platform::TPlatformSettings s;
    s.mode = platform::DisplayMode::X11;
    s.displayWidthPx = widthPx;
    s.displayHeightPx = heightPx;
    s.frameLimit = 2000;
    platform::UseSettings(s);
}

using xtest::FindWindowNamed;
using xtest::SendButton;
using xtest::SendKey;

// The steps of a run driven from the game's cycle, one after the other: each is called once a
// cycle until it says it is done. Past the last, the run is left to end.
class CSteps {
public:
    void Add(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    // So many cycles of the game pass (its X events taken) before the next step.
    void Wait(int cycles) {
        Add([this, cycles, left = -1]() mutable {
            if (left < 0) left = cycles;
            return --left <= 0;
        });
    }
    void Run() {
        if (next_ < steps_.size() && steps_[next_]()) ++next_;
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
};

// Runs the program taking the steps, one a cycle at most, each cycle a moment apart (time for the X
// server to map the window and deliver events on a slow machine); the run ends with status 0. What
// it said on stderr.
std::string RunTakingSteps(CSteps& steps) {
    g_testGame.onCycle = [&steps](CTestGame&, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steps.Run();
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(), 0);
    return ::testing::internal::GetCapturedStderr();
}

// What a window manager shows of itself and hears, on a connection of the test's own: it can name
// itself on the root window as the EWMH has a manager do (a window of its own, named on the root
// and on itself), and it watches the root window's substructure for what a client asks of a
// manager, here the full-screen requests of _NET_WM_STATE. It takes nothing over: windows map and
// size as they ask, and what a manager would do in answer the test does itself.
class CManagerSide {
public:
    CManagerSide() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        root_ = DefaultRootWindow(display_);
        check_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        state_ = XInternAtom(display_, "_NET_WM_STATE", False);
        fullScreen_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        above_ = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~CManagerSide() {
        if (display_ == nullptr) return;
        XDeleteProperty(display_, root_, check_);
        PublishWorkArea({});
        for (const Window w : made_) XDestroyWindow(display_, w);
        XCloseDisplay(display_);
    }
    CManagerSide(const CManagerSide&) = delete;
    CManagerSide& operator=(const CManagerSide&) = delete;

    Display* display() const { return display_; }
    Atom FullScreen() const { return fullScreen_; }
    Atom OnTop() const { return above_; }

    Window MakeWindow() {
        const Window w = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
        made_.push_back(w);
        return w;
    }
    // The check property of `on`: these windows, or (type XA_CARDINAL) a number.
    void Name(Window on, const std::vector<Window>& named, Atom type = XA_WINDOW) {
        std::vector<unsigned long> values(named.begin(), named.end());
        XChangeProperty(display_, on, check_, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
        XSync(display_, False);
    }
    void NameOnRoot(const std::vector<Window>& named) { Name(root_, named); }
    // The check property of `on` holding the first `bytes` bytes of a window's id (all of them by
    // default), as 8-bit data of type WINDOW.
    void NameInBytes(Window on, Window named, int bytes = sizeof(unsigned long)) {
        const unsigned long value = named;
        XChangeProperty(display_, on, check_, XA_WINDOW, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), bytes);
        XSync(display_, False);
    }
    void Unnamed() {
        XDeleteProperty(display_, root_, check_);
        XSync(display_, False);
    }
    // A window of its own that names itself, named on the root: a manager runs.
    void Run() {
        const Window own = MakeWindow();
        Name(own, {own});
        NameOnRoot({own});
    }

    // The manager's answer: the window's state list (deleted for none), and its size.
    void SetState(Window window, const std::vector<Atom>* states) {
        if (states == nullptr) {
            XDeleteProperty(display_, window, state_);
        } else {
            std::vector<unsigned long> values(states->begin(), states->end());
            XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
        }
        XSync(display_, False);
    }
    // A state "list" of 8-bit data: the bytes of the full-screen atom as a long, which is no atom
    // list at all.
    void SetStateInBytes(Window window) {
        const unsigned long value = fullScreen_;
        XChangeProperty(display_, window, state_, XA_ATOM, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), static_cast<int>(sizeof value));
        XSync(display_, False);
    }
    // The work area it publishes on the root window: the items given, in `format`-bit data (none
    // deleted the property).
    void PublishWorkArea(const std::vector<unsigned long>& items, int format = 32) {
        const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", False);
        if (items.empty()) {
            XDeleteProperty(display_, root_, workArea);
        } else if (format == 32) {
            XChangeProperty(display_, root_, workArea, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
        } else {
            std::vector<unsigned char> bytes;
            for (const unsigned long item : items)
                for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(item >> (8 * i)));
            XChangeProperty(display_, root_, workArea, XA_CARDINAL, 8, PropModeReplace, bytes.data(),
                            static_cast<int>(bytes.size()));
        }
        XSync(display_, False);
    }
    void Resize(Window window, int w, int h) {
        XResizeWindow(display_, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XSync(display_, False);
    }

    // The _NET_WM_STATE requests sent to the root window since the last call, as
    // "<window> <format> <l0> <l1> <l2> <l3>", the window written as "game" when it is `game`.
    std::vector<std::string> Requests(Window game) {
        std::vector<std::string> seen;
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent ev;
            XNextEvent(display_, &ev);
            if (ev.type != ClientMessage || ev.xclient.message_type != state_) continue;
            const auto& l = ev.xclient.data.l;
            const std::string name = ev.xclient.window == game ? "game" : std::to_string(ev.xclient.window);
            const std::string atom = static_cast<Atom>(l[1]) == fullScreen_ ? "fullscreen" : std::to_string(l[1]);
            seen.push_back(name + " " + std::to_string(ev.xclient.format) + " " + std::to_string(l[0]) + " " + atom +
                           " " + std::to_string(l[2]) + " " + std::to_string(l[3]));
        }
        return seen;
    }

private:
    Display* display_;
    Window root_ = 0;
    Atom check_ = 0, state_ = 0, fullScreen_ = 0, above_ = 0;
    std::vector<Window> made_;
};

// The window's size as the X server has it, as "WxH".
std::string SizeOf(Display* display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return "gone";
    return std::to_string(a.width) + "x" + std::to_string(a.height);
}

constexpr const char* kNoManager = "platform: no window manager runs: F11 cannot make the window full screen\n";
const std::string kToggleFullScreen = "game 32 2 fullscreen 0 1";  // toggle, the state, from an application

TEST(X11Window, OpensTakesSyntheticClicksAndKeysAndEscapeIsTheBackKey) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    UseWindowSettings(320, 480);      // pixel scale 1: what is clicked is what arrives
    g_testGame.backKeyAnswers = {0};  // the game leaves at the first back key
    SetTypedKeyHandler([](int character) { g_record.events.push_back("typed " + std::to_string(character)); });

    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    bool windowFound = false;
    bool keysSent = false;
    g_testGame.onCycle = [&](CTestGame&, int cycle) {
        // Gives the X server time to map the window and deliver events on a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (cycle < 3) return;
        const Window w = FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks");
        if (!w) return;  // not mapped yet: try next frame
        if (!windowFound) {
            windowFound = true;
            SendButton(client, w, ButtonPress, 100, 200);
            SendButton(client, w, ButtonRelease, 101, 201);
            SendButton(client, w, ButtonPress, 50, 60, Button3);  // the second finger
            SendButton(client, w, ButtonRelease, 50, 60, Button3);
            XFlush(client);
        } else if (g_record.pointers.size() >= 4 && !keysSent) {
            keysSent = true;
            // Typed keys go to the game as what they type (it decides what they do), whatever
            // the Shift; shortcuts and keys that type nothing do not.
            for (KeySym key : {XK_s, XK_z, XK_space, XK_BackSpace, XK_Return, XK_1, XK_Tab}) SendKey(client, w, key);
            SendKey(client, w, XK_a, ShiftMask);
            SendKey(client, w, XK_q, ControlMask);
            SendKey(client, w, XK_x, Mod1Mask);
            SendKey(client, w, XK_F2);  // swipe down: pause
            SendKey(client, w, XK_F3);  // to thumbnail: pause again
            SendKey(client, w, XK_Escape);
            XFlush(client);
        }
    };
    EXPECT_EQ(RunProgram(), 0);
    SetTypedKeyHandler(nullptr);
    XCloseDisplay(client);

    EXPECT_TRUE(windowFound);
    const std::vector<TPointerCall> expected = {
        {100, 200, 1, 0, false}, {101, 201, 2, 0, false}, {50, 60, 1, 1, true}, {50, 60, 2, 1, true}};
    EXPECT_EQ(g_record.pointers, expected);
    EXPECT_EQ(g_record.events, (std::vector<std::string>{"typed 115", "typed 122", "typed 32", "typed 8", "typed 13",
                                                         "typed 97", "pause", "pause", "key 8"}));
    EXPECT_LT(g_record.cycles, 2000) << "Esc did not end the run";
    EXPECT_TRUE(g_record.deleted);
}

TEST(X11Window, ClosingTheWindowIsTheNavigatorExit) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    UseWindowSettings(200, 300);

    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    bool closeSent = false;
    g_testGame.onCycle = [&](CTestGame&, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Window w = FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks");
        if (!w || closeSent) return;
        xtest::SendClose(client, w);
        XFlush(client);
        closeSent = true;
    };
    EXPECT_EQ(RunProgram(), 0);
    XCloseDisplay(client);
    EXPECT_TRUE(closeSent);
    EXPECT_LT(g_record.cycles, 2000) << "closing did not end the run";
    EXPECT_TRUE(g_record.deleted);
}

// A window opened with no display size asked for shows the 768 x 1280 frame in nine tenths of the
// work area the window manager publishes on the root window (_NET_WORKAREA: x, y, width and height
// of each desktop; the first desktop's counts), else of the screen (800 x 900 here): a list too
// short, of 8-bit data, with a side of 0 or one past an int is no work area.
TEST(X11Window, ANewWindowFitsTheWorkAreaTheWindowManagerPublishes) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    const struct {
        const char* why;
        std::vector<unsigned long> area;
        int format;
        const char* size;  // worked out by hand from the tenths
    } cases[] = {
        {"none published: the screen's", {}, 32, "486x810"},                 // 810 = 900 * 0.9, 486 = 768 * 810 / 1280
        {"a work area below a panel", {0, 30, 600, 500}, 32, "270x450"},     // 450 = 500 * 0.9
        {"two desktops", {0, 0, 1000, 400, 0, 0, 600, 500}, 32, "216x360"},  // 360 = 400 * 0.9
        {"a wide low area: the width decides", {0, 0, 400, 2000}, 32, "360x600"},  // 360 = 400 * 0.9
        {"a list too short", {0, 0, 600}, 32, "486x810"},
        {"8-bit data", {0, 0, 600, 500}, 8, "486x810"},
        {"a width of 0", {0, 0, 0, 500}, 32, "486x810"},
        {"a height of 0", {0, 0, 600, 0}, 32, "486x810"},
        // A side of one pixel is a work area still: the window is as small as it gets.
        {"a width of 1", {0, 0, 1, 500}, 32, "1x1"},
        {"a height of 1", {0, 0, 600, 1}, 32, "1x1"},
        // The largest side an int holds is taken; one past it is no work area.
        {"a width of the largest int", {0, 0, 0x7fffffffUL, 500}, 32, "270x450"},
        {"a height of the largest int", {0, 0, 600, 0x7fffffffUL}, 32, "540x900"},  // 540 = 600 * 0.9
        {"a width past an int", {0, 0, 0x80000000UL, 500}, 32, "486x810"},
        {"a height past an int", {0, 0, 600, 0x80000000UL}, 32, "486x810"},
    };
    CManagerSide manager;
    ASSERT_NE(manager.display(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        manager.PublishWorkArea(c.area, c.format);
        UseWindowSettings(768, 1280);
        Display* client = XOpenDisplay(nullptr);
        ASSERT_NE(client, nullptr);
        std::string size;
        g_testGame.onCycle = [&](CTestGame&, int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const Window w = FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks");
            if (!w || !size.empty()) return;
            size = SizeOf(client, w);
            xtest::SendClose(client, w);
            XFlush(client);
        };
        EXPECT_EQ(RunProgram(), 0);
        XCloseDisplay(client);
        EXPECT_EQ(size, c.size);
    }
}

TEST(X11Window, LostDisplayEndsTheRunThroughTheNormalShutDown) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    CPrivateXServer server;
    ASSERT_TRUE(server.Start());
    const std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    UseWindowSettings(200, 300);
    g_testGame.onCycle = [&](CTestGame&, int cycle) {
        if (cycle == 5) server.Kill();
    };
    ::testing::internal::CaptureStderr();
    const int status = RunProgram();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::setenv("DISPLAY", oldDisplay.c_str(), 1);
    EXPECT_EQ(status, 1) << err;
    EXPECT_TRUE(g_record.deleted) << "the game object saves as it is deleted";
    EXPECT_LT(g_record.cycles, 10) << err;
    EXPECT_NE(err.find("the X display went away"), std::string::npos) << err;
}

// F11 asks a window manager for full screen only when one runs: one that names a window of its own
// on the root window, which names itself the same way. Every other root window is told, and the
// window stays as it is.
TEST(X11Window, F11AsksForFullScreenOnlyWhenAWindowManagerRuns) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    UseWindowSettings(200, 300);
    platform::TPlatformSettings s = platform::CurrentSettings();
    s.verbose = true;  // the notice is one of those a verbose run prints
    platform::UseSettings(s);
    g_testGame.backKeyAnswers = {0};
    CManagerSide manager;
    ASSERT_NE(manager.display(), nullptr);
    struct TCase {
        const char* why;
        std::function<void()> prepare;
        bool runs;
    };
    const std::vector<TCase> cases = {
        {"nothing named on the root", [&] { manager.Unnamed(); }, false},
        {"the root names no window", [&] { manager.NameOnRoot({0}); }, false},
        {"the root names a window gone",
         [&] {
             const Window gone =
                 XCreateSimpleWindow(manager.display(), DefaultRootWindow(manager.display()), 0, 0, 1, 1, 0, 0, 0);
             XDestroyWindow(manager.display(), gone);
             manager.NameOnRoot({gone});
         },
         false},
        {"the window named names another",
         [&] {
             const Window own = manager.MakeWindow(), other = manager.MakeWindow();
             manager.Name(own, {other});
             manager.NameOnRoot({own});
         },
         false},
        {"the window named names nothing",
         [&] {
             const Window own = manager.MakeWindow();
             manager.NameOnRoot({own});
         },
         false},
        {"the window named holds a number, not a window",
         [&] {
             const Window own = manager.MakeWindow();
             manager.Name(own, {own}, XA_CARDINAL);
             manager.NameOnRoot({own});
         },
         false},
        {"the window named names itself in bytes, not as a window",
         [&] {
             const Window own = manager.MakeWindow();
             manager.NameInBytes(own, own);
             manager.NameOnRoot({own});
         },
         false},
        {"the window named names itself in one byte, not as a window",
         [&] {
             const Window own = manager.MakeWindow();
             manager.NameInBytes(own, own, 1);
             manager.NameOnRoot({own});
         },
         false},
        {"the root names an empty list of windows", [&] { manager.NameOnRoot({}); }, false},
        {"the window named names an empty list of windows",
         [&] {
             const Window own = manager.MakeWindow();
             manager.Name(own, {});
             manager.NameOnRoot({own});
         },
         false},
        {"the window named names itself", [&] { manager.Run(); }, true},
        {"the first of two windows on the root names itself",
         [&] {
             const Window own = manager.MakeWindow();
             manager.Name(own, {own});
             manager.NameOnRoot({own, manager.MakeWindow()});
         },
         true},
    };
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    // The program's own handler of X errors: the window's look at a manager lends it to one of its
    // own for a moment (a window named may be gone), and must give it back.
    static int s_errors;
    s_errors = 0;
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++s_errors;
        return 0;
    });
    std::vector<int> errorsSeen(cases.size());
    Window window = 0;
    std::string sizeBefore;
    std::vector<std::vector<std::string>> requests(cases.size());
    std::vector<std::string> sizes(cases.size());
    CSteps steps;
    steps.Add([&] {
        window = FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks");
        if (window != 0) sizeBefore = SizeOf(client, window);
        return window != 0;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        steps.Add([&, i] {
            cases[i].prepare();
            (void)manager.Requests(window);
            SendKey(client, window, XK_F11);
            XFlush(client);
            return true;
        });
        steps.Wait(20);
        steps.Add([&, i] {
            requests[i] = manager.Requests(window);
            sizes[i] = SizeOf(client, window);
            // A full-screen request is left unanswered: no manager takes it. An error of the test's
            // own (a window that never was) reaches the program's handler.
            const int errors = s_errors;
            XWindowAttributes none;
            (void)XGetWindowAttributes(client, 1, &none);
            errorsSeen[i] = s_errors - errors;
            return true;
        });
    }
    steps.Add([&] {
        SendKey(client, window, XK_Escape);
        XFlush(client);
        return true;
    });
    const std::string err = RunTakingSteps(steps);
    XSetErrorHandler(before);
    XCloseDisplay(client);
    ASSERT_TRUE(steps.Done()) << err;
    EXPECT_EQ(errorsSeen, std::vector<int>(cases.size(), 1));
    int told = 0;
    for (std::size_t at = err.find(kNoManager); at != std::string::npos; at = err.find(kNoManager, at + 1)) ++told;
    int withoutManager = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].why);
        withoutManager += cases[i].runs ? 0 : 1;
        EXPECT_EQ(requests[i],
                  cases[i].runs ? std::vector<std::string>{kToggleFullScreen} : std::vector<std::string>{});
        EXPECT_EQ(sizes[i], sizeBefore);
    }
    EXPECT_EQ(told, withoutManager) << err;
}

// Under a window manager F11 toggles full screen through it, as the EWMH has a client ask. The
// window takes the size the manager gives it; when full screen ends (its state dropped from the
// list, or the list deleted) the window asks for the size it had, of a manager that does not give
// it back by itself; a turn of the device while full screen leaves the window so and changes the
// size it takes back. Full screen the manager gave of its own accord ends without any such ask.
TEST(X11Window, FullScreenThroughTheWindowManagerGivesTheWindowsSizeBack) {
    if (!std::getenv("COBBLE_UNDER_XVFB")) GTEST_SKIP() << "runs only under xvfb-run";
    UseWindowSettings(200, 300);
    platform::TPlatformSettings s = platform::CurrentSettings();
    s.displaySizeGiven = true;  // the window opens at the frame's size, 200 x 300
    platform::UseSettings(s);
    g_testGame.backKeyAnswers = {0};
    CManagerSide manager;
    ASSERT_NE(manager.display(), nullptr);
    manager.Run();
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    const int screenW = DisplayWidth(client, DefaultScreen(client)),
              screenH = DisplayHeight(client, DefaultScreen(client));
    const std::string screen = std::to_string(screenW) + "x" + std::to_string(screenH);
    const std::vector<Atom> aboveThenFull = {manager.OnTop(), manager.FullScreen()};
    const std::vector<Atom> fullThenAbove = {manager.FullScreen(), manager.OnTop()};
    const std::vector<Atom> onlyFull = {manager.FullScreen()};
    const std::vector<Atom> onlyAbove = {manager.OnTop()};
    Window window = 0;
    std::vector<std::string> seen;  // what the test saw, in order: sizes and requests
    const auto note = [&](const std::string& what) {
        for (const std::string& r : manager.Requests(window)) seen.push_back("asked " + r);
        seen.push_back(what + " " + SizeOf(client, window));
    };
    // The manager's answer to a request: full screen with these states, or not.
    const auto answer = [&](const std::vector<Atom>* states, bool toScreen) {
        return [&, states, toScreen] {
            if (toScreen) manager.Resize(window, screenW, screenH);
            manager.SetState(window, states);
            return true;
        };
    };
    const auto press = [&](KeySym key) {
        return [&, key] {
            SendKey(client, window, key);
            XFlush(client);
            return true;
        };
    };
    const auto look = [&](const char* what) {
        return [&, what] {
            note(what);
            return true;
        };
    };
    CSteps steps;
    steps.Add([&] {
        window = FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks");
        return window != 0;
    });
    steps.Wait(10);
    steps.Add(look("opened"));
    // Full screen, its state last of two; ended with another state left: the size it had.
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add(answer(&aboveThenFull, true));
    steps.Wait(10);
    steps.Add(look("full"));
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add(answer(&onlyAbove, false));
    steps.Wait(10);
    steps.Add(look("back"));
    // Again, its state first. Before its answer the manager changes another state, and the
    // window's size: nothing follows from that. The device turned a quarter while full screen, full
    // screen ended by the list's deletion: the size of the turned frame comes back.
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add([&] {
        manager.Resize(window, 250, 350);
        manager.SetState(window, &onlyAbove);
        return true;
    });
    steps.Wait(10);
    steps.Add(look("before the answer"));
    steps.Add(answer(&fullThenAbove, true));
    steps.Wait(10);
    steps.Add(look("full again"));
    steps.Add(press(XK_F6));
    steps.Wait(10);
    steps.Add(look("turned while full"));
    // The smallest size it asks of the manager is that of the turned frame already.
    steps.Add([&] {
        XSizeHints hints{};
        long given = 0;
        if (XGetWMNormalHints(client, window, &hints, &given))
            seen.push_back("smallest " + std::to_string(hints.min_width) + "x" + std::to_string(hints.min_height));
        return true;
    });
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add(answer(nullptr, false));
    steps.Wait(10);
    steps.Add(look("back again"));
    // Full screen the manager gave unasked, and took away: nothing is asked back.
    steps.Add(answer(&onlyFull, true));
    steps.Wait(10);
    steps.Add(answer(nullptr, false));
    steps.Wait(10);
    steps.Add(look("after the manager's own"));
    // The smallest window there is, one pixel each way, is a size to give back too.
    steps.Add([&] {
        manager.Resize(window, 1, 1);
        return true;
    });
    steps.Wait(10);
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add(answer(&onlyFull, true));
    steps.Wait(10);
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add(answer(nullptr, false));
    steps.Wait(10);
    steps.Add(look("back to one pixel"));
    // A state that is not a list of atoms is no full screen: nothing is given back after it.
    steps.Add(press(XK_F11));
    steps.Wait(10);
    steps.Add([&] {
        manager.Resize(window, screenW, screenH);
        manager.SetStateInBytes(window);
        return true;
    });
    steps.Wait(10);
    steps.Add(answer(nullptr, false));
    steps.Wait(10);
    steps.Add(look("after a state in bytes"));
    steps.Add(press(XK_Escape));
    const std::string err = RunTakingSteps(steps);
    XCloseDisplay(client);
    ASSERT_TRUE(steps.Done()) << err;
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "opened 200x300",
                        "asked " + kToggleFullScreen,
                        "full " + screen,
                        "asked " + kToggleFullScreen,
                        "back 200x300",
                        "asked " + kToggleFullScreen,
                        "before the answer 250x350",
                        "full again " + screen,
                        "turned while full " + screen,
                        "smallest 75x50",
                        "asked " + kToggleFullScreen,
                        "back again 300x200",
                        "after the manager's own " + screen,
                        "asked " + kToggleFullScreen,
                        "asked " + kToggleFullScreen,
                        "back to one pixel 1x1",
                        "asked " + kToggleFullScreen,
                        "after a state in bytes " + screen,
                    }))
        << err;
}

}  // namespace
