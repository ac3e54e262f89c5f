// Private to engine/core: the hash table the pak reader builds over its name index at open, so a
// look-up by name costs a few probes instead of a scan of every entry.
#pragma once

#include <cstdint>
#include <memory>

struct MyMapPair;

// Two pairs of one name, by their positions in the pairs; none found when every name is unique.
struct TZipTwins {
    int first = -1;
    int second = -1;
    bool Found() const { return first >= 0; }
};

class CZipNameTable {
public:
    // Indexes pairs[0 .. count) by their stored hashes. Two pairs of one name stop the building
    // there and are returned (a pak holding them is refused, so the table is not used); an empty
    // table when memory runs out (IsBuilt tells).
    TZipTwins Build(const MyMapPair* pairs, int count);
    // The position in pairs of the first pair named exactly name[0 .. length) (hash from
    // CBBZipFileReader::CalculateHashCodeLen), or -1.
    int Find(const MyMapPair* pairs, const char* name, int length, unsigned int hash) const;
    bool IsBuilt() const { return m_Slots != nullptr; }
    void Clear();

private:
    std::uint32_t Home(unsigned int hash) const;

    // Slot value: position in pairs plus one; 0 is an empty slot. Open addressing, linear probes,
    // a power-of-two size at least twice the pair count.
    std::unique_ptr<std::uint32_t[]> m_Slots;
    std::uint32_t m_Mask = 0;
    int m_Shift = 32;
};
