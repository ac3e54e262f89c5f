#pragma once
// A file's bytes as the disk holds them, for tests that check what was written.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Every byte of the file at path; none when it cannot be opened.
inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
