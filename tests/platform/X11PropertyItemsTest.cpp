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

// The first desktop's sides from a work-area list. Each list stands at the head of a buffer one
// item longer, holding a side that would pass, so that a rule reading past the list's end is seen.
TEST(X11PropertyItems, AWorkAreaIsTheFirstDesktopsSidesWhenTheyFitAnInt) {
    struct TCase {
        const char* why;
        std::vector<unsigned long> items;
        bool taken;
        int width, height;  // when taken
    };
    const TCase cases[] = {
        {"one desktop", {0, 30, 600, 500}, true, 600, 500},
        {"two desktops: the first's", {0, 0, 1000, 400, 0, 0, 600, 500}, true, 1000, 400},
        {"sides of one pixel", {5, 5, 1, 1}, true, 1, 1},
        {"the largest sides an int holds", {0, 0, 0x7fffffffUL, 0x7fffffffUL}, true, 0x7fffffff, 0x7fffffff},
        {"three items", {0, 0, 600}, false, 0, 0},
        {"two items", {0, 0}, false, 0, 0},
        {"none", {}, false, 0, 0},
        {"a width of 0", {0, 0, 0, 500}, false, 0, 0},
        {"a height of 0", {0, 0, 600, 0}, false, 0, 0},
        {"a width past an int", {0, 0, 0x80000000UL, 500}, false, 0, 0},
        {"a height past an int", {0, 0, 600, 0x80000000UL}, false, 0, 0},
        {"sides as large as a long holds", {0, 0, ~0UL, ~0UL}, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<unsigned long> buffer = c.items;
        buffer.push_back(500);
        int width = -1, height = -2;
        EXPECT_EQ(X11WorkAreaSides(std::span<const unsigned long>(buffer.data(), c.items.size()), width, height),
                  c.taken);
        EXPECT_EQ(width, c.taken ? c.width : -1) << "left as it was when not taken";
        EXPECT_EQ(height, c.taken ? c.height : -2);
    }
}

}  // namespace
}  // namespace platform
