/*
 * Checks the end of an Ogg file before it is decoded. FileEndsStream reads at most the last
 * kLongestPage bytes and passes them to TailEndsStream, which walks back from the end to the last
 * page header whose page fills the buffer exactly. It then checks that page's CRC with PageCrc and
 * its end-of-stream flag. Each failure writes a reason only when the caller passes a string for
 * it.
 */
#include "OggEnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/File.h"

namespace ogg_end {
namespace {

// The fixed page header: capture pattern, version (byte 4), flags (byte 5), CRC (bytes 22..25) and
// segment count (byte 26), followed by the lacing values.
constexpr std::size_t kHeaderBytes = 27;
constexpr std::uint8_t kEndOfStream = 0x04;

}  // namespace

// MSB-first CRC computed bit by bit, with no table and no final XOR.
std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes 22..25 hold the CRC itself, counted as zero.
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

bool TailEndsStream(const std::uint8_t* tail, std::size_t size, std::string* why) {
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    // From the end back: the first page header whose page ends exactly at the end of the file.
    bool pageSeen = false;
    // The loop starts at the last offset where a whole header fits. For size 100 the first `at` is
    // 73. A buffer under 27 bytes runs no loop and ends as "no Ogg page".
    for (std::size_t at = size >= kHeaderBytes ? size - kHeaderBytes + 1 : 0; at-- > 0;) {
        const std::uint8_t* p = tail + at;
        // A non-zero version byte means this "OggS" is not taken as a header.
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
        const std::size_t segments = p[26];
        // A candidate whose page runs past the end is skipped rather than refused, because the
        // match may lie inside audio data. pageSeen chooses the final reason.
        if (size - at < kHeaderBytes + segments) {
            pageSeen = true;
            continue;
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += p[kHeaderBytes + i];
        const std::size_t length = kHeaderBytes + segments + body;
        if (length > size - at) {
            pageSeen = true;
            continue;
        }
        // For example, a 4000-byte page with 4100 bytes after its start leaves 100 bytes reported
        // as an unfinished page.
        if (length < size - at) {
            // A whole page with bytes behind it that make no page: the last page was cut.
            reason = "its last Ogg page is cut short (" + std::to_string(size - at - length) +
                     " bytes of an unfinished page end the file): the file is cut short";
            return false;
        }
        // The stored CRC is little-endian.
        const std::uint32_t stored = static_cast<std::uint32_t>(p[22]) | (static_cast<std::uint32_t>(p[23]) << 8) |
                                     (static_cast<std::uint32_t>(p[24]) << 16) |
                                     (static_cast<std::uint32_t>(p[25]) << 24);
        if (PageCrc(p, length) != stored) {
            reason = "its last Ogg page is damaged (CRC mismatch)";
            return false;
        }
        if ((p[5] & kEndOfStream) == 0) {
            reason = "its last Ogg page does not end the stream: the file is cut short";
            return false;
        }
        return true;
    }
    reason = pageSeen ? "its last Ogg page is cut short: the file is cut short" : "ends in no Ogg page";
    return false;
}

bool FileEndsStream(IFile* file, std::string* why) {
    const int size = file != nullptr ? file->GetSize() : 0;
    // The window is the whole file when it is shorter than the longest page.
    const std::size_t window = size > 0 ? std::min<std::size_t>(static_cast<std::size_t>(size), kLongestPage) : 0;
    std::vector<std::uint8_t> tail(window);
    const bool read = window > 0 && file->Seek(size - static_cast<int>(window), FileSeek::Start) &&
                      file->ReadData(tail.data(), static_cast<int>(window)) == static_cast<int>(window);
    // The rewind happens even when the read failed, so the decoder always opens from the start.
    if (file != nullptr) (void)file->Seek(0, FileSeek::Start);
    if (!read) {
        if (why != nullptr) *why = size > 0 ? "cannot be read" : "is empty";
        return false;
    }
    return TailEndsStream(tail.data(), window, why);
}

}  // namespace ogg_end
