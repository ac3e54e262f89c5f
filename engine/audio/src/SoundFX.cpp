/*
 * Turns a RIFF WAVE image into an effect. ParseWavLayout checks the header, decodes the fmt chunk
 * and walks the chunks to the data chunk, recording where the samples lie. SoundFX::load then
 * points the effect at those bytes inside the image, or, for MS-ADPCM, at the 16-bit buffer
 * decode_MSADPCM returns, which the effect owns and destroy frees. Failures describe the problem
 * through an optional string.
 */
#include "audio/SoundFX.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "WavBytes.h"
#include "WavFormat.h"

bool ParseWavLayout(const std::uint8_t* image, std::size_t size, TWavLayout* out, std::string* why) {
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    if (!image || size < 12 || !wav_format::IsRiffWave(image)) {
        reason = "is no RIFF WAVE file";
        return false;
    }
    // RIFF header (12), fmt chunk header (8) and the 16 bytes of format fields.
    if (size < 36 || std::memcmp(image + 12, "fmt ", 4) != 0) {
        reason = "its first chunk is no \"fmt \" chunk of a whole format";
        return false;
    }
    const std::uint64_t fmtSize = wav_bytes::Le32(image + 16);
    // Held in 64 bits so 20 + fmtSize cannot wrap. A 16-byte format needs at least 36 bytes.
    if (fmtSize < 16 || 20 + fmtSize > size) {
        reason = "its fmt chunk claims " + std::to_string(fmtSize) + " bytes, which the file does not hold";
        return false;
    }
    wav_format::TFormat format;
    if (!wav_format::DecodeFormat(image + 20, static_cast<std::size_t>(fmtSize), format)) {
        reason = wav_format::DescribeRefusedFormat(image + 20, static_cast<std::size_t>(fmtSize));
        return false;
    }
    TWavLayout layout;
    layout.formatTag = format.formatTag;
    layout.adpcm = format.coding == wav_format::ECoding::MsAdpcm;
    layout.channels = format.channels;
    layout.rate = format.rate;
    layout.blockAlign = format.blockAlign;
    layout.bits = format.bits;
    layout.fmtOffset = 20;
    layout.fmtSize = static_cast<std::size_t>(fmtSize);

    // Chunks behind fmt are skipped until "data"; the walk never leaves the image, and a data
    // chunk must hold every byte it claims.
    std::uint64_t pos = wav_format::NextChunk(12, static_cast<std::uint32_t>(fmtSize));
    // The walk stops when no full 8-byte chunk header remains.
    while (pos + 8 <= size) {
        const std::uint32_t chunkSize = wav_bytes::Le32(image + pos + 4);
        if (std::memcmp(image + pos, "data", 4) == 0) {
            if (!wav_format::DataChunkFits(pos + 8, chunkSize, size, &reason)) return false;
            layout.dataOffset = static_cast<std::size_t>(pos + 8);
            layout.dataSize = chunkSize;
            *out = layout;
            return true;
        }
        pos = wav_format::NextChunk(pos, chunkSize);
    }
    reason = "has no data chunk";
    return false;
}

SoundFX::~SoundFX() { destroy(); }

void SoundFX::destroy() {
    if (m_ownsData) std::free(const_cast<std::uint8_t*>(m_data));
    m_data = nullptr;
    m_ownsData = false;
    m_length = 0;
}

bool SoundFX::load(const void* image, std::size_t size, std::string* why) {
    // Any earlier data is dropped first, so a failed load leaves an empty effect.
    destroy();
    TWavLayout layout;
    if (!ParseWavLayout(static_cast<const std::uint8_t*>(image), size, &layout, why)) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    const std::uint8_t* samples = bytes + layout.dataOffset;
    std::size_t dataSize = layout.dataSize;

    m_rate = layout.rate;
    if (layout.adpcm) {
        if (init_MSADPCM(bytes + layout.fmtOffset, layout.fmtSize) != 0 ||
            decode_MSADPCM(&samples, &dataSize, false) != 0) {
            if (why != nullptr) *why = "its MS-ADPCM coefficients or blocks do not decode";
            return false;
        }
        // After decoding, samples and dataSize describe the decoded 16-bit buffer, not the image.
        m_data = samples;
        m_ownsData = true;
        m_8bit = false;
        m_length = static_cast<std::uint32_t>(dataSize / 2);
    } else if (layout.bits == 8) {
        m_length = static_cast<std::uint32_t>(dataSize);
        m_8bit = true;
        // PCM samples are not copied, so the image must outlive the effect.
        m_data = samples;
    } else {
        m_length = static_cast<std::uint32_t>(dataSize / 2);
        m_8bit = false;
        m_data = samples;
    }
    m_channels = layout.channels;
    // Length counts frames. For example, 4000 bytes of 16-bit stereo give 2000 samples, which
    // become 1000 frames.
    if (m_channels == 2) m_length /= 2;
    m_frequency = m_rate;
    return true;
}

// Out of range goes to 64, not to the nearer bound.
void SoundFX::volume(int v) { m_volume = (v > 63 || v < 0) ? 64 : v; }

// Clamped to 0..255, so 300 gives 255 and -5 gives 0.
void SoundFX::pan(int p) { m_pan = p > 254 ? 255 : (p < 0 ? 0 : p); }
