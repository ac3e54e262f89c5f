#pragma once
// A record file (the layout of saveresume.dat) written out by hand for tests, from the layout
// alone: the record count, the (data size, block offset) pairs, then per record its id, the
// name's length and letters, and the data, the first block right after the table. 32-bit
// little-endian integers.

#include <cstdint>
#include <string>
#include <vector>

struct THandRecord {
    std::int32_t id;
    std::string name;
    std::string data;  // the record's bytes
};

inline std::vector<std::uint8_t> HandRecordFile(const std::vector<THandRecord>& records) {
    std::vector<std::uint8_t> b;
    auto put = [&b](std::int64_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    };
    put(static_cast<std::int64_t>(records.size()));
    std::int64_t offset = 4 + 8 * static_cast<std::int64_t>(records.size());
    for (const THandRecord& r : records) {
        put(static_cast<std::int64_t>(r.data.size()));
        put(offset);
        offset += 8 + static_cast<std::int64_t>(r.name.size() + r.data.size());
    }
    for (const THandRecord& r : records) {
        put(r.id);
        put(static_cast<std::int64_t>(r.name.size()));
        b.insert(b.end(), r.name.begin(), r.name.end());
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}
