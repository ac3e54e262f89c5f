/*
 * Reads the little-endian fields of a "fmt " chunk at fixed offsets (tag 0, channels 2, rate 4,
 * block align 12, bits 14) and applies the shared acceptance rules. DecodeFormat checks channels,
 * then rate, then coding, and writes its result only on success. DescribeRefusedFormat is called
 * after a refusal and repeats only the length and rate checks to choose its wording. DataChunkFits
 * and the rate helpers build the reasons the readers pass on as load failures.
 */
#include "WavFormat.h"

#include <cstring>
#include <string>

#include "WavBytes.h"
#include "audio/AudioConfig.h"

namespace wav_format {
namespace {

constexpr int kTagPcm = 1;
constexpr int kTagMsAdpcm = 2;
constexpr int kTagExtensible = 0xFFFE;

// The extensible form names its coding by a GUID at byte 24 of the chunk; PCM's is
// 00000001-0000-0010-8000-00AA00389B71.
constexpr std::uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The length field at byte 16 must claim at least 22 bytes, which cover the valid bits, the
// channel mask and the sub-format ending at byte 40.
bool IsExtensiblePcm(const std::uint8_t* fmt, std::size_t size) {
    return size >= 40 && wav_bytes::Le16(fmt + 16) >= 22 && std::memcmp(fmt + 24, kPcmSubFormat, 16) == 0;
}

}  // namespace

// Both bounds are inclusive, and a long long holds an unsigned 32-bit rate field without
// narrowing.
bool RateIsPlayed(long long rate) {
    return rate >= audio_config::kMinSourceRateHz && rate <= audio_config::kMaxSourceRateHz;
}

std::string DescribeRefusedRate(long long rate) {
    return "its rate of " + std::to_string(rate) + " Hz is outside " + std::to_string(audio_config::kMinSourceRateHz) +
           " to " + std::to_string(audio_config::kMaxSourceRateHz) + " Hz";
}

bool IsRiffWave(const std::uint8_t* first12) {
    return std::memcmp(first12, "RIFF", 4) == 0 && std::memcmp(first12 + 8, "WAVE", 4) == 0;
}

// Tag 1 with 2 channels and 24 bits, for example, passes the channel and rate checks and is
// refused at the bit check. Block align is read but never tested.
bool DecodeFormat(const std::uint8_t* fmt, std::size_t size, TFormat& out) {
    if (fmt == nullptr || size < 16) return false;
    TFormat f;
    f.formatTag = static_cast<int>(wav_bytes::Le16(fmt));
    f.channels = static_cast<int>(wav_bytes::Le16(fmt + 2));
    const std::uint32_t rate = wav_bytes::Le32(fmt + 4);
    f.blockAlign = static_cast<int>(wav_bytes::Le16(fmt + 12));
    f.bits = static_cast<int>(wav_bytes::Le16(fmt + 14));
    if (f.channels < 1 || f.channels > 2) return false;
    if (!RateIsPlayed(rate)) return false;
    f.rate = static_cast<int>(rate);
    if (f.formatTag == kTagPcm || (f.formatTag == kTagExtensible && IsExtensiblePcm(fmt, size))) {
        if (f.bits != 8 && f.bits != 16) return false;
        f.coding = ECoding::Pcm;
    } else if (f.formatTag == kTagMsAdpcm && f.bits == 4) {
        f.coding = ECoding::MsAdpcm;
    } else {
        return false;
    }
    out = f;
    return true;
}

// Any refusal other than a short chunk or a bad rate falls into the generic message, bad channel
// counts included.
std::string DescribeRefusedFormat(const std::uint8_t* fmt, std::size_t size) {
    if (fmt == nullptr || size < 16) return "its fmt chunk is too short to hold a format";
    if (!RateIsPlayed(wav_bytes::Le32(fmt + 4))) return DescribeRefusedRate(wav_bytes::Le32(fmt + 4));
    return "its coding is none the mixer plays (format tag " + std::to_string(wav_bytes::Le16(fmt)) + ", " +
           std::to_string(wav_bytes::Le16(fmt + 14)) + " bits, " + std::to_string(wav_bytes::Le16(fmt + 2)) +
           " channels, " + std::to_string(wav_bytes::Le32(fmt + 4)) + " Hz)";
}

// With start 44, claimed 1000 and a 544-byte file, 500 bytes are present, so the chunk is refused.
// A start at or past the end counts as 0 bytes present.
bool DataChunkFits(std::uint64_t start, std::uint32_t claimed, std::uint64_t fileSize, std::string* why) {
    const std::uint64_t present = fileSize > start ? fileSize - start : 0;
    if (claimed <= present) return true;
    if (why != nullptr)
        *why = "its data chunk claims " + std::to_string(claimed) + " bytes, but only " + std::to_string(present) +
               " follow its header: the file is cut short";
    return false;
}

}  // namespace wav_format
