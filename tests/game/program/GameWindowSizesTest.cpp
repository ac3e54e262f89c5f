// The real program in an X window on a 1920 x 1080 screen (ctest's game_program_window_sizes runs
// it under xvfb-run), held at every quarter turn of the device and at window sizes below and
// above the one it opened at, upright and turned: each time the whole window is checked. The
// bars are where the window's shape asks for them (worked out here from the window's size and
// the display's 768 x 1280 alone) and black, no row or column of the picture is black, the
// picture is the game's frame (compared cell by cell with the frame the game last dumped), and a
// click on the globe button, where this test expects it, opens the game's page.
//
// What the window showed is kept in build/<preset>/screens/window-x11-sizes/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/FrameDump.h"
#include "testsupport/ScratchDir.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/keysym.h>

#include "WindowPicture.h"

namespace {

using namespace programrun;
using namespace windowpicture;

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct TWindowState {
    int quarters;
    int width, height;
    std::string name;
};

TEST(GameWindowSizesX11, TheWholePictureShowsAtEveryTurnAndSizeAndClicksLand) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window_sizes";
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    const int screenW = DisplayWidth(client, DefaultScreen(client)),
              screenH = DisplayHeight(client, DefaultScreen(client));
    ASSERT_EQ(screenW, 1920);
    ASSERT_EQ(screenH, 1080);

    CScratchDir dir;
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "window-x11-sizes";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const fs::path frames = dir.root / "frames";
    fs::create_directories(frames);
    // A player who has a name: the start menu comes straight after the loader.
    WriteSeededPlayer(dir.root / "saves", [](TUserProfile&) {});

    const fs::path out = dir.root / "out.txt";
    const std::string command =
        "exec env COBBLE_DISPLAY=x11 COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_DUMP_EVERY=60 "
        "COBBLE_DUMP_DIR='" +
        frames.string() + "' COBBLE_SAVE_DIR='" + dir.Path("saves") + "' '" + std::string(COBBLE_GAME_PATH) + "' >'" +
        out.string() + "' 2>&1";
    TBackgroundRun child(command);
    ASSERT_GT(child.pid, 0);
    // Its frame dumps tell how far it has gone, which bounds the waits below.
    const TGame game{child, out, frames};

    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = GameWindow(client, game, kWindowOpens);
    ASSERT_NE(window, 0u) << ReadText(out);

    // Each state: the whole window compared with the game's newest frame, until they agree
    // (the window follows a turn or a resize within a few frames); then the globe is clicked
    // where this test puts it and its page must open.
    int pagesOpened = 0;
    const auto check = [&](const TWindowState& s) {
        SCOPED_TRACE(s.name);
        TCapture shot;
        std::string why = "no picture";
        double apart = 1;
        // The first state comes with the start menu, in by frame 200 of a player of before.
        const ::testing::AssertionResult whole =
            WaitFor(game, "the whole picture", s.name == "turned_000" ? TFrames{200} : kTakesAnEvent, [&] {
                shot = Capture(client, window);
                if (shot.width != s.width || shot.height != s.height) {
                    why = "the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
                    return false;
                }
                const TShownDisplay shown(kDisplayW, kDisplayH, s.quarters, s.width, s.height);
                why = BarsOnlyWhereTheShapeAsks(shot, shown);
                apart = ShareOfCellsApart(shot, shown, NewestFrame(frames), 64, 40);
                return why.empty() && apart < 0.1;
            });
        EXPECT_TRUE(platform::WriteRgbaPng((shots / (s.name + ".png")).string(), shot.width, shot.height, shot.rgba));
        EXPECT_TRUE(whole) << why << "; " << apart * 100 << "% of the picture's cells differ from the game's frame";
        if (!whole) return;
        const TShownDisplay shown(kDisplayW, kDisplayH, s.quarters, s.width, s.height);
        double x = 0, y = 0;
        shown.Shown(kGlobe[0], kGlobe[1], x, y);
        Click(client, window, static_cast<int>(x), static_cast<int>(y));
        ++pagesOpened;
        EXPECT_TRUE(WaitFor(game, "the globe's page", kTakesAnEvent,
                            [&] { return Occurrences(ReadText(out), kGlobePage) >= pagesOpened; }))
            << "the click at " << x << "," << y << " did not land on the globe";
        pagesOpened = Occurrences(ReadText(out), kGlobePage);
    };
    const auto turn = [&] {
        xtest::SendKey(client, window, XK_F6);
        XFlush(client);
    };
    const auto resize = [&](int w, int h) {
        XResizeWindow(client, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(client);
    };

    // Upright the window opens at nine tenths of the screen's height (583 x 972); a quarter turn
    // opens it anew at 1280 x 768 (the display as it stands fits); a half turn keeps the shape.
    check({0, 583, 972, "turned_000"});
    for (const int quarter : {1, 2, 3, 4}) {
        turn();
        const bool across = quarter % 2 == 1;
        check({quarter % 4, across ? 1280 : 583, across ? 768 : 972, "turned_" + std::to_string(quarter * 90)});
    }
    // Smaller and larger than the window opened at, up to the screen's own size, upright and
    // then turned a quarter.
    const int sizes[][2] = {{400, 667}, {800, 700}, {1000, 1000}, {1400, 1000}, {screenW, screenH}};
    for (const int quarters : {0, 1}) {
        if (quarters == 1) {
            // The turn opens the window anew at the turned shape: the resizes come after it.
            turn();
            EXPECT_TRUE(WaitFor(game, "the window turned to 1280 x 768", kTakesAnEvent, [&] {
                XWindowAttributes a;
                return XGetWindowAttributes(client, window, &a) && a.width == 1280 && a.height == 768;
            }));
        }
        for (const auto& size : sizes) {
            resize(size[0], size[1]);
            char name[64];
            std::snprintf(name, sizeof name, "%s_%04dx%04d", quarters ? "turned_090" : "upright", size[0], size[1]);
            check({quarters, size[0], size[1], name});
        }
    }

    CloseTheWindowForAnEndWithStatus0(client, window, game);
    if (::testing::Test::HasFatalFailure()) return;
}

}  // namespace
