/*
 * Turns an XGetWindowProperty reply into a span of its items, and reads a work area's width and
 * height from such items.
 */
#include "platform/X11PropertyItems.h"

#include <climits>

namespace platform {

std::span<const unsigned long> X11PropertyItems(bool replied, const unsigned char* data, int format,
                                                unsigned long count) {
    // Xlib returns format-32 data as an array of longs, so items are read as unsigned long; any
    // other format gives an empty span.
    if (!replied || data == nullptr || format != 32) return {};
    return {reinterpret_cast<const unsigned long*>(data), count};
}

bool X11WorkAreaSides(std::span<const unsigned long> items, int& width, int& height) {
    if (items.size() < 4) return false;
    // Width and height are items 2 and 3. A zero or a value above INT_MAX returns false and leaves
    // width and height unchanged.
    const unsigned long w = items[2], h = items[3];
    if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace platform
