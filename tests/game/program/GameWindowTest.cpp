// The real program in an X window on a 1920 x 1080 screen (ctest's game_program_window runs it
// under xvfb-run): the first start's name is typed on the keyboard (letters, a Backspace,
// Return); the window opens whole within nine tenths of the screen's height with its names,
// minimum size and icon; resized to about half, it shows the picture scaled between bars and a
// click on the scaled globe button lands on it; F6 turns the device a quarter at a time, and at
// each angle the window stands at the turned shape with the whole picture turned in it (no black
// but the bars), a click on the turned Play button lands on it, and the fourth turn stands it
// upright at its first size again;
// closing the window ends the game with status 0 and the typed name saved. The frames reach the
// server through shared memory (the pictures checked here are the ones put that way). Play shows
// because its screen's root is in the pak, and the play screen it opens is the real one.
//
// What the window showed is kept in build/<preset>/screens/window-x11-1080p/.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "platform/FrameDump.h"
#include "testsupport/ScratchDir.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

#include "FakeWindowManager.h"
#include "WindowPicture.h"

namespace {

using namespace programrun;
using namespace windowpicture;

std::vector<long> LongProperty(Display* display, Window window, const char* name, Atom type) {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False, type, &got, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data != nullptr) XFree(data);
    return out;
}

std::string TextProperty(Display* display, Window window, const char* name) {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &got, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return out;
}

bool WoodBrown(const TPixel& p) { return p[0] > p[2] + 20 && p[0] < 160 && p[1] < 120; }

// The window on the 1080p screen at each quarter turn of the device: upright 583 x 972 (the
// display at 972 / 1280), turned 1280 x 768 (the display at its own size); or of the size given
// (full screen).
struct TTurnedWindow {
    int quarters;  // clockwise
    int givenW = 0, givenH = 0;
    int width() const { return givenW > 0 ? givenW : quarters % 2 ? 1280 : 583; }
    int height() const { return givenH > 0 ? givenH : quarters % 2 ? 768 : 972; }
    // A display point as the window shows it (worked out apart from the program's own mapping).
    void Shown(double x, double y, double& wx, double& wy) const {
        TShownDisplay(768, 1280, quarters, width(), height()).Shown(x, y, wx, wy);
    }
    // The share of a display rectangle's window pixels that pass the test.
    double Share(const TCapture& c, int x0, int y0, int x1, int y1,
                 const std::function<bool(const TPixel&)>& test) const {
        double ax = 0, ay = 0, bx = 0, by = 0;
        Shown(x0, y0, ax, ay);
        Shown(x1, y1, bx, by);
        const int wx0 = static_cast<int>(std::min(ax, bx)), wx1 = static_cast<int>(std::max(ax, bx));
        const int wy0 = static_cast<int>(std::min(ay, by)), wy1 = static_cast<int>(std::max(ay, by));
        if (wx1 <= wx0 || wy1 <= wy0 || wx1 > c.width || wy1 > c.height) return 0;
        return static_cast<double>(c.Count(wx0, wy0, wx1, wy1, test)) / ((wx1 - wx0) * (wy1 - wy0));
    }
};

// The whole window shows the display: black bars only where the turned display's shape leaves
// room, no black row or column in the picture.
bool Whole(const TCapture& c, const TTurnedWindow& w) {
    return c.width == w.width() && c.height == w.height() &&
           BarsOnlyWhereTheShapeAsks(c, TShownDisplay(768, 1280, w.quarters, c.width, c.height)).empty();
}

// The start menu in display pixels, whichever way it is turned: the quit button's wood at the
// top-left, the sky along the top, Play (green) in the middle, the welcome (white) at the foot.
bool ShowsTheMenu(const TCapture& c, const TTurnedWindow& w) {
    return Whole(c, w) && w.Share(c, 16, 16, 84, 84, WoodBrown) > 0.2 && w.Share(c, 158, 0, 606, 79, Sky) > 0.35 &&
           w.Share(c, 150, 860, 615, 960, Green) > 0.1 && w.Share(c, 240, 1189, 529, 1230, White) > 0.015 &&
           w.Share(c, 150, 1189, 615, 1230, Sky) < 0.9;
}

bool g_attachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

// Whether this client and the server can share a memory segment at all: a container without
// SysV shared memory, or a server elsewhere, leaves the window only the slow way, and then the
// game saying so is right.
bool ServerAttachesSharedMemory(Display* display) {
    if (!XShmQueryExtension(display)) return false;
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    bool attached = false;
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
        XSync(display, False);
        g_attachFailed = false;
        XErrorHandler previous = XSetErrorHandler(NoteAttachError);
        attached = XShmAttach(display, &segment) != 0;
        XSync(display, False);
        attached = attached && !g_attachFailed;
        if (attached) XShmDetach(display, &segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        shmdt(segment.shmaddr);
    }
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return attached;
}

void Save(const TCapture& c, const fs::path& path) {
    EXPECT_TRUE(platform::WriteRgbaPng(path.string(), c.width, c.height, c.rgba)) << path;
}

TEST(GameWindowX11, FitsA1080pScreenScalesWhenResizedAndMapsClicksBack) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(DisplayWidth(client, DefaultScreen(client)), 1920);
    ASSERT_EQ(DisplayHeight(client, DefaultScreen(client)), 1080);
    const bool sharedMemory = ServerAttachesSharedMemory(client);

    CScratchDir dir;
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "window-x11-1080p";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // The program the build made, beside its pak and its window icon.
    const fs::path program = COBBLE_GAME_PATH;
    // The name entry stands by frame 180 (FirstStartAsAda); the name is typed in the window.
    const fs::path frames = dir.root / "frames";
    fs::create_directories(frames);
    std::ofstream(dir.root / "run.script") << "180 dump entry.png\n";

    // No display size: the window fits the screen. Its frames are dumped every 30: how far the
    // game has gone, which bounds the waits below.
    const fs::path out = dir.root / "out.txt";
    const std::string command =
        "exec env COBBLE_DISPLAY=x11 COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_VERBOSE=1 COBBLE_DUMP_EVERY=30 "
        "COBBLE_SCRIPT='" +
        dir.Path("run.script") + "' COBBLE_DUMP_DIR='" + frames.string() + "' COBBLE_SAVE_DIR='" + dir.Path("saves") +
        "' '" + program.string() + "' >'" + out.string() + "' 2>&1";
    TBackgroundRun child(command);
    ASSERT_GT(child.pid, 0);
    const TGame game{child, out, frames};

    ASSERT_TRUE(WaitFor(game, "the name entry's dump at frame 180", TFrames{181},
                        [&] { return fs::exists(frames / "entry.png"); }));
    fs::copy_file(frames / "entry.png", shots / "entry.png", fs::copy_options::overwrite_existing);
    // Xlib's error handler would end the test on a window that went away meanwhile.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = GameWindow(client, game, kWindowOpens);
    ASSERT_NE(window, 0u);

    // "Adax", one Backspace, Return: the entry's own shift makes the first letter a capital.
    for (const KeySym key : {XK_a, XK_d, XK_a, XK_x, XK_BackSpace, XK_Return}) {
        xtest::SendKey(client, window, key);
        XFlush(client);
    }
    TCapture whole;
    const TTurnedWindow upright{0};
    const ::testing::AssertionResult menu = WaitFor(game, "the start menu", kTakesAnEvent, [&] {
        whole = Capture(client, window);
        return ShowsTheMenu(whole, upright);
    });
    Save(whole, shots / "window_whole.png");
    ASSERT_TRUE(menu) << "Return on the typed name did not open the menu";

    // Nine tenths of 1080 high, the display's 768 x 1280 kept in proportion: 583 x 972.
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(client, window, &a));
    EXPECT_EQ(a.width, 583);
    EXPECT_EQ(a.height, 972);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(client, window, &hint));
    EXPECT_STREQ(hint.res_name, "cobblebrooks");
    EXPECT_STREQ(hint.res_class, "Cobblebrooks");
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(TextProperty(client, window, "_NET_WM_NAME"), "Cobblebrooks");
    XSizeHints sizes{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client, window, &sizes, &supplied));
    EXPECT_TRUE(sizes.flags & PMinSize);
    EXPECT_EQ(sizes.min_width, 192);
    EXPECT_EQ(sizes.min_height, 320);
    const std::vector<long> icon = LongProperty(client, window, "_NET_WM_ICON", XA_CARDINAL);
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon[0], 96);
    EXPECT_EQ(icon[1], 96);
    EXPECT_EQ(icon.size(), 2u + 96 * 96);

    // The whole picture: the quit button's wood in the top-left corner, the sky at the top, the
    // welcome at the foot and Play (green) where it belongs, scaled by 972 / 1280.
    ASSERT_EQ(whole.width, 583);
    EXPECT_GT(whole.Count(12, 12, 64, 64, WoodBrown), 600) << "the quit button at the top-left";
    EXPECT_GT(whole.Count(120, 0, 460, 60, Sky), 8000) << "the sky along the top";
    EXPECT_GT(whole.Count(182, 903, 402, 934, White), 150) << "the welcome at the foot";
    EXPECT_GT(whole.Count(114, 653, 467, 729, Green), 3000) << "Play in the middle";
    EXPECT_LT(whole.Count(0, 0, 4, 972, Black), 200) << "no bar at the left";

    // About half the screen, wider than the picture: bars left and right, the picture 324 x 540
    // at x 318 (540 / 1280 of the display).
    XResizeWindow(client, window, 960, 540);
    XFlush(client);
    TCapture half;
    const ::testing::AssertionResult scaled = WaitFor(game, "the picture scaled", kTakesAnEvent, [&] {
        half = Capture(client, window);
        return half.width == 960 && half.Count(0, 0, 310, 540, Black) == 310 * 540 &&
               half.Count(318, 0, 642, 40, Sky) > 5000;
    });
    Save(half, shots / "window_half.png");
    ASSERT_TRUE(scaled) << "the picture never stood scaled between two bars";
    EXPECT_EQ(half.Count(650, 0, 960, 540, Black), 310 * 540) << "the right bar";
    EXPECT_GT(half.Count(419, 502, 542, 519, White), 30) << "the welcome, scaled";
    EXPECT_GT(half.Count(381, 363, 577, 405, Green), 1500) << "Play, scaled";

    // The globe (display 494, 1130) at 318 + 494 * 324 / 768, 1130 * 540 / 1280: its page opens.
    Click(client, window, 526, 477);
    EXPECT_TRUE(WaitFor(game, "the globe's page", kTakesAnEvent, [&] {
        return ReadText(out).find("[browser] https://social.cobblebrooks.example/") != std::string::npos;
    })) << ReadText(out);
    // F6 turns the device a quarter clockwise. The window opens anew at the turned shape with the
    // menu turned in it; the game accepts the turn and rebuilds its surface.
    const auto turn = [&](const std::function<bool(const TCapture&)>& shows,
                          const char* name) -> ::testing::AssertionResult {
        xtest::SendKey(client, window, XK_F6);
        XFlush(client);
        TCapture shot;
        const ::testing::AssertionResult turned = WaitFor(game, name, kTakesAnEvent, [&] {
            shot = Capture(client, window);
            return shows(shot);
        });
        Save(shot, shots / name);
        return turned;
    };
    const TTurnedWindow quarter{1}, upsideDown{2}, threeQuarters{3};
    ASSERT_TRUE(turn([&](const TCapture& c) { return ShowsTheMenu(c, quarter); }, "window_turned_90.png"))
        << "the menu never stood turned a quarter in a 1280 x 768 window";
    // Play (display 384, 910) stands at (1280 - 910, 384): the play screen opens with its
    // first-run hint, which darkens all but the first arena's button, whose meadow shows.
    const auto meadow = [](const TCapture& c, const TTurnedWindow& w) {
        return Whole(c, w) && w.Share(c, 52, 332, 223, 483, Green) > 0.17 &&
               w.Share(c, 300, 332, 700, 483, Green) < 0.05;
    };
    Click(client, window, 370, 384);
    TCapture play;
    const ::testing::AssertionResult opened = WaitFor(game, "the play screen", kTakesAnEvent, [&] {
        play = Capture(client, window);
        return meadow(play, quarter);
    });
    Save(play, shots / "window_play_turned_90.png");
    EXPECT_TRUE(opened) << "the click on the turned Play did not open its screen";
    // The game refuses 180 and 270's half turn from 90 needs no new surface; the device turns
    // all the same, and the fourth quarter stands the window upright at its first size.
    EXPECT_TRUE(turn([&](const TCapture& c) { return meadow(c, upsideDown); }, "window_turned_180.png"));
    EXPECT_TRUE(turn([&](const TCapture& c) { return meadow(c, threeQuarters); }, "window_turned_270.png"));
    EXPECT_TRUE(turn([&](const TCapture& c) { return meadow(c, upright); }, "window_turned_back.png"));
    XWindowAttributes back;
    ASSERT_TRUE(XGetWindowAttributes(client, window, &back));
    EXPECT_EQ(back.width, 583);
    EXPECT_EQ(back.height, 972);

    // Closing the window is the navigator's exit: the game ends with its saves and status 0.
    CloseTheWindowForAnEndWithStatus0(client, window, game);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(ReadText(out).find("could not be opened"), std::string::npos) << ReadText(out);
    // A server on this machine takes the frames through shared memory, not down the connection
    // (the notice that says otherwise is printed with COBBLE_VERBOSE=1). Where this test itself
    // cannot share a segment with the server, the slow way is all there is.
    if (sharedMemory) {
        EXPECT_EQ(ReadText(out).find("frames go the slow way"), std::string::npos) << ReadText(out);
    } else {
        std::cerr << "no shared memory between clients and this X server: the window's frames go down the connection\n";
    }
    EXPECT_EQ(ReadSaved(dir.root / "saves").firstName, "Ada") << "the name typed in the window";
}

// F11 on the same screen under a window manager (the least one that answers the EWMH's full-screen
// request, FakeWindowManager.h, as CI's virtual screen has none): the window asks it for full
// screen and, filling the 1920 x 1080 screen, shows the menu whole between bars as at any size,
// and a click on the scaled globe lands on it; Esc is still the back key there (the menu asks
// whether to leave, and the window stays full screen); F11 again leaves full screen and the
// window asks for its size again of a manager that does not give it back; the second Esc leaves.
// What the window showed is kept in build/<preset>/screens/window-x11-full-screen/.
TEST(GameWindowFullScreenX11, F11FillsTheScreenBetweenBarsMapsClicksAndGivesTheSizeBack) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window_full_screen";
    const xtest::CFakeWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "another window manager holds the screen";
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(DisplayWidth(client, DefaultScreen(client)), 1920);
    ASSERT_EQ(DisplayHeight(client, DefaultScreen(client)), 1080);

    CScratchDir dir;
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "window-x11-full-screen";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // A player of before: the start menu comes without the name entry.
    WriteSeededPlayer(dir.root / "saves", [](TUserProfile&) {});
    const fs::path out = dir.root / "out.txt";
    // Its frames dumped every 30: how far the game has gone, which bounds the waits below.
    const fs::path frames = dir.root / "frames";
    fs::create_directories(frames);
    TBackgroundRun child("exec env COBBLE_DISPLAY=x11 COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_VERBOSE=1 "
                         "COBBLE_DUMP_EVERY=30 COBBLE_DUMP_DIR='" +
                         frames.string() + "' COBBLE_SAVE_DIR='" + dir.Path("saves") + "' '" +
                         std::string(COBBLE_GAME_PATH) + "' >'" + out.string() + "' 2>&1");
    ASSERT_GT(child.pid, 0);
    const TGame game{child, out, frames};
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = GameWindow(client, game, kWindowOpens);
    ASSERT_NE(window, 0u) << ReadText(out);
    // The start menu is in by frame 200 of a player of before; what a key does, within kTakesAnEvent.
    const auto shows = [&](const std::function<bool(const TCapture&)>& test, TCapture& shot, const char* name,
                           TFrames bound = kTakesAnEvent) {
        const ::testing::AssertionResult held = WaitFor(game, name, bound, [&] {
            shot = Capture(client, window);
            return test(shot);
        });
        Save(shot, shots / name);
        return held;
    };
    // The desktop's menu entry names the window's class, so that the desktop finds its launcher.
    std::ifstream entry(COBBLE_SOURCE_DIR "/packaging/example.cobblebrooks.Cobblebrooks.desktop");
    std::string line, startupClass;
    while (std::getline(entry, line))
        if (line.starts_with("StartupWMClass=")) startupClass = line.substr(15);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(client, window, &hint));
    EXPECT_EQ(startupClass, hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);

    const TTurnedWindow upright{0}, screen{0, 1920, 1080};
    TCapture windowed, full, asked, back;
    ASSERT_TRUE(shows([&](const TCapture& c) { return ShowsTheMenu(c, upright); }, windowed, "window.png",
                      TFrames{200}))
        << ReadText(out);

    xtest::SendKey(client, window, XK_F11);
    XFlush(client);
    ASSERT_TRUE(shows([&](const TCapture& c) { return ShowsTheMenu(c, screen); }, full, "full_screen.png"))
        << "the menu never stood whole on the full screen";
    std::vector<xtest::CFakeWindowManager::TStateRequest> requests = manager.FullScreenRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, window);
    // 1080 / 1280 of the display: 648 x 1080, at x 636 between two bars of 636.
    EXPECT_EQ(full.Count(0, 0, 634, 1080, Black), 634 * 1080) << "the left bar";
    EXPECT_EQ(full.Count(1286, 0, 1920, 1080, Black), 634 * 1080) << "the right bar";
    EXPECT_GT(full.Count(636, 0, 1284, 60, Sky), 20000) << "the sky along the top";
    // The globe (display 494, 1130) at 636 + 494 * 0.84375, 1130 * 0.84375: its page opens.
    Click(client, window, 1053, 953);
    EXPECT_TRUE(WaitFor(game, "the globe's page", kTakesAnEvent,
                        [&] { return ReadText(out).find(kGlobePage) != std::string::npos; }))
        << ReadText(out);

    // Esc is the back key in full screen too: the menu asks whether to leave, full screen stays.
    xtest::SendKey(client, window, XK_Escape);
    XFlush(client);
    EXPECT_TRUE(shows(
        [&](const TCapture& c) {
            return c.width == 1920 && c.height == 1080 && ShareOfCellsApart(full, c, 24, 30) > 0.05;
        },
        asked, "full_screen_escape.png"))
        << "Esc changed nothing on the full screen";

    xtest::SendKey(client, window, XK_F11);
    XFlush(client);
    EXPECT_TRUE(shows([&](const TCapture& c) { return Whole(c, upright); }, back, "window_again.png"))
        << "F11 again did not give the window its size back";
    requests = manager.FullScreenRequests();
    EXPECT_EQ(requests.size(), 2u);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(client, window, &a));
    EXPECT_EQ(a.width, 583);
    EXPECT_EQ(a.height, 972);

    // The second Esc answers the question: the game leaves, with its saves and status 0.
    xtest::SendKey(client, window, XK_Escape);
    XFlush(client);
    const ::testing::AssertionResult ended = EndsWithin(game, "the second Esc", kTakesAnEvent);
    XCloseDisplay(client);
    ASSERT_TRUE(ended) << "the second Esc did not leave the game\n" << ReadText(out);
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0) << ReadText(out);
}

}  // namespace
