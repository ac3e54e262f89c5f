#pragma once
// A fingerprint of a file's bytes (64-bit FNV-1a): the same bytes give the same value on every
// build and run, and two different saves of a file practically never share one. It tells whether
// the file on the disk is one the game wrote, not whether anyone tampered with it.

#include <cstdint>
#include <span>
#include <string>

[[nodiscard]] std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes);
// As 16 lower-case hexadecimal digits.
[[nodiscard]] std::string FingerprintText(std::uint64_t fingerprint);
