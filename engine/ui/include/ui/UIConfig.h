#pragma once
// Limits of the UI area, in one place: the ranges the template reader and the style-table reader
// take each number in. Each is drawn from what the game can draw and use, with room to spare: the
// game's own template and style table stay well inside them. A value outside its range is refused
// when the file is read, naming the member, the line and the value.

#include <cstddef>

#include "sprites/SpriteSet.h"

namespace ui_config {

// The logical screen the widgets are laid out on is 320 pixels wide (480 on the squarest screens,
// 480 in landscape) and 320 x long side / short side high: 533 on the 768 x 1280 display, 800 on
// the tallest phones (1:2.5). No side is longer than this; a place farther from its anchor, or a
// widget larger, is on no screen.
inline constexpr int kMaxScreenSide = 800;

// A dialog's panel is 32 + 16 x N pixels on each axis for N centre tiles of the game's 16-pixel
// tiles: more than this cover the longest side of any screen.
inline constexpr int kMaxPanelTiles = (kMaxScreenSide - 32) / 16;

// A fade's delay or length, in seconds: a widget that waits longer than this to appear looks like
// none to a player (the game's own fades take at most 0.3 s).
inline constexpr int kMaxFadeSeconds = 5;

// The spacing adjustments of text, in pixels (a font's letter spacing and height adjustment, the
// rows of a multi-line text): a glyph cell of the largest font the game draws is 26 pixels high.
inline constexpr int kMaxTextSpacing = 32;

// A slider's maximum and its step: its track is at most a screen wide, so finer values than this
// are never told apart (the game's volume sliders go to 100).
inline constexpr int kMaxTunerValue = 1000;

// A frame of a sprite set or an image strip, and the frames a strip holds.
inline constexpr int kMaxFrames = kSpriteSetMaxFrames;

// The largest template member the reader parses: its records are built whole, so a larger file is
// refused before any of it is read (the game's own template holds about 71 KB).
inline constexpr std::size_t kMaxTemplateBytes = 1u << 20;

}  // namespace ui_config
