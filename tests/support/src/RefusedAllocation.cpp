// The test program's own allocation: the library's forms (the nothrow one gives null where the
// ordinary one would throw), but for one armed refusal. Both take their memory from the C
// library's malloc (past the program's stand-in, so a refused malloc is never spent by a new) and
// give it back to free, so every delete of the program matches them.
#include "testsupport/RefusedAllocation.h"

#include <cstdlib>
#include <new>

extern "C" void* __real_malloc(std::size_t size);

namespace {
// The size of the next allocation to refuse (0: none), and its form.
std::size_t g_RefuseSize = 0;
CRefusedAllocation::EForm g_RefuseForm = CRefusedAllocation::EForm::kNothrow;

// True (and the refusal spent) when this allocation is the one armed.
bool Refused(std::size_t size, CRefusedAllocation::EForm form) {
    if (size == 0 || size != g_RefuseSize || form != g_RefuseForm) return false;
    g_RefuseSize = 0;
    return true;
}
}  // namespace

void* operator new(std::size_t size) {
    if (Refused(size, CRefusedAllocation::EForm::kThrowing)) throw std::bad_alloc();
    if (void* p = __real_malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (Refused(size, CRefusedAllocation::EForm::kNothrow)) return nullptr;
    return __real_malloc(size != 0 ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }

extern "C" void* __wrap_malloc(std::size_t size) {
    if (Refused(size, CRefusedAllocation::EForm::kMalloc)) return nullptr;
    return __real_malloc(size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

CRefusedAllocation::CRefusedAllocation(std::size_t size, EForm form) {
    g_RefuseSize = size;
    g_RefuseForm = form;
}

CRefusedAllocation::~CRefusedAllocation() { g_RefuseSize = 0; }

bool CRefusedAllocation::Pending() const { return g_RefuseSize != 0; }
