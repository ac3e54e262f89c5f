#pragma once
// What the tests of the program's real X window share: the window's picture as the X server
// shows it, clicks and waits, and where the game's display must stand in a window of a given size
// and turn, worked out here from the window's size and the display's shape alone, apart from the
// program's own mapping.
//
// Include it after the headers that Xlib's macros (None, Bool, Status) would break; it includes
// Xlib itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "testsupport/PngRead.h"
#include "testsupport/XTestClient.h"

namespace windowpicture {

using TPixel = std::vector<int>;

// The game's display when no size is given, and the start menu's globe button on it (display
// pixels), whose page a click opens in the browser.
constexpr int kDisplayW = 768, kDisplayH = 1280;
constexpr double kGlobe[] = {494, 1130};
constexpr const char* kGlobePage = "[browser] https://social.cobblebrooks.example/";

// A text file whole (the program's output as it grows); empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program started in the background by a shell command; whatever way the test leaves, it
// does not outlive it: the test's end ends it, and so does the test program's end, killed by the
// harness's timeout (the command should `exec` the program, so that the signal reaches it).
struct TBackgroundRun {
    pid_t pid = -1;
    int status = -1;
    bool reaped = false;

    explicit TBackgroundRun(const std::string& command) {
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    TBackgroundRun(const TBackgroundRun&) = delete;
    TBackgroundRun& operator=(const TBackgroundRun&) = delete;
    ~TBackgroundRun() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
    }
    // True when it has ended (its status kept); it does not wait.
    bool EndedNow() {
        if (!reaped) reaped = ::waitpid(pid, &status, WNOHANG) == pid;
        return reaped;
    }
    // What its status says, for a message.
    std::string HowItEnded() const {
        if (WIFEXITED(status)) return "with status " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) return "by signal " + std::to_string(WTERMSIG(status));
        return "";
    }
};

// The window's picture as the X server shows it, rows top first.
struct TCapture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    TPixel At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(const TPixel&)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

// The picture of a window, or of a pixmap a test drew.
inline TCapture Capture(Display* display, Drawable window) {
    TCapture c;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return c;
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return c;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    // A pixmap's image carries no colour masks: they are the screen's visual's.
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const unsigned long masks[3] = {image->red_mask ? image->red_mask : visual->red_mask,
                                    image->green_mask ? image->green_mask : visual->green_mask,
                                    image->blue_mask ? image->blue_mask : visual->blue_mask};
    c.rgba.resize(static_cast<std::size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            std::uint8_t* p = &c.rgba[(static_cast<std::size_t>(y) * c.width + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((v & masks[k]) >> __builtin_ctzl(masks[k]));
            p[3] = 255;
        }
    XDestroyImage(image);
    return c;
}

// A click of the first button at window pixel (x, y).
inline void Click(Display* display, Window window, int x, int y) {
    for (const int type : {ButtonPress, ButtonRelease}) {
        xtest::SendButton(display, window, type, x, y);
        XFlush(display);
        // A press and its release in different frames, as a finger gives them.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

// The frame dumps the game writes every few frames into a folder (COBBLE_DUMP_EVERY): its
// frame_NNNNN.png, oldest first.
inline std::vector<std::filesystem::path> DumpedFrames(const std::filesystem::path& dumps) {
    std::vector<std::filesystem::path> frames;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dumps, error))
        if (entry.path().filename().string().rfind("frame_", 0) == 0) frames.push_back(entry.path());
    std::sort(frames.begin(), frames.end());
    return frames;
}

// How far the game has gone, in frames drawn: the number of its newest frame dump; -1 before the
// first. All but the two newest dumps are removed as it goes (the newest may still be being
// written, and NewestFrame reads the one before it then).
inline int FramesDrawn(const std::filesystem::path& dumps) {
    const std::vector<std::filesystem::path> frames = DumpedFrames(dumps);
    if (frames.empty()) return -1;
    for (std::size_t k = 0; k + 2 < frames.size(); ++k) std::filesystem::remove(frames[k]);
    return std::atoi(frames.back().filename().string().c_str() + 6);
}

// A running game a test waits on, and what it tells of itself: whether it still runs, its output,
// and (when it dumps frames every few frames into `dumps`) how many frames it has drawn.
struct TGame {
    TBackgroundRun& run;
    std::filesystem::path out;
    std::filesystem::path dumps;  // empty: the game draws no frames (a message window)
};

// Frames drawn by which a wait gives up: `frames` more than when the wait began.
struct TFrames {
    int frames;
};
// No frame count bounds the wait: the game draws none while it waits (a message window waits for
// its player). The harness's timeout on the test is then the only bound.
inline constexpr TFrames kNoFrameBound{-1};

// The game's promises, counted in its frames (about 30 to a second of its clock). Each frame it
// takes the window's events and waits until the server has its picture, so what a test sends is
// taken within a frame or two and shows once the screen's own moves are over (an entrance, a
// fade, the new surface of a turn: all under a second, 30 frames); three seconds of the game's
// clock hold that with room to spare. The window is made before the first frame is drawn. A
// slow machine only takes longer to draw the frames.
inline constexpr TFrames kTakesAnEvent{90};
inline constexpr TFrames kWindowOpens{60};

// A wait that did not hold at once says on stderr what it waits for, and how long.
inline void TellTheWait(const std::string& what, TFrames bound) {
    std::cerr << "waiting for " << what;
    if (bound.frames < 0)
        std::cerr << ", for as long as the game runs\n";
    else
        std::cerr << ", for at most " << bound.frames << " frames of the game\n";
}

// The wait of WaitFor and EndsWithin: until `done` holds, or the game ends (what it waits for
// when `endIsTheEvent`, else the end of the wait's hope), or the game has drawn `bound` frames
// more than when the wait began. A wait that did not hold at once says so on stderr once, so that
// a game that stops drawing, ended by the harness's timeout, leaves what it never brought as the
// last line.
inline ::testing::AssertionResult WaitOnTheGame(const TGame& game, const std::string& what, TFrames bound,
                                                const std::function<bool()>& done, bool endIsTheEvent) {
    const int start = bound.frames < 0 ? -1 : FramesDrawn(game.dumps);
    for (bool told = false;; told = true) {
        // Read before `done`: what held before the game ended, or before it passed the bound, counts.
        const bool ended = game.run.EndedNow();
        const int drawn = bound.frames < 0 ? -1 : FramesDrawn(game.dumps);
        if (endIsTheEvent ? ended : done()) return ::testing::AssertionSuccess();
        if (!told) TellTheWait(what, bound);
        if (ended)
            return ::testing::AssertionFailure() << what << " never came: the game ended " << game.run.HowItEnded()
                                                 << "; its output:\n"
                                                 << ReadText(game.out);
        if (bound.frames >= 0 && drawn >= std::max(start, 0) + bound.frames)
            return ::testing::AssertionFailure() << what << " never came: the game drew frame " << drawn
                                                 << " without it, " << bound.frames << " frames after frame " << start
                                                 << " where the wait began";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until `done` holds, and what came of it. The wait fails, naming `what` never came, as soon
// as the game has ended without it (with how it ended and its output), or once the game has drawn
// `bound` frames more than when the wait began (the game's own promise of when it comes, counted in
// its frames and not in the machine's seconds, so a slow machine only waits longer).
inline ::testing::AssertionResult WaitFor(const TGame& game, const std::string& what, TFrames bound,
                                          const std::function<bool()>& done) {
    return WaitOnTheGame(game, what, bound, done, false);
}

// Waits for what comes with nothing the test can count to bound it (the X server's own work once
// the game has gone): for as long as it takes, under the harness's timeout, which then names it
// by the line this writes first.
inline void WaitWithoutCount(const std::string& what, const std::function<bool()>& done) {
    if (done()) return;
    std::cerr << "waiting (for as long as it takes) for " << what << "\n";
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The game's window, by its title, once it shows; 0 (and a failure) when the game ended first, or
// drew `bound` frames without it.
inline Window GameWindow(Display* client, const TGame& game, TFrames bound) {
    Window window = 0;
    EXPECT_TRUE(WaitFor(game, "the game's window", bound, [&] {
        return (window = xtest::FindWindowNamed(client, DefaultRootWindow(client), "Cobblebrooks")) != 0;
    }));
    return window;
}

// Waits for the game to end after what the test did to end it (`what`): it ends, or it has drawn
// `bound` more frames without ending (it did not take what should end it).
inline ::testing::AssertionResult EndsWithin(const TGame& game, const std::string& what, TFrames bound) {
    return WaitOnTheGame(game, "the game's end after " + what, bound, {}, true);
}

// Closing the window is the navigator's exit: the game ends with its saves and status 0 (its
// output, `out`, tells why it did not). The test's own connection is closed too.
inline void CloseTheWindowForAnEndWithStatus0(Display* client, Window window, const TGame& game) {
    xtest::SendClose(client, window);
    XFlush(client);
    const ::testing::AssertionResult ended = EndsWithin(game, "closing the window", kTakesAnEvent);
    XCloseDisplay(client);
    ASSERT_TRUE(ended) << "closing the window did not end the game";
    ASSERT_TRUE(WIFEXITED(game.run.status));
    EXPECT_EQ(WEXITSTATUS(game.run.status), 0) << ReadText(game.out);
}

// Where the display (displayW x displayH, upright) stands in a window of windowW x windowH when
// the device is turned clockwise by `quarters`: the turned display scaled by the smaller of the
// two ratios, centred, the rest black bars. The sides may come out a pixel apart from the
// program's rounding; the checks below leave that pixel alone.
struct TShownDisplay {
    int displayW = 0, displayH = 0, quarters = 0;
    double x = 0, y = 0, w = 0, h = 0;  // the picture in window pixels

    TShownDisplay(int dw, int dh, int q, int windowW, int windowH) : displayW(dw), displayH(dh), quarters(q % 4) {
        const double turnedW = quarters % 2 ? dh : dw, turnedH = quarters % 2 ? dw : dh;
        const double scale = std::min(windowW / turnedW, windowH / turnedH);
        w = turnedW * scale;
        h = turnedH * scale;
        x = (windowW - w) / 2;
        y = (windowH - h) / 2;
    }
    // A display point as the window shows it. Turned clockwise, the display's left edge runs
    // along the window's top and its top edge down the window's right.
    void Shown(double dx, double dy, double& wx, double& wy) const {
        double tx = dx, ty = dy, tw = displayW;
        switch (quarters) {
            case 1:
                tx = displayH - dy, ty = dx, tw = displayH;
                break;
            case 2:
                tx = displayW - dx, ty = displayH - dy;
                break;
            case 3:
                tx = dy, ty = displayW - dx, tw = displayH;
                break;
            default:
                break;
        }
        const double scale = w / tw;
        wx = x + tx * scale;
        wy = y + ty * scale;
    }
};

inline bool Unlit(const TPixel& p) { return p[0] < 12 && p[1] < 12 && p[2] < 12; }

// The window shows the display whole: every pixel of the bars the window's shape asks for is
// black, and no row or column of the picture is (the pixel at each edge of the picture, which
// rounding may give to either side, is left out). Empty when so, else what is wrong.
inline std::string BarsOnlyWhereTheShapeAsks(const TCapture& c, const TShownDisplay& shown) {
    const int x0 = static_cast<int>(std::floor(shown.x)), x1 = static_cast<int>(std::ceil(shown.x + shown.w));
    const int y0 = static_cast<int>(std::floor(shown.y)), y1 = static_cast<int>(std::ceil(shown.y + shown.h));
    // The bars, beyond the edge pixels.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const bool bar = x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1;
            if (bar && !Unlit(c.At(x, y)))
                return "a lit pixel on a bar at " + std::to_string(x) + "," + std::to_string(y);
        }
    // The picture, inside its edge pixels: no black row, no black column.
    for (int y = std::max(0, y0 + 1); y < std::min(c.height, y1 - 1); ++y)
        if (c.Count(x0 + 1, y, x1 - 1, y + 1, Unlit) == x1 - x0 - 2) return "row " + std::to_string(y) + " is black";
    for (int x = std::max(0, x0 + 1); x < std::min(c.width, x1 - 1); ++x)
        if (c.Count(x, y0 + 1, x + 1, y1 - 1, Unlit) == y1 - y0 - 2) return "column " + std::to_string(x) + " is black";
    return {};
}

// How much of the window's picture differs from a frame the game drew (its frame dump, upright at
// the display's size): the frame is cut into square cells of `cell` display pixels, and the mean
// colour of each cell's middle half is taken in the frame and where the window shows it. The
// share of cells whose means differ by more than `tolerance` in a channel; 1 when the frame is
// not the display's.
inline double ShareOfCellsApart(const TCapture& c, const TShownDisplay& shown, const TPngPixels& frame, int cell,
                                int tolerance) {
    if (!frame.ok || frame.width != shown.displayW || frame.height != shown.displayH) return 1;
    int cells = 0, apart = 0;
    for (int cy = 0; cy + cell <= frame.height; cy += cell)
        for (int cx = 0; cx + cell <= frame.width; cx += cell) {
            const int fx0 = cx + cell / 4, fx1 = cx + cell - cell / 4, fy0 = cy + cell / 4, fy1 = cy + cell - cell / 4;
            double inFrame[3] = {0, 0, 0};
            for (int y = fy0; y < fy1; ++y)
                for (int x = fx0; x < fx1; ++x) {
                    const TPixel p = frame.At(x, y);
                    for (int k = 0; k < 3; ++k) inFrame[k] += p[k];
                }
            double ax = 0, ay = 0, bx = 0, by = 0;
            shown.Shown(fx0, fy0, ax, ay);
            shown.Shown(fx1, fy1, bx, by);
            const int wx0 = std::max(0, static_cast<int>(std::lround(std::min(ax, bx))));
            const int wx1 = std::min(c.width, static_cast<int>(std::lround(std::max(ax, bx))));
            const int wy0 = std::max(0, static_cast<int>(std::lround(std::min(ay, by))));
            const int wy1 = std::min(c.height, static_cast<int>(std::lround(std::max(ay, by))));
            ++cells;
            if (wx1 <= wx0 || wy1 <= wy0) {
                ++apart;
                continue;
            }
            double inWindow[3] = {0, 0, 0};
            for (int y = wy0; y < wy1; ++y)
                for (int x = wx0; x < wx1; ++x) {
                    const TPixel p = c.At(x, y);
                    for (int k = 0; k < 3; ++k) inWindow[k] += p[k];
                }
            const double nFrame = static_cast<double>(fx1 - fx0) * (fy1 - fy0);
            const double nWindow = static_cast<double>(wx1 - wx0) * (wy1 - wy0);
            bool differs = false;
            for (int k = 0; k < 3; ++k) differs |= std::abs(inFrame[k] / nFrame - inWindow[k] / nWindow) > tolerance;
            apart += differs ? 1 : 0;
        }
    return cells > 0 ? static_cast<double>(apart) / cells : 1;
}

// The share of cells of `cell` window pixels whose mean colours differ by more than `tolerance`
// in a channel between two pictures of one size (a window shown at two moments, or by two runs);
// 1 when their sizes differ.
inline double ShareOfCellsApart(const TCapture& a, const TCapture& b, int cell, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.width < cell || a.height < cell) return 1;
    int cells = 0, apart = 0;
    for (int cy = 0; cy + cell <= a.height; cy += cell)
        for (int cx = 0; cx + cell <= a.width; cx += cell) {
            double sum[2][3] = {};
            for (int y = cy; y < cy + cell; ++y)
                for (int x = cx; x < cx + cell; ++x)
                    for (int k = 0; k < 3; ++k) {
                        sum[0][k] += a.At(x, y)[k];
                        sum[1][k] += b.At(x, y)[k];
                    }
            bool differs = false;
            for (int k = 0; k < 3; ++k) differs |= std::abs(sum[0][k] - sum[1][k]) / (cell * cell) > tolerance;
            ++cells;
            apart += differs ? 1 : 0;
        }
    return static_cast<double>(apart) / cells;
}

// The newest whole frame the game dumped into a folder (frame_NNNNN.png, written every few
// frames); the older ones are removed.
inline TPngPixels NewestFrame(const std::filesystem::path& dumps) {
    const std::vector<std::filesystem::path> frames = DumpedFrames(dumps);
    TPngPixels newest;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // The newest may still be being written.
        if (!newest.ok) {
            newest = ReadPngFile(it->string());
            if (newest.ok) continue;
        }
        if (newest.ok) std::filesystem::remove(*it);
    }
    return newest;
}

}  // namespace windowpicture
