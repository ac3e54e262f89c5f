// The rules both WAV readers follow, so that an effect and a stream accept the same files: the
// RIFF/WAVE magic, which codings are played, the rate's bounds (which the Ogg readers keep too),
// and RIFF's pad byte after a chunk of odd size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wav_format {

enum class ECoding { Pcm, MsAdpcm };

// What a "fmt " chunk says, once accepted.
struct TFormat {
    ECoding coding = ECoding::Pcm;
    int formatTag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The first 12 bytes of the file are "RIFF", a size and "WAVE".
[[nodiscard]] bool IsRiffWave(const std::uint8_t* first12);

// Whether a sound of `rate` samples a second is played: audio_config::kMinSourceRateHz to
// kMaxSourceRateHz.
[[nodiscard]] bool RateIsPlayed(long long rate);
// Words for a rate RateIsPlayed refuses: "its rate of 1 Hz is outside 8000 to 384000 Hz".
[[nodiscard]] std::string DescribeRefusedRate(long long rate);

// Decodes the body of a "fmt " chunk (`size` bytes; at least 16 are needed, 40 for the extensible
// form). Accepted: 8- or 16-bit PCM (format 1, or the extensible format whose sub-format is PCM)
// and 4-bit MS-ADPCM (format 2), 1 or 2 channels, a rate RateIsPlayed takes.
// Everything else (A-law, mu-law, float, other bit depths) is refused: false, out untouched.
[[nodiscard]] bool DecodeFormat(const std::uint8_t* fmt, std::size_t size, TFormat& out);

// Words for a "fmt " chunk DecodeFormat refused (`size` bytes at fmt, at least 16).
[[nodiscard]] std::string DescribeRefusedFormat(const std::uint8_t* fmt, std::size_t size);

// A data chunk whose samples start at `start` and whose size field says `claimed` bytes, in a file
// of `fileSize` bytes: true when every claimed byte is in the file. Otherwise false and *why says
// so: a sound cut short would play as far as it goes and then stop or loop early, or read
// whatever follows as samples.
[[nodiscard]] bool DataChunkFits(std::uint64_t start, std::uint32_t claimed, std::uint64_t fileSize, std::string* why);

// Where the chunk after the one at `pos` with a size field of `size` starts: RIFF pads a chunk of
// odd size with one byte that its size does not count.
inline std::uint64_t NextChunk(std::uint64_t pos, std::uint32_t size) {
    return pos + 8 + static_cast<std::uint64_t>(size) + (size & 1u);
}

}  // namespace wav_format
