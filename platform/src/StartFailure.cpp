// A failed start told on stderr and, in a window run, in a small window of its own.
#include "platform/StartFailure.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/Settings.h"

namespace platform {
namespace {

// The reasons reported since the last window (or the last new start).
std::vector<std::string> g_startFailures;

// The window's text: 60 characters a line in the server's default font (6 pixels a character).
constexpr std::size_t kColumns = 60;
// More lines than a small screen holds are left to stderr.
constexpr std::size_t kMaxLines = 40;
constexpr const char* kHowToClose = "Click, or press any key, to close this window.";

// One reason cut into lines of at most `width` characters, at blanks where it can.
void WrapText(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
    std::string rest(text);
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
}

// A small window with the lines in the server's default font and, below them, how to close it
// and a Close button; it closes on a click anywhere in it, on any key and from the window
// manager, or, in a scripted run, a moment after it was first drawn. Nothing when no X server
// answers (the reasons are on stderr already).
void ShowMessageWindow(std::vector<std::string> lines, bool scripted) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    constexpr int kMargin = 16, kLineHeight = 18, kWidth = 6 * static_cast<int>(kColumns) + 2 * kMargin;
    constexpr int kButtonWidth = 80, kButtonHeight = 24;
    lines.emplace_back();
    lines.emplace_back(kHowToClose);
    const int textHeight = kLineHeight * static_cast<int>(lines.size());
    const int buttonX = (kWidth - kButtonWidth) / 2, buttonY = kMargin + textHeight + kMargin / 2;
    const int height = buttonY + kButtonHeight + kMargin;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, static_cast<unsigned>(height), 1,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Cobblebrooks");
    if (XClassHint* hint = XAllocClassHint()) {
        hint->res_name = const_cast<char*>("cobblebrooks");
        hint->res_class = const_cast<char*>("Cobblebrooks");
        XSetClassHint(display, window, hint);
        XFree(hint);
    }
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteAtom, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask);
    XMapWindow(display, window);
    const GC gc = DefaultGC(display, screen);
    XSetForeground(display, gc, BlackPixel(display, screen));
    const auto draw = [&] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            XDrawString(display, window, gc, kMargin, kMargin + kLineHeight * static_cast<int>(i + 1) - 4,
                        lines[i].c_str(), static_cast<int>(lines[i].size()));
        XDrawRectangle(display, window, gc, buttonX, buttonY, kButtonWidth - 1, kButtonHeight - 1);
        const std::string label = "Close";
        XDrawString(display, window, gc, buttonX + (kButtonWidth - 6 * static_cast<int>(label.size())) / 2,
                    buttonY + kButtonHeight / 2 + 4, label.c_str(), static_cast<int>(label.size()));
        XFlush(display);
    };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point drawnAt{};
    bool drawn = false, done = false;
    XFlush(display);
    while (!done) {
        while (!done && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose && event.xexpose.count == 0) {
                draw();
                if (!drawn) drawnAt = Clock::now();
                drawn = true;
            } else if (event.type == KeyPress || event.type == ButtonPress ||
                       (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom)) {
                done = true;
            }
        }
        const Clock::time_point now = Clock::now();
        // A scripted run has no one to close it; a window never drawn (no window manager maps
        // it, say) is not waited for long either.
        if ((scripted && drawn && now - drawnAt > std::chrono::milliseconds(500)) ||
            (!drawn && now - start > std::chrono::seconds(5)))
            done = true;
        if (!done) {
            pollfd pending{ConnectionNumber(display), POLLIN, 0};
            (void)::poll(&pending, 1, 100);
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace

void ReportStartFailure(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    g_startFailures.emplace_back(message);
}

const std::vector<std::string>& ReportedStartFailures() { return g_startFailures; }

void ForgetStartFailures() { g_startFailures.clear(); }

std::vector<std::string> StartFailureLines(const std::vector<std::string>& reasons, std::size_t columns,
                                           std::size_t maxLines) {
    std::vector<std::string> lines;
    for (const std::string& reason : reasons) {
        if (!lines.empty()) lines.emplace_back();
        WrapText(reason, columns, lines);
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        lines.resize(maxLines - 1);
        lines.emplace_back("(the rest is on stderr)");
    }
    return lines;
}

void ShowStartFailures() {
    const std::vector<std::string> reasons = std::exchange(g_startFailures, {});
    if (reasons.empty()) return;
    const TPlatformSettings& settings = CurrentSettings();
    if (settings.mode != DisplayMode::X11) return;
    ShowMessageWindow(StartFailureLines(reasons, kColumns, kMaxLines),
                      !settings.scriptPath.empty() || settings.frameLimit > 0);
}

}  // namespace platform
