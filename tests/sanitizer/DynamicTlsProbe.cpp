// Runs the leak checker over a main thread whose dynamic thread-local block starts 16 bytes
// into a page, where an allocator chunk begins on a page boundary. The leak checker of GCC 12
// takes the 16 bytes before such a block for a header of old C libraries and scans the range it
// reads there, which is the allocator's own chunk header: the scan faults and the leak check of
// the whole program fails ("Tracer caught signal 11"). The program places the block there on
// purpose, then:
//   (no argument)  holds a heap block only through the thread-local block and ends: a sound
//                  leak check passes (the block is reachable) and the program ends with 0;
//   leak           also drops a block of 77 bytes: the leak check must report it.
// It prints where the thread-local block landed, so a run can tell that the case was made.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::size_t kBlockBytes = 3 * sizeof(void*);
void* g_keep[8192];

__attribute__((noinline)) void DropABlock() {
    void* volatile lost = std::malloc(77);
    std::memset(lost, 1, 77);
    lost = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    void* lib = dlopen(COBBLE_DTLS_LIBRARY, RTLD_NOW);
    if (lib == nullptr) {
        std::fprintf(stderr, "dtls probe: %s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<void** (*)()>(dlsym(lib, "ProbeTouchBlock"));
    auto hold = reinterpret_cast<void (*)(void*)>(dlsym(lib, "ProbeHoldInBlock"));
    if (touch == nullptr || hold == nullptr) {
        std::fprintf(stderr, "dtls probe: the probe library lacks its functions\n");
        return 2;
    }
    // Blocks of the thread-local block's size come from one size class, handed out one after
    // the other: allocate until the next one would start 16 bytes into a page.
    std::uintptr_t step = 0;
    for (std::size_t i = 0; i < sizeof g_keep / sizeof g_keep[0]; ++i) {
        g_keep[i] = std::malloc(kBlockBytes);
        if (i > 0 && step == 0) step = reinterpret_cast<std::uintptr_t>(g_keep[i]) - reinterpret_cast<std::uintptr_t>(g_keep[i - 1]);
        if (step != 0 && (reinterpret_cast<std::uintptr_t>(g_keep[i]) + step) % kPage == 16) break;
    }
    void** block = touch();
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block) % kPage;
    std::printf("dtls probe: thread-local block at page offset %zu\n", static_cast<std::size_t>(offset));
    if (offset != 16) {
        std::fprintf(stderr, "dtls probe: could not place the thread-local block at page offset 16\n");
        return 3;
    }
    hold(std::malloc(55));
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) DropABlock();
    return 0;
}
