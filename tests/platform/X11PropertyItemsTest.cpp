// The one rule the X window reads its manager's and the desktop's properties by, against replies
// made by hand in the shapes Xlib hands them over (a probe of Xlib under Xvfb gave these shapes:
// a property of two windows read one item long comes as format 32, count 1; a number asked for as
// a window comes as format 32, count 0 with data; 8-bit data as format 8 and a count of bytes).
#include "platform/X11PropertyItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(X11PropertyItems, OnlyASucceededReplyOf32BitDataIsAListOfItems) {
    // Four longs, as Xlib stores 32-bit data: large enough for any count below, so that a rule
    // that took a reply it should refuse reads these values instead of memory past them.
    const unsigned long words[4] = {0x2a00001, 0x2a00002, 77, 0};
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    struct TCase {
        const char* why;
        bool replied;
        const unsigned char* data;
        int format;
        unsigned long count;
        std::vector<unsigned long> expected;
    };
    const TCase cases[] = {
        {"one window", true, bytes, 32, 1, {0x2a00001}},
        {"three items, in order", true, bytes, 32, 3, {0x2a00001, 0x2a00002, 77}},
        {"an empty list, or a number asked for as a window", true, bytes, 32, 0, {}},
        {"a failed call that left data behind", false, bytes, 32, 1, {}},
        {"no data, as for a property that is not there", true, nullptr, 32, 1, {}},
        {"a single byte of 8-bit data", true, bytes, 8, 1, {}},
        {"four bytes of 8-bit data", true, bytes, 8, 4, {}},
        {"one 16-bit item", true, bytes, 16, 1, {}},
        {"two 16-bit items", true, bytes, 16, 2, {}},
        {"no format at all", true, bytes, 0, 1, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::span<const unsigned long> items = X11PropertyItems(c.replied, c.data, c.format, c.count);
        ASSERT_EQ(items.size(), c.expected.size());
        EXPECT_EQ(std::vector<unsigned long>(items.begin(), items.end()), c.expected);
        // The items are the reply's own, not a copy: they live as long as the reply.
        if (!items.empty()) {
            EXPECT_EQ(items.data(), words);
        }
    }
}

}  // namespace
}  // namespace platform
