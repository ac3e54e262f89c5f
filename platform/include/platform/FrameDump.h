// Frame dumps: the GL frame read back with glReadPixels and written as PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Writes 8-bit RGBA rows, top row first. Empty when written; otherwise why not, such as
// "it cannot be made: No such file or directory" (the path is the caller's to name). A
// half-written picture never stands under the name.
[[nodiscard]] std::string WriteRgbaPngWhyNot(const std::string& path, int widthPx, int heightPx,
                                             std::span<const std::uint8_t> rgbaTopDown);

// The same, false when it was not written, with one "platform:" line naming the file and why on
// stderr.
[[nodiscard]] bool WriteRgbaPng(const std::string& path, int widthPx, int heightPx,
                                std::span<const std::uint8_t> rgbaTopDown);

// Reads the current GL colour buffer (widthPx x heightPx from the bottom-left corner) and
// writes it with the top row first. Needs a current GL context. Empty when written; otherwise
// why not, as WriteRgbaPngWhyNot says it.
[[nodiscard]] std::string DumpGlFramePng(const std::string& path, int widthPx, int heightPx);

}  // namespace platform
