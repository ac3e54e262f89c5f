// The save folder's claim: one running game per folder.
#include <fcntl.h>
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
#include "platform/StartFailure.h"

namespace platform {
namespace {

// The descriptor that holds the claim; -1 while none is held.
int g_claimFd = -1;
// Between two asks for a lock another copy holds.
constexpr int kClaimRetryMs = 20;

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
        ReportStartFailure("cobblebrooks: the save folder " + claim.folder +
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

}  // namespace platform
