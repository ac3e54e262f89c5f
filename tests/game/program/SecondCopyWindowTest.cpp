// A second copy of the game started in a window on a save folder another copy holds, as a player's
// second double click starts it: besides its line on stderr it shows a small window that says
// why, says how to close it and has a Close button. A key closes it, and so does a click; the copy
// then ends with status 1. The window's whole picture is held against one drawn here, with the
// server's default font, from the message and the words a player must read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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

// The window as it must look: the message, a blank line, how to close it, and a Close button
// under the text, in black on white, 16 pixels of margin, 18 a line, 6 a character.
TCapture Expected(Display* display, const std::string& message) {
    std::vector<std::string> lines = Wrapped(message);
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

// The first top-level window of the class "cobblebrooks"; 0 when none is.
Window FindByClass(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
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

TEST(GameWindowX11, ASecondCopysWindowSaysHowToCloseItAndClosesOnAKeyOrAClick) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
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
        TBackgroundRun copy("exec timeout 60 env COBBLE_DISPLAY=x11 COBBLE_SOUND=null COBBLE_SAVE_DIR='" +
                            saves.string() + "' '" COBBLE_GAME_PATH "' >'" + out.string() + "' 2>&1");
        ASSERT_GT(copy.pid, 0);
        Window window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = FindByClass(client)) != 0; }, 30)) << ReadText(out);
        const TCapture expected = Expected(client, message);
        TCapture shown;
        const bool same = WaitFor(
            [&] {
                shown = Capture(client, window);
                return shown.width == expected.width && shown.height == expected.height && shown.rgba == expected.rgba;
            },
            10);
        EXPECT_TRUE(platform::WriteRgbaPng((shots / (std::string("window_") + closedBy + ".png")).string(),
                                           shown.width, shown.height, shown.rgba));
        if (!same) {
            EXPECT_TRUE(platform::WriteRgbaPng((shots / "expected.png").string(), expected.width, expected.height,
                                               expected.rgba));
        }
        EXPECT_TRUE(same) << "the window shows " << shown.width << " x " << shown.height << ", not the "
                          << expected.width << " x " << expected.height << " expected (screens/second-copy-window/)";
        EXPECT_FALSE(copy.Ended(0)) << "it waits for the player";
        if (std::string(closedBy) == "key") {
            xtest::SendKey(client, window, XK_space);
        } else {
            xtest::SendButton(client, window, ButtonPress, expected.width / 2, expected.height - 28);
        }
        XFlush(client);
        ASSERT_TRUE(copy.Ended(5)) << "the " << closedBy << " closed the window and the copy ended";
        ASSERT_TRUE(WIFEXITED(copy.status));
        EXPECT_EQ(WEXITSTATUS(copy.status), 1);
        EXPECT_EQ(ReadText(out), waiting + "\n" + message + "\n") << "the wait, then the message, on stderr";
    }
    ::close(holder);
    XCloseDisplay(client);
}

}  // namespace
