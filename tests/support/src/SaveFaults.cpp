#include "testsupport/SaveFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {
bool g_RenameFails = false;
struct TRenameFault {
    std::string from;
    int error = 0;
    int times = 0;  // -1: every time
};
// Searched in order: the first entry for the path whose count is not spent wins; spent entries
// stay in the list until cleared.
std::vector<TRenameFault> g_RenameFaults;
std::vector<TRenameFault> g_RemoveFaults;  // `from` is the file removed
bool g_FsyncFails = false;
int g_FsyncFailuresLeft = 0;
TKeptCopyFaults g_KeptCopyFaults;
bool g_KeptCopyFaultsSet = false;
std::mutex g_JournalLock;
bool g_Journaling = false;
std::vector<std::string> g_Journal;

void Note(const std::string& line) {
    std::lock_guard<std::mutex> hold(g_JournalLock);
    if (g_Journaling) g_Journal.push_back(line);
}

// readlink does not terminate the text, so the returned length bounds the string; "?" when the
// descriptor cannot be resolved.
std::string PathOfDescriptor(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?");
}
}  // namespace

void SetRenameFails(bool fails) { g_RenameFails = fails; }
void FailRenamesFrom(const std::string& from, int error, int times) { g_RenameFaults.push_back({from, error, times}); }
void ClearRenameFaults() { g_RenameFaults.clear(); }
void FailRemovesOf(const std::string& path, int error, int times) { g_RemoveFaults.push_back({path, error, times}); }
void ClearRemoveFaults() { g_RemoveFaults.clear(); }
void SetFsyncFails(bool fails) { g_FsyncFails = fails; }
void FailNextFsyncs(int count) { g_FsyncFailuresLeft = count; }
void SetKeptCopyFaults(const TKeptCopyFaults& faults) {
    g_KeptCopyFaults = faults;
    g_KeptCopyFaultsSet = true;
}
void ClearKeptCopyFaults() {
    g_KeptCopyFaults = TKeptCopyFaults{};
    g_KeptCopyFaultsSet = false;
}

void StartFileJournal() {
    std::lock_guard<std::mutex> hold(g_JournalLock);
    g_Journal.clear();
    g_Journaling = true;
}

std::vector<std::string> StopFileJournal() {
    std::lock_guard<std::mutex> hold(g_JournalLock);
    g_Journaling = false;
    // Moving out leaves the vector empty in practice, and StartFileJournal clears it anyway before
    // the next recording.
    return std::move(g_Journal);
}

// A save flushes its finished temporary file and, after the rename, its folder.
extern "C" int fsync(int fd) {
    // Noted before the fault check, so failed flushes show in the journal too.
    Note("fsync " + PathOfDescriptor(fd));
    // Example: after FailNextFsyncs(2) the first two calls fail with EIO and the third reaches the
    // real fsync; the count also drains while SetFsyncFails holds.
    if (g_FsyncFails || g_FsyncFailuresLeft > 0) {
        if (g_FsyncFailuresLeft > 0) --g_FsyncFailuresLeft;
        errno = EIO;
        return -1;
    }
    using TFsync = int (*)(int);
    // Resolved once, on the first call, to the next fsync after this one in lookup order.
    static const auto real = reinterpret_cast<TFsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

// The save's last step renames the finished temporary file over the old one; this definition in
// the test program is found before the C library's.
extern "C" int rename(const char* from, const char* to) noexcept {
    Note(std::string("rename ") + from + " -> " + to);
    if (g_RenameFails) {
        errno = EIO;
        return -1;
    }
    for (TRenameFault& fault : g_RenameFaults) {
        // A count of -1 is never decremented, so that fault fails every time; paths match only as
        // the exact strings passed, so a relative and an absolute name of one file differ.
        if (fault.from != from || fault.times == 0) continue;
        if (fault.times > 0) --fault.times;
        errno = fault.error;
        return -1;
    }
    using TRename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<TRename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

// A temporary file a save no longer needs is removed with remove().
extern "C" int remove(const char* path) noexcept {
    for (TRenameFault& fault : g_RemoveFaults) {
        if (fault.from != path || fault.times == 0) continue;
        if (fault.times > 0) --fault.times;
        errno = fault.error;
        return -1;
    }
    using TRemove = int (*)(const char*);
    static const auto real = reinterpret_cast<TRemove>(dlsym(RTLD_NEXT, "remove"));
    return real(path);
}

namespace {
// Whether the descriptor is of a copy kept aside ("<save>.damaged.N"), while faults are set.
bool KeptCopy(int fd) { return g_KeptCopyFaultsSet && PathOfDescriptor(fd).find(".damaged.") != std::string::npos; }
}  // namespace

// A kept copy is written with write() and closed with close() on its own descriptor.
extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using TWrite = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<TWrite>(dlsym(RTLD_NEXT, "write"));
    // Order of the checks: interruptions are used up first, then a fixed errno, then no progress,
    // then the one-byte first write.
    if (KeptCopy(fd)) {
        TKeptCopyFaults& f = g_KeptCopyFaults;
        if (f.interruptions > 0) {
            --f.interruptions;
            errno = EINTR;
            return -1;
        }
        if (f.writeErrno != 0) {
            errno = f.writeErrno;
            return -1;
        }
        if (f.noProgress) return 0;
        // A one-byte write does not spend the short-write flag.
        if (f.shortFirstWrite && count > 1) {
            f.shortFirstWrite = false;
            count = 1;
        }
        const ssize_t wrote = real(fd, buffer, count);
        // errno is changed after a write that succeeded, so a caller that reads errno instead of
        // the result is caught.
        if (f.staleErrno != 0) errno = f.staleErrno;
        return wrote;
    }
    return real(fd, buffer, count);
}

extern "C" int close(int fd) {
    using TClose = int (*)(int);
    static const auto real = reinterpret_cast<TClose>(dlsym(RTLD_NEXT, "close"));
    // Decided before the real close, since afterwards the descriptor no longer resolves to a path;
    // the descriptor is closed either way.
    const bool failing = KeptCopy(fd) && g_KeptCopyFaults.closeErrno != 0;
    const int closed = real(fd);
    if (!failing) return closed;
    errno = g_KeptCopyFaults.closeErrno;
    return -1;
}

// A kept copy is made with open(O_CREAT | O_EXCL); a name may be taken between its look-up and
// that open.
extern "C" int open(const char* path, int flags, ...) {
    // The mode is read only with O_CREAT, the only case in which a caller passes it.
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, int));
        va_end(rest);
    }
    // A symlink at the name makes an O_CREAT | O_EXCL open of it fail with EEXIST; the pointer is
    // cleared, so only the first such open is hit.
    if (g_KeptCopyFaultsSet && g_KeptCopyFaults.takenBeforeOpen != nullptr && (flags & O_CREAT) != 0 &&
        std::string(path).find(".damaged.") != std::string::npos) {
        (void)::symlink(g_KeptCopyFaults.takenBeforeOpen, path);
        g_KeptCopyFaults.takenBeforeOpen = nullptr;
    }
    using TOpen = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}
