/*
 * Hashes bytes with 64-bit FNV-1a, xoring each byte in and then multiplying by the FNV prime, and
 * writes a hash as 16 lowercase, zero-padded hex digits.
 */
#include "core/Fingerprint.h"

#include <cstdio>

std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string FingerprintText(std::uint64_t fingerprint) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}
