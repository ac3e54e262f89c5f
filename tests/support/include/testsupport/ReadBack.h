#pragma once
// What the read-back checks share (a record the game's own writer wrote at every frame of play,
// read back by a fresh reader and written again): the long-form switch, the bytes a writer put
// into a memory file, a reader that must take every byte, and a table of the smallest and largest value play wrote into
// each field.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MemFile.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "testsupport/MemoryFiles.h"

namespace readback {

// True when COBBLE_READBACK_LONG=1: many seeds, many more frames.
inline bool LongForm() {
    const char* v = std::getenv("COBBLE_READBACK_LONG");
    return v != nullptr && v[0] == '1';
}

// What write(file) put into a fresh memory file, or nothing when the writer failed.
template <class Write>
std::vector<std::uint8_t> Written(Write write) {
    CMemoryFile out;
    if (out.Create(1 << 16) != 1 || write(static_cast<IFile*>(&out)) != 1) return {};
    const auto* data = static_cast<const std::uint8_t*>(out.GetBuffer());
    return std::vector<std::uint8_t>(data, data + out.GetCurPos());
}

// read(file) over the bytes: true when it succeeded and took every byte.
template <class Read>
bool ReadWhole(const std::vector<std::uint8_t>& bytes, Read read) {
    std::unique_ptr<CMemoryFile> in(MemoryFileOver(bytes));
    return read(static_cast<IFile*>(in.get())) == 1 && in->GetCurPos() == static_cast<int>(bytes.size());
}

// The bytes of a global.opt holding the default player data and one player of that name, whom
// shape then shapes: the writer stores every value as it stands, one past its table too. Empty
// when the player could not be added or written.
inline std::vector<std::uint8_t> PlayerDataBytes(const char* name, const std::function<void(TUserProfile&)>& shape) {
    CApplicationData data;
    data.SetDefaultApplicationData();
    const int i = data.AddUserProfile();
    if (i < 0) return {};
    data.SetUserName(i, CommonString(name));
    shape(*data.m_Profiles.data[i]);
    return Written([&](IFile* f) { return data.Serialize(f, true); });
}

// The smallest and largest value play wrote into each field, by the field's name.
class CExtremes {
public:
    void Note(const std::string& field, long long v) {
        auto [it, added] = m_Seen.try_emplace(field, v, v);
        if (added) return;
        it->second.first = std::min(it->second.first, v);
        it->second.second = std::max(it->second.second, v);
    }
    void Print(const char* title) const {
        std::printf("%s\n", title);
        for (const auto& [field, range] : m_Seen)
            std::printf("  %-44s %14lld .. %lld\n", field.c_str(), range.first, range.second);
    }
    bool Saw(const std::string& field) const { return m_Seen.count(field) != 0; }
    long long Min(const std::string& field) const { return m_Seen.at(field).first; }
    long long Max(const std::string& field) const { return m_Seen.at(field).second; }

private:
    std::map<std::string, std::pair<long long, long long>> m_Seen;
};

}  // namespace readback
