#pragma once
// news.fed written field by field from its layout, for the suites that need a cache on disk:
// little-endian int32s, strings as an int32 length and the bytes.

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

// Today's local date from the C library, as year, month, day.
inline void Today(int* date) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date[0] = local.tm_year + 1900;
    date[1] = local.tm_mon + 1;
    date[2] = local.tm_mday;
}

class CCacheBytes {
public:
    CCacheBytes& Int(int v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    CCacheBytes& Str(const std::string& s) {
        Int(static_cast<int>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The cache's head for `items` items, updated today (so nothing is fetched at a start).
    CCacheBytes& HeadOfToday(int items) {
        int today[3];
        Today(today);
        return Int(1).Int(today[0]).Int(today[1]).Int(today[2]).Int(items);
    }
    // One item with one picture.
    CCacheBytes& Item(int id, const std::string& url, int shown, const std::string& local,
                      const std::string& picture = "p.jpg") {
        return Int(id).Int(1).Str(url).Int(1).Int(shown).Str(picture).Str(local).Int(132).Int(16);
    }
    std::vector<unsigned char> bytes;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
