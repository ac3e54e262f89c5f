#include "ZipNameTable.h"

#include <cstring>
#include <new>

#include "core/ZipFile.h"

namespace {

bool SameName(const MyMapPair& p, const char* name, int length, unsigned int hash) {
    return p.hash == hash && p.length == length && std::memcmp(p.name, name, static_cast<std::size_t>(length)) == 0;
}

}  // namespace

std::uint32_t CZipNameTable::Home(unsigned int hash) const {
    // The PJW hash keeps the last characters in its low bits (".png" alike for whole folders), so
    // the slot comes from the top bits of a multiplicative mix instead.
    return static_cast<std::uint32_t>(hash * 0x9E3779B1u) >> m_Shift;
}

TZipTwins CZipNameTable::Build(const MyMapPair* pairs, int count) {
    Clear();
    if (pairs == nullptr || count <= 0) return {};
    int bits = 1;
    while ((std::int64_t{1} << bits) < std::int64_t{2} * count) ++bits;
    const std::size_t size = std::size_t{1} << bits;
    m_Slots.reset(new (std::nothrow) std::uint32_t[size]());
    if (!m_Slots) return {};
    m_Mask = static_cast<std::uint32_t>(size - 1);
    m_Shift = 32 - bits;
    for (int i = 0; i < count; ++i) {
        const MyMapPair& p = pairs[i];
        std::uint32_t slot = Home(p.hash);
        for (; m_Slots[slot] != 0; slot = (slot + 1) & m_Mask) {
            const int position = static_cast<int>(m_Slots[slot]) - 1;
            // A name met twice: the table stops here, for its owner refuses the pairs.
            if (SameName(pairs[position], p.name, p.length, p.hash)) return {position, i};
        }
        m_Slots[slot] = static_cast<std::uint32_t>(i) + 1;
    }
    return {};
}

int CZipNameTable::Find(const MyMapPair* pairs, const char* name, int length, unsigned int hash) const {
    if (!m_Slots) return -1;
    for (std::uint32_t slot = Home(hash); m_Slots[slot] != 0; slot = (slot + 1) & m_Mask) {
        const int position = static_cast<int>(m_Slots[slot]) - 1;
        if (SameName(pairs[position], name, length, hash)) return position;
    }
    return -1;
}

void CZipNameTable::Clear() {
    m_Slots.reset();
    m_Mask = 0;
    m_Shift = 32;
}
