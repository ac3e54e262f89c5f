// Preloaded into the real program by the save-fault runs that take its memory away: the blocks
// (malloc, calloc and realloc, and so new) of one size (COBBLE_FAULT_ALLOC_SIZE bytes, as a save's record buffer) are refused, as when memory
// runs out. After the first COBBLE_FAULT_ALLOC_SKIP of them (default 0) were given,
// COBBLE_FAULT_ALLOC_TIMES of them (default 1; -1: every one) are refused. Every other block
// comes from the C library's own allocator. Built without sanitizers, and used only in trees
// built without them (a sanitizer's allocator would not know the blocks).
//
// COBBLE_FAULT_ALLOC_FROM=<path> counts the blocks of a reading instead: every block (of any size,
// or of COBBLE_FAULT_ALLOC_SIZE when it is set too) the thread that first opens that file asks for,
// from that opening until the thread opens another file (or, with COBBLE_FAULT_ALLOC_UNTIL=close,
// until it closes the last stream of the file it holds open); SKIP and TIMES then count those. With
// COBBLE_FAULT_ALLOC_LOG=<file>, the number of blocks counted is written to that file when the
// counting ends (or the program does), so that a run can learn how many there are to refuse.
#include <pthread.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace {

struct TAllocFaults {
    bool read = false;
    std::size_t size = 0;  // 0: nothing is refused, unless `from` counts blocks of any size
    long skip = 0;
    long times = 1;
    // The reading counted: the file, the thread that opened it, whether the counting runs and
    // has ended, the blocks counted, and where their number goes.
    const char* from = nullptr;
    pthread_t reader{};
    bool counting = false;
    bool ended = false;
    long counted = 0;
    const char* log = nullptr;
    bool untilClose = false;
    // The streams of the file counted that are open, while the counting ends at the last close.
    static constexpr int kStreams = 8;
    std::FILE* streams[kStreams] = {};
};

TAllocFaults g_faults;

using TFopen = std::FILE* (*)(const char*, const char*);

// Whole numbers only: the environment is read before anything may be allocated.
long ReadLong(const char* text, long fallback) {
    if (text == nullptr || *text == '\0') return fallback;
    const bool negative = *text == '-';
    long value = 0;
    for (const char* c = negative ? text + 1 : text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return fallback;
        value = value * 10 + (*c - '0');
    }
    return negative ? -value : value;
}

void ReadSettings() {
    if (g_faults.read) return;
    g_faults.read = true;
    g_faults.size = static_cast<std::size_t>(ReadLong(std::getenv("COBBLE_FAULT_ALLOC_SIZE"), 0));
    g_faults.skip = ReadLong(std::getenv("COBBLE_FAULT_ALLOC_SKIP"), 0);
    g_faults.times = ReadLong(std::getenv("COBBLE_FAULT_ALLOC_TIMES"), 1);
    const char* from = std::getenv("COBBLE_FAULT_ALLOC_FROM");
    g_faults.from = from != nullptr && *from != '\0' ? from : nullptr;
    g_faults.log = std::getenv("COBBLE_FAULT_ALLOC_LOG");
    const char* until = std::getenv("COBBLE_FAULT_ALLOC_UNTIL");
    g_faults.untilClose = until != nullptr && std::strcmp(until, "close") == 0;
}

bool Refused(std::size_t size) {
    ReadSettings();
    if (g_faults.from != nullptr) {
        if (!g_faults.counting || !pthread_equal(pthread_self(), g_faults.reader)) return false;
        if (g_faults.size != 0 && size != g_faults.size) return false;
        ++g_faults.counted;
    } else if (g_faults.size == 0 || size != g_faults.size) {
        return false;
    }
    if (g_faults.times == 0) return false;
    if (g_faults.skip > 0) {
        --g_faults.skip;
        return false;
    }
    if (g_faults.times > 0) --g_faults.times;
    return true;
}

// The counting ends: its number goes to the log. The log's own blocks are not counted.
void EndCounting() {
    if (!g_faults.counting) return;
    g_faults.counting = false;
    g_faults.ended = true;
    if (g_faults.log == nullptr) return;
    static const auto realFopen = reinterpret_cast<TFopen>(dlsym(RTLD_NEXT, "fopen"));
    if (std::FILE* out = realFopen(g_faults.log, "w")) {
        std::fprintf(out, "%ld\n", g_faults.counted);
        std::fclose(out);
    }
}

// An opening of `path`: the counting begins at the first of the file counted, and ends when its
// reader opens another.
void Opening(const char* path) {
    ReadSettings();
    if (g_faults.from == nullptr || g_faults.ended || path == nullptr) return;
    const bool counted = std::strcmp(path, g_faults.from) == 0;
    if (!g_faults.counting && counted) {
        g_faults.counting = true;
        g_faults.reader = pthread_self();
    } else if (g_faults.counting && !counted && pthread_equal(pthread_self(), g_faults.reader)) {
        EndCounting();
    }
}

// A stream of the file counted, opened or closed by its reader.
void Opened(std::FILE* stream) {
    if (!g_faults.counting || stream == nullptr || !pthread_equal(pthread_self(), g_faults.reader)) return;
    for (std::FILE*& slot : g_faults.streams)
        if (slot == nullptr) {
            slot = stream;
            return;
        }
}

void Closing(std::FILE* stream) {
    if (!g_faults.counting || !g_faults.untilClose || !pthread_equal(pthread_self(), g_faults.reader)) return;
    bool held = false, open = false;
    for (std::FILE*& slot : g_faults.streams) {
        if (slot == stream) {
            slot = nullptr;
            held = true;
        }
        open = open || slot != nullptr;
    }
    if (held && !open) EndCounting();
}

__attribute__((destructor)) void AtEnd() { EndCounting(); }

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    // A count times a size that overflows is the C library's to refuse.
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return __libc_calloc(count, size);
    if (Refused(count * size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

// A refused growth leaves the block as it was, as the C library's does.
extern "C" void* realloc(void* block, std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, size);
}

namespace {

// An opening through the C library's `real` open, counted.
std::FILE* OpenCounted(TFopen real, const char* path, const char* mode) {
    Opening(path);
    std::FILE* stream = real(path, mode);
    if (path != nullptr && g_faults.from != nullptr && std::strcmp(path, g_faults.from) == 0) Opened(stream);
    return stream;
}

}  // namespace

extern "C" std::FILE* fopen(const char* path, const char* mode) {
    static const auto real = reinterpret_cast<TFopen>(dlsym(RTLD_NEXT, "fopen"));
    return OpenCounted(real, path, mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode) {
    static const auto real = reinterpret_cast<TFopen>(dlsym(RTLD_NEXT, "fopen64"));
    return OpenCounted(real, path, mode);
}

extern "C" int fclose(std::FILE* stream) {
    using TFclose = int (*)(std::FILE*);
    static const auto real = reinterpret_cast<TFclose>(dlsym(RTLD_NEXT, "fclose"));
    const int closed = real(stream);
    Closing(stream);
    return closed;
}
