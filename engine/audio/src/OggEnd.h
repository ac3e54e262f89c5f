// The end of an Ogg file, looked at before it is decoded: a stream cut short still opens and
// decodes (its length is read from the last page that is there), so without this look it would
// play as a shorter track. Shared by the Ogg stream provider and the whole-file Ogg load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class IFile;

namespace ogg_end {

// The longest Ogg page: a 27-byte header, 255 lacing values and 255 segments of 255 bytes.
inline constexpr std::size_t kLongestPage = 27 + 255 + 255 * 255;

// Whether the bytes tail[0 .. size), the end of a file, end with a whole page (its CRC right)
// that closes its stream (the end-of-stream flag). True, or false with *why saying what is wrong.
[[nodiscard]] bool TailEndsStream(const std::uint8_t* tail, std::size_t size, std::string* why);

// TailEndsStream over the last kLongestPage bytes of the file (or all of it); the file is left
// at its start. A file that cannot be read says so.
[[nodiscard]] bool FileEndsStream(IFile* file, std::string* why);

// The CRC of an Ogg page (polynomial 0x04C11DB7, no reflection, initial 0), over `size` bytes
// whose CRC field reads as zero.
std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size);

}  // namespace ogg_end
