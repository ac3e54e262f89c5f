// The real program in an X window on a 1920 x 1080 screen (ctest's game_program_window_start_angle
// runs it under xvfb-run), started with the device held at 90, 180 and 270 degrees (ORIENTATION):
// each start opens as a start at 0 turned there by F6 opens. One run from 0 turns with F6 a
// quarter at a time and keeps the window's picture at each angle; then one short run per angle
// starts there, and its whole window (its size, the bars, and the picture cell by cell) is held
// against the picture F6 gave at that angle and against the game's own frame turned as far; a
// click on the globe button where the turned picture shows it opens the game's page; one F6 then
// turns it in step with the run from 0.
//
// What the windows showed is kept in build/<preset>/screens/window-x11-start-angle/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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

// The menu moves (its sun turns, its title sparkles): two pictures of it taken at different
// frames agree in all but a few cells of 64 pixels a side. The window and the game's frame dumped
// a few frames apart agree in nine tenths of them; so do two runs' windows, both past the menu's
// coming in but caught at frames that depend on the machine's load (on a busy machine a
// twenty-fifth of the cells differ). A picture turned or scaled wrong differs in most cells.
constexpr int kCell = 64, kTolerance = 40;
constexpr double kMostApart = 0.1;
constexpr double kMostApartBetweenRuns = 0.1;

// The frame by which the game's menu has come in whole (frames are dumped every 20).
constexpr int kMenuSettledFrame = 200;

// The window on the 1080p screen at each quarter turn: upright at nine tenths of the screen's
// height (583 x 972), turned at the display's own size (1280 x 768).
int WidthAt(int quarters) { return quarters % 2 ? 1280 : 583; }
int HeightAt(int quarters) { return quarters % 2 ? 768 : 972; }

class GameWindowStartAngleX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
            GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window_start_angle";
        client = XOpenDisplay(nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(DisplayWidth(client, DefaultScreen(client)), 1920);
        ASSERT_EQ(DisplayHeight(client, DefaultScreen(client)), 1080);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "window-x11-start-angle";
        fs::remove_all(shots);
        fs::create_directories(shots);
    }
    void TearDown() override {
        if (client != nullptr) XCloseDisplay(client);
    }

    // One run of the program started at `angle`, a player with a name (the start menu comes
    // straight after the loader), its frames dumped every few frames.
    struct TRun {
        CScratchDir dir;
        fs::path frames, out;
        std::unique_ptr<TBackgroundRun> child;
        std::unique_ptr<TGame> game;
        Window window = 0;
    };
    void Start(TRun& run, int angle) {
        run.frames = run.dir.root / "frames";
        fs::create_directories(run.frames);
        WriteSeededPlayer(run.dir.root / "saves", [](TUserProfile&) {});
        run.out = run.dir.root / "out.txt";
        const std::string command =
            "exec env COBBLE_DISPLAY=x11 COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_DUMP_EVERY=20 "
            "ORIENTATION=" +
            std::to_string(angle) + " COBBLE_DUMP_DIR='" + run.frames.string() + "' COBBLE_SAVE_DIR='" +
            (run.dir.root / "saves").string() + "' '" + std::string(COBBLE_GAME_PATH) + "' >'" + run.out.string() +
            "' 2>&1";
        run.child = std::make_unique<TBackgroundRun>(command);
        ASSERT_GT(run.child->pid, 0);
        run.game = std::make_unique<TGame>(TGame{*run.child, run.out, run.frames});
        run.window = GameWindow(client, *run.game, kWindowOpens);
        ASSERT_NE(run.window, 0u) << ReadText(run.out);
        // Past the menu's coming in (its title grows, its buttons fade in), so that pictures of
        // two runs show the same menu: the game goes on drawing, so nothing bounds this wait but
        // the game's end.
        ASSERT_TRUE(WaitFor(*run.game, "frame " + std::to_string(kMenuSettledFrame), kNoFrameBound,
                            [&] { return FramesDrawn(run.frames) >= kMenuSettledFrame; }));
    }
    // The window once it stands at the shape of that turn and shows the game's newest frame
    // turned as far, whole between the bars its shape asks for; what is wrong is added to `why`.
    TCapture Settled(TRun& run, int quarters, std::string& why) {
        TCapture shot;
        double apart = 1;
        const ::testing::AssertionResult settled = WaitFor(*run.game, "the settled picture", kTakesAnEvent, [&] {
            shot = Capture(client, run.window);
            if (shot.width != WidthAt(quarters) || shot.height != HeightAt(quarters)) {
                why = "the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
                return false;
            }
            const TShownDisplay shown(kDisplayW, kDisplayH, quarters, shot.width, shot.height);
            why = BarsOnlyWhereTheShapeAsks(shot, shown);
            apart = ShareOfCellsApart(shot, shown, NewestFrame(run.frames), kCell, kTolerance);
            return why.empty() && apart < kMostApart;
        });
        if (!settled)
            why += "; " + std::to_string(apart * 100) + "% of the picture's cells differ from the game's frame; " +
                   settled.message();
        else
            why.clear();
        return shot;
    }
    void Turn(TRun& run) {
        xtest::SendKey(client, run.window, XK_F6);
        XFlush(client);
    }
    // Closing the window ends the run with status 0.
    void Close(TRun& run) {
        xtest::SendClose(client, run.window);
        XFlush(client);
        ASSERT_TRUE(EndsWithin(*run.game, "closing the window", kTakesAnEvent))
            << "closing the window did not end the game";
        ASSERT_TRUE(WIFEXITED(run.child->status));
        EXPECT_EQ(WEXITSTATUS(run.child->status), 0) << ReadText(run.out);
        // The window is gone before the next run looks for its own: the game has ended, and the
        // server takes its window away once it meets the closed connection.
        WaitWithoutCount("the ended game's window to go",
                         [&] { return xtest::FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks") == 0; });
    }
    void Keep(const TCapture& shot, const std::string& name) {
        EXPECT_TRUE(platform::WriteRgbaPng((shots / name).string(), shot.width, shot.height, shot.rgba)) << name;
    }

    Display* client = nullptr;
    fs::path shots;
};

TEST_F(GameWindowStartAngleX11, EachStartAngleOpensAsF6TurnsAStartAtZeroAndClicksLand) {
    // From 0, F6 a quarter at a time: the picture at each angle.
    std::map<int, TCapture> turned;
    {
        TRun run;
        Start(run, 0);
        if (HasFatalFailure()) return;
        std::string why;
        turned[0] = Settled(run, 0, why);
        Keep(turned[0], "from_0.png");
        ASSERT_TRUE(why.empty()) << why;
        for (const int quarters : {1, 2, 3}) {
            SCOPED_TRACE(quarters * 90);
            Turn(run);
            turned[quarters] = Settled(run, quarters, why);
            Keep(turned[quarters], "from_0_f6_to_" + std::to_string(quarters * 90) + ".png");
            ASSERT_TRUE(why.empty()) << why;
        }
        Close(run);
        if (HasFatalFailure()) return;
    }
    // Each start angle, and one F6 from it (from 270 back to the upright window 0 opened with).
    for (const int quarters : {1, 2, 3}) {
        const int angle = quarters * 90;
        SCOPED_TRACE(angle);
        TRun run;
        Start(run, angle);
        if (HasFatalFailure()) return;
        std::string why;
        const TCapture shot = Settled(run, quarters, why);
        Keep(shot, "started_at_" + std::to_string(angle) + ".png");
        EXPECT_TRUE(why.empty()) << why;
        const double apart = ShareOfCellsApart(shot, turned[quarters], kCell, kTolerance);
        EXPECT_LT(apart, kMostApartBetweenRuns)
            << apart * 100 << "% of the cells differ from the picture F6 gave from 0";

        // The globe where the turned picture shows it: its page opens.
        const TShownDisplay shown(kDisplayW, kDisplayH, quarters, shot.width, shot.height);
        double x = 0, y = 0;
        shown.Shown(kGlobe[0], kGlobe[1], x, y);
        Click(client, run.window, static_cast<int>(x), static_cast<int>(y));
        EXPECT_TRUE(WaitFor(*run.game, "the globe's page", kTakesAnEvent,
                            [&] { return ReadText(run.out).find(kGlobePage) != std::string::npos; }))
            << "the click at " << x << "," << y << " did not land on the globe\n"
            << ReadText(run.out);

        // One F6 from here turns it as one more F6 turned the run from 0.
        Turn(run);
        const int next = (quarters + 1) % 4;
        const TCapture after = Settled(run, next, why);
        Keep(after, "started_at_" + std::to_string(angle) + "_f6.png");
        EXPECT_TRUE(why.empty()) << why;
        const double apartAfter = ShareOfCellsApart(after, turned[next], kCell, kTolerance);
        EXPECT_LT(apartAfter, kMostApartBetweenRuns) << apartAfter * 100 << "% of the cells differ after F6";
        Close(run);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
