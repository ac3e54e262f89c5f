// The save folder's claim (one running game per folder) and the word a refused start leaves.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/GamePaths.h"
#include "platform/Settings.h"

namespace platform {
namespace {

// The descriptor that holds the claim; -1 while none is held.
int g_claimFd = -1;
// Between two asks for a lock another copy holds.
constexpr int kClaimRetryMs = 20;

// The message cut into lines of at most `width` characters, at blanks where it can.
std::vector<std::string> WrapText(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    return lines;
}

// A small window with the message in the server's default font and, below it, how to close it
// and a Close button; it closes on a click anywhere in it, on any key and from the window
// manager, or, in a scripted run, a moment after it was first drawn. Nothing when no X server
// answers (the message is on stderr already).
void ShowMessageWindow(const std::string& message, bool scripted) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    constexpr std::size_t kColumns = 60;
    constexpr int kMargin = 16, kLineHeight = 18, kWidth = 6 * static_cast<int>(kColumns) + 2 * kMargin;
    constexpr int kButtonWidth = 80, kButtonHeight = 24;
    std::vector<std::string> lines = WrapText(message, kColumns);
    lines.emplace_back();
    lines.emplace_back("Click, or press any key, to close this window.");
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

TSaveFolderClaim ClaimSaveFolder(int waitMs) {
    TSaveFolderClaim claim;
    claim.folder = SaveDirectory();
    if (g_claimFd >= 0) {
        claim.state = ESaveFolderClaim::kHeld;
        return claim;
    }
    std::error_code ignored;
    std::filesystem::create_directories(claim.folder, ignored);
    // The folder itself carries the lock: no file is made in it, and another copy of the game
    // finds the same folder under any path that leads to it.
    const int fd = ::open(claim.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        claim.reason = std::strerror(errno);
        return claim;
    }
    // A copy that is ending (killed, or saving at its exit) still holds the lock for a moment:
    // the same descriptor asks again until the wait is over, so nothing more of the folder is
    // opened.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUpAt = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    bool toldWaiting = false;
    for (;;) {
        // Never blocking, the call is never interrupted either.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EWOULDBLOCK && Clock::now() < giveUpAt) {
            if (!toldWaiting)
                std::fprintf(stderr,
                             "cobblebrooks: the save folder %s is held by another copy of the game; waiting up to %g "
                             "seconds for it to end\n",
                             claim.folder.c_str(), waitMs / 1000.0);
            toldWaiting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(kClaimRetryMs));
            continue;
        }
        ::close(fd);
        if (error == EWOULDBLOCK) {
            claim.state = ESaveFolderClaim::kInUse;
        } else {
            claim.reason = std::strerror(error);
        }
        return claim;
    }
    g_claimFd = fd;
    claim.state = ESaveFolderClaim::kHeld;
    return claim;
}

void ReleaseSaveFolder() {
    if (g_claimFd < 0) return;
    ::close(g_claimFd);  // the lock goes with the last descriptor of its open file
    g_claimFd = -1;
}

bool ClaimSaveFolderAtStart() {
    const TSaveFolderClaim claim = ClaimSaveFolder(kSaveFolderWaitMs);
    if (claim.state == ESaveFolderClaim::kInUse) {
        TellStartRefused("cobblebrooks: the save folder " + claim.folder +
                         " is in use by another running copy of the game (it was still held after " +
                         std::to_string(kSaveFolderWaitMs / 1000) +
                         " seconds); this one does not start, and nothing in the folder was changed");
        return false;
    }
    if (claim.state == ESaveFolderClaim::kUnlocked)
        std::fprintf(stderr,
                     "cobblebrooks: the save folder %s could not be locked (%s); a second copy of the game on it "
                     "would not be stopped\n",
                     claim.folder.c_str(), claim.reason.c_str());
    return true;
}

void TellStartRefused(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    const TPlatformSettings& settings = CurrentSettings();
    if (settings.mode == DisplayMode::X11)
        ShowMessageWindow(message, !settings.scriptPath.empty() || settings.frameLimit > 0);
}

}  // namespace platform
