// The reply of a window property read from the X server, as Xlib's XGetWindowProperty hands it
// over, taken as the list of 32-bit items (windows, atoms, numbers) the X window reads from the
// window manager and the desktop. Xlib allocates a reply's data for the items the server sent
// and one byte more, so a list read from data of another format, or from no items, would read
// past the reply: every read of such a property goes through this one rule. Kept apart from
// Xlib so that replies of every shape can be made by hand.
#pragma once

#include <span>

namespace platform {

// The items of a reply: `count` of them, each in an unsigned long (the way Xlib stores 32-bit
// data, however wide a long is). None when the call did not succeed (`replied` false), when it
// gave no data (no such property) or when the data is not of 32-bit items (8- or 16-bit data,
// which no count of 32-bit items can be read from). The span points into `data`.
[[nodiscard]] std::span<const unsigned long> X11PropertyItems(bool replied, const unsigned char* data, int format,
                                                              unsigned long count);

// The first desktop's width and height from the items of a _NET_WORKAREA reply (x, y, width and
// height of each desktop in turn), into width and height. False, leaving them as they were, when
// there are fewer than four items or a side is 0 or more than an int holds.
[[nodiscard]] bool X11WorkAreaSides(std::span<const unsigned long> items, int& width, int& height);

}  // namespace platform
