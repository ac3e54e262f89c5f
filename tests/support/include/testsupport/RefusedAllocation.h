// A way for tests to see what happens when memory runs out: while a refusal lives, the next
// allocation of its size in the test program fails as the library's would then, a
// `new (std::nothrow)` with null, an ordinary `new` (a container's, say) with std::bad_alloc.
// Link cobble_test_refused_allocation: its operator new stands in front of the library's.
#pragma once

#include <cstddef>

class CRefusedAllocation {
public:
    // Which allocations the refusal waits for.
    enum class EForm { kNothrow, kThrowing };
    // Arms one refusal of an allocation of exactly `size` bytes (0: none) of that form.
    explicit CRefusedAllocation(std::size_t size, EForm form = EForm::kNothrow);
    // Disarms a refusal that did not come, so it cannot hit a later test.
    ~CRefusedAllocation();
    CRefusedAllocation(const CRefusedAllocation&) = delete;
    CRefusedAllocation& operator=(const CRefusedAllocation&) = delete;

    // Whether the refusal is still waiting (no allocation of its size and form came since).
    bool Pending() const;
};
