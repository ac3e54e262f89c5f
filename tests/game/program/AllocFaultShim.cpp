// Preloaded into the real program by the save-fault runs that take its memory away: the blocks of
// one size (COBBLE_FAULT_ALLOC_SIZE bytes, as a save's record buffer) are refused, as when memory
// runs out. After the first COBBLE_FAULT_ALLOC_SKIP of them (default 0) were given,
// COBBLE_FAULT_ALLOC_TIMES of them (default 1; -1: every one) are refused. Every other block
// comes from the C library's own allocator. Built without sanitizers, and used only in trees
// built without them (a sanitizer's allocator would not know the blocks).
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

struct TAllocFaults {
    bool read = false;
    std::size_t size = 0;  // 0: nothing is refused
    long skip = 0;
    long times = 1;
};

TAllocFaults g_faults;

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

bool Refused(std::size_t size) {
    if (!g_faults.read) {
        g_faults.read = true;
        g_faults.size = static_cast<std::size_t>(ReadLong(std::getenv("COBBLE_FAULT_ALLOC_SIZE"), 0));
        g_faults.skip = ReadLong(std::getenv("COBBLE_FAULT_ALLOC_SKIP"), 0);
        g_faults.times = ReadLong(std::getenv("COBBLE_FAULT_ALLOC_TIMES"), 1);
    }
    if (g_faults.size == 0 || size != g_faults.size || g_faults.times == 0) return false;
    if (g_faults.skip > 0) {
        --g_faults.skip;
        return false;
    }
    if (g_faults.times > 0) --g_faults.times;
    return true;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
