// A way for tests to see what happens when memory runs out: while a refusal lives, the next
// allocation of its size in the test program fails as the library's would then, a
// `new (std::nothrow)` with null, an ordinary `new` (a container's, say) with std::bad_alloc, a
// std::malloc of the program's own code with null.
// Link cobble_test_refused_allocation: its operator new stands in front of the library's, and the
// program is linked with --wrap=malloc, so the malloc calls of its code (not those inside the
// C and C++ libraries) go through it too.
#pragma once

#include <cstddef>

class CRefusedAllocation {
public:
    // Which allocations the refusal waits for.
    enum class EForm { kNothrow, kThrowing, kMalloc };
    // Arms one refusal of an allocation of exactly `size` bytes (0: none) of that form.
    explicit CRefusedAllocation(std::size_t size, EForm form = EForm::kNothrow);
    // Disarms a refusal that did not come, so it cannot hit a later test.
    ~CRefusedAllocation();
    CRefusedAllocation(const CRefusedAllocation&) = delete;
    CRefusedAllocation& operator=(const CRefusedAllocation&) = delete;

    // Whether the refusal is still waiting (no allocation of its size and form came since).
    bool Pending() const;
};
