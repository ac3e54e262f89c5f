// A start that fails in a window, as a player's double click or a menu entry starts it, with no
// terminal to read: besides its line on stderr it shows a small window that says why, says how
// to close it and has a Close button. A key closes it, and so does a click; the program then ends
// with status 1. A second copy on a save folder another copy holds is one such start; a resource
// pak in none of the places searched, one cut short and a setting refused are others. The
// window's whole picture is held against one drawn here, with the server's default font, from the
// message and the words a player must read. Headless, a failed start shows no window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameDump.h"
#include "testsupport/ScratchDir.h"
// Xlib last: its macros would break the headers above.
#include "WindowPicture.h"

#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace windowpicture;

// The message cut into lines of at most 60 characters at blanks (a word longer than a line is
// cut where the line ends).
std::vector<std::string> Wrapped(const std::string& text) {
    constexpr std::size_t kColumns = 60;
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            std::string& line = lines.back();
            const std::size_t room = line.empty() ? kColumns : kColumns - std::min(kColumns, line.size() + 1);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (line.empty()) {
                line = word.substr(0, kColumns);
                word.erase(0, kColumns);
                lines.emplace_back();
            } else {
                lines.emplace_back();
            }
        }
    }
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();
    return lines;
}

// The window as it must look: the messages (a blank line between two), a blank line, how to close
// it, and a Close button under the text, in black on white, 16 pixels of margin, 18 a line, 6 a
// character.
TCapture Expected(Display* display, const std::vector<std::string>& messages) {
    std::vector<std::string> lines;
    for (const std::string& message : messages) {
        if (!lines.empty()) lines.emplace_back();
        for (std::string& line : Wrapped(message)) lines.push_back(std::move(line));
    }
    lines.emplace_back();
    lines.emplace_back("Click, or press any key, to close this window.");
    const int width = 6 * 60 + 32, buttonY = 16 + 18 * static_cast<int>(lines.size()) + 8;
    const int height = buttonY + 24 + 16;
    const int screen = DefaultScreen(display);
    const Pixmap picture = XCreatePixmap(display, DefaultRootWindow(display), width, height,
                                         static_cast<unsigned>(DefaultDepth(display, screen)));
    const GC gc = XCreateGC(display, picture, 0, nullptr);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, picture, gc, 0, 0, width, height);
    XSetForeground(display, gc, BlackPixel(display, screen));
    for (std::size_t i = 0; i < lines.size(); ++i)
        XDrawString(display, picture, gc, 16, 16 + 18 * static_cast<int>(i + 1) - 4, lines[i].c_str(),
                    static_cast<int>(lines[i].size()));
    XDrawRectangle(display, picture, gc, (width - 80) / 2, buttonY, 79, 23);
    XDrawString(display, picture, gc, (width - 80) / 2 + 25, buttonY + 16, "Close", 5);
    XFreeGC(display, gc);
    TCapture c = Capture(display, picture);
    XFreePixmap(display, picture);
    return c;
}

// The first top-level window of the class "cobblebrooks" that is shown; 0 when none is. (The game's
// own window of a failed start may still stand, unmapped, for a moment.)
Window FindByClass(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (hint.res_name != nullptr && std::string(hint.res_name) == "cobblebrooks") found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    XFree(children);
    return found;
}

// Waits for the program's message window to show `messages` as Expected draws them, and keeps its
// picture in shots/<name>.png (and what was expected beside it while they differ). The window found
// and the expected picture come back. The program draws no frames while its window waits for the
// player: the waits end on the window, or fail at once when the program has ended without it (else
// the harness's timeout ends them, after the line that names what never came).
bool WindowShows(Display* client, const std::vector<std::string>& messages, const fs::path& shots,
                 const std::string& name, const TGame& game, Window& window, TCapture& expected) {
    window = 0;
    const ::testing::AssertionResult found =
        WaitFor(game, "the message window", kNoFrameBound, [&] { return (window = FindByClass(client)) != 0; });
    if (!found) {
        ADD_FAILURE() << found.message();
        return false;
    }
    expected = Expected(client, messages);
    const fs::path shownPath = shots / (name + ".png"), expectedPath = shots / (name + "_expected.png");
    TCapture shown;
    std::vector<std::uint8_t> kept;
    const ::testing::AssertionResult same = WaitFor(game, "the message window's expected picture", kNoFrameBound, [&] {
        window = FindByClass(client);
        if (window == 0) return false;
        shown = Capture(client, window);
        const bool alike =
            shown.width == expected.width && shown.height == expected.height && shown.rgba == expected.rgba;
        // Each new picture is kept as it comes, so that a wait the harness ends leaves both behind.
        if (!alike && shown.rgba != kept) {
            kept = shown.rgba;
            EXPECT_TRUE(platform::WriteRgbaPng(shownPath.string(), shown.width, shown.height, shown.rgba));
            EXPECT_TRUE(platform::WriteRgbaPng(expectedPath.string(), expected.width, expected.height, expected.rgba));
        }
        return alike;
    });
    EXPECT_TRUE(platform::WriteRgbaPng(shownPath.string(), shown.width, shown.height, shown.rgba));
    if (same) fs::remove(expectedPath);
    EXPECT_TRUE(same) << "the window shows " << shown.width << " x " << shown.height << ", not the "
                      << expected.width << " x " << expected.height << " expected (" << shots.string() << "); "
                      << same.message();
    return same;
}

// The window of the run shows `messages` and waits for the player; a key (byKey) or a click on its
// Close button closes it, and the program then ends with status 1.
void ExpectShownUntilThePlayerClosesIt(TBackgroundRun& run, Display* client, const std::vector<std::string>& messages,
                                       const fs::path& shots, const std::string& name, const fs::path& output,
                                       bool byKey) {
    const TGame game{run, output, {}};
    Window window = 0;
    TCapture shown;
    WindowShows(client, messages, shots, name, game, window, shown);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(run.EndedNow()) << "it waits for the player";
    if (byKey) {
        xtest::SendKey(client, window, XK_space);
    } else {
        xtest::SendButton(client, window, ButtonPress, shown.width / 2, shown.height - 28);
    }
    XFlush(client);
    // Closed, it ends: nothing else is left for it to do, so its end bounds this wait.
    ASSERT_TRUE(EndsWithin(game, byKey ? "the key" : "the click", kNoFrameBound));
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
}

// The test's own connection to the virtual X server; the errors of asking after windows that have
// just gone are expected, and left quiet.
Display* ClientConnection() {
    Display* client = XOpenDisplay(nullptr);
    if (client != nullptr) XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return client;
}

TEST(GameWindowX11, ASecondCopysWindowSaysHowToCloseItAndClosesOnAKeyOrAClick) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    Display* client = ClientConnection();
    ASSERT_NE(client, nullptr);
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    fs::create_directories(saves);
    const int holder = ::open(saves.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0) << "the test holds the folder as a running copy would";
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "second-copy-window";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const std::string message = "cobblebrooks: the save folder " + saves.string() +
                                "/ is in use by another running copy of the game (it was still held after 5 "
                                "seconds); this one does not start, and nothing in the folder was changed";
    const std::string waiting = "cobblebrooks: the save folder " + saves.string() +
                                "/ is held by another copy of the game; waiting up to 5 seconds for it to end";

    for (const char* closedBy : {"key", "click"}) {
        SCOPED_TRACE(closedBy);
        // No script and no frame limit: the window stays for the player.
        const fs::path out = dir.root / (std::string(closedBy) + ".txt");
        TBackgroundRun copy("exec env COBBLE_DISPLAY=x11 COBBLE_SOUND=null COBBLE_SAVE_DIR='" +
                            saves.string() + "' '" COBBLE_GAME_PATH "' >'" + out.string() + "' 2>&1");
        ASSERT_GT(copy.pid, 0);
        ExpectShownUntilThePlayerClosesIt(copy, client, {message}, shots, std::string("window_") + closedBy, out,
                                          std::string(closedBy) == "key");
        EXPECT_EQ(ReadText(out), waiting + "\n" + message + "\n") << "the wait, then the message, on stderr";
    }
    ::close(holder);
    XCloseDisplay(client);
}

// The program copied into <root>/bin/ of a tree laid out by hand (no build tree above it, as an
// installed game lies), with a pak beside it cut short when `cutPak`; its path.
fs::path ProgramInATree(const fs::path& root, bool cutPak) {
    const fs::path program = root / "bin" / "cobblebrooks";
    fs::create_directories(program.parent_path());
    fs::copy_file(COBBLE_GAME_PATH, program);
    if (cutPak) {
        const fs::path pak = program.parent_path() / "app" / "native" / "assets" / "_game_bb.pak";
        fs::create_directories(pak.parent_path());
        const std::string bytes = ReadText(fs::path(COBBLE_GAME_PATH).parent_path() / "app" / "native" / "assets" /
                                           "_game_bb.pak");
        std::ofstream(pak, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    return program;
}

// Each failure of a start a player may meet from the desktop's menu, in a window and with no one
// at a terminal: the window shows what stderr got, waits for the player, and the program ends with
// status 1 once it is closed; stderr holds the reason once.
TEST(GameWindowX11, AFailedStartShowsWhyInAWindowUntilThePlayerClosesIt) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    Display* client = ClientConnection();
    ASSERT_NE(client, nullptr);
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "failed-start-window";
    fs::remove_all(shots);
    fs::create_directories(shots);
    struct TCase {
        const char* name;
        enum { kPakMissing, kPakCut, kBuilt, kNoGlDriver } program;
        const char* settings;
        bool byKey;
    };
    const TCase cases[] = {
        {"pak_missing", TCase::kPakMissing, "", true},
        {"pak_cut_short", TCase::kPakCut, "", false},
        {"orientation_refused", TCase::kBuilt, "ORIENTATION=45", false},
        // Mesa finds no driver where it is told to look, as on a machine without them.
        {"gl_driver_missing", TCase::kNoGlDriver, "LIBGL_DRIVERS_PATH=/nonexistent", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScratchDir dir;
        const bool inATree = c.program == TCase::kPakMissing || c.program == TCase::kPakCut;
        const fs::path program =
            inATree ? ProgramInATree(dir.root / "tree", c.program == TCase::kPakCut) : fs::path(COBBLE_GAME_PATH);
        // The program knows its folder with every link resolved.
        const std::string tree = fs::canonical(dir.root).string() + "/tree";
        const std::string remedy = "; the game's installation is incomplete: installing it again puts the pak back";
        std::string message;
        switch (c.program) {
            case TCase::kPakMissing:
                message = "game: start-up failed: the resource pak app/native/assets/_game_bb.pak is in none of the "
                          "places searched, in order: " +
                          tree + "/bin/app/native/assets/_game_bb.pak, " + tree +
                          "/share/cobblebrooks/app/native/assets/_game_bb.pak" + remedy;
                break;
            case TCase::kPakCut:
                message = "game: start-up failed: the resource pak " + tree +
                          "/bin/app/native/assets/_game_bb.pak is truncated or no pak: its last 22 bytes are no zip "
                          "end record" +
                          remedy;
                break;
            case TCase::kBuilt:
                message = "platform: ORIENTATION='45' is not 0, 90, 180 or 270";
                break;
            case TCase::kNoGlDriver:
                // EGL's own words for EGL_NOT_INITIALIZED, then what a player can do.
                message = "eglInitialize: EGL is not initialized, or could not be initialized, for the specified "
                          "display (the display's GL driver is missing or cannot be loaded: Mesa's drivers come with "
                          "the package libgl1-mesa-dri)";
                break;
        }
        // No script and no frame limit: the window stays for the player.
        const fs::path out = dir.root / "err.txt";
        TBackgroundRun run("exec env COBBLE_DISPLAY=x11 COBBLE_SOUND=null " + std::string(c.settings) +
                           " COBBLE_SAVE_DIR='" + (dir.root / "saves").string() + "' '" + program.string() + "' >'" +
                           out.string() + "' 2>&1");
        ASSERT_GT(run.pid, 0);
        ExpectShownUntilThePlayerClosesIt(run, client, {message}, shots, c.name, out, c.byKey);
        const std::string err = ReadText(out);
        if (c.program == TCase::kNoGlDriver) {
            // Mesa's loader says what it missed in lines of its own; ours is told once, last.
            EXPECT_TRUE(err.ends_with("\n" + message + "\n")) << err;
            EXPECT_EQ(err.find(message), err.rfind(message)) << err;
        } else {
            EXPECT_EQ(err, message + "\n") << "the reason, once, on stderr";
        }
    }
    XCloseDisplay(client);
}

// Where no one is to close it, a failed start waits for no one: headless (a display there all the
// same) no window shows at all; a scripted run in a window (a frame limit) shows it and closes it
// itself a moment after it is drawn. Both end with status 1 and the reason on stderr.
TEST(GameWindowX11, AFailedStartWaitsForNoOneHeadlessOrScripted) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    Display* client = ClientConnection();
    ASSERT_NE(client, nullptr);
    struct TCase {
        const char* settings;
        bool windowShown;
    };
    const TCase cases[] = {
        {"COBBLE_DISPLAY=headless", false},
        {"COBBLE_DISPLAY=x11 COBBLE_FRAMES=30", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.settings);
        CScratchDir dir;
        const fs::path out = dir.root / "err.txt";
        TBackgroundRun run("exec env " + std::string(c.settings) +
                           " ORIENTATION=45 COBBLE_SOUND=null COBBLE_SAVE_DIR='" + (dir.root / "saves").string() +
                           "' '" COBBLE_GAME_PATH "' >'" + out.string() + "' 2>&1");
        ASSERT_GT(run.pid, 0);
        bool shown = false;
        // The program's own promise ends the wait: a scripted window closes itself a moment after
        // it is drawn, and nothing else is left for the program to do. One that waited for ever
        // is ended by the harness's timeout, after the line that names what never came.
        WaitWithoutCount("the failed start to end by itself", [&] {
            shown = shown || FindByClass(client) != 0;
            return run.EndedNow();
        });
        EXPECT_EQ(shown, c.windowShown);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended " << run.HowItEnded();
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(ReadText(out), "platform: ORIENTATION='45' is not 0, 90, 180 or 270\n");
    }
    XCloseDisplay(client);
}

}  // namespace
