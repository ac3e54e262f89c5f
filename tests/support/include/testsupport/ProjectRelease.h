#pragma once
// The project's version and release date as the top CMakeLists.txt of the source tree writes
// them, read from that file itself (COBBLE_SOURCE_DIR), for tests that hold what the build made
// from them (the credits, the package's files) to the source.

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

struct TProjectRelease {
    std::string version;  // "1.0.0"; empty when the file does not say it
    std::string date;     // "YYYY-MM-DD"; empty when the file does not say it
    std::string Year() const { return date.substr(0, 4); }
};

inline TProjectRelease ReadProjectRelease() {
    std::ifstream in(COBBLE_SOURCE_DIR "/CMakeLists.txt");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TProjectRelease release;
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(\nproject\(\w+ VERSION ([0-9.]+))"))) release.version = match[1];
    if (std::regex_search(text, match, std::regex(R"(\nset\(COBBLE_RELEASE_DATE ([0-9]{4}-[0-9]{2}-[0-9]{2})\))")))
        release.date = match[1];
    return release;
}
