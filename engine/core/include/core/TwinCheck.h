// A name given twice where one is meant: two records of one name in a table, one key twice in a
// record, two members of one name in a pak. Every reader that refuses such a twin asks this one
// check, a hash set of the names met with the place each was first given, so a table is checked
// in the time it takes to read it; and words the refusal with DescribeTwin, which names both
// places:
//     Data\addcoins.txt:40: purchase = coins_sack: the purchase coins_sack is given twice, on lines 12 and 40
// The same check bounds a table while it is read: past the records a table may have, Add answers
// TooMany at the first record too many, before the rest are made.
//
// One check per table (or record) being read; any one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/DataFileReader.h"

class CTwinCheck {
public:
    enum class EAdd { New, Twin, TooMany };

    // `most`: the names the table may hold; 0 sets no bound.
    explicit CTwinCheck(int most = 0);

    // Counts a record of the name `name`, given at `place` (a line, an entry), and answers New,
    // keeping the name. Twin when the name was given before: FirstPlace() then tells where. TooMany,
    // counting and keeping nothing, when `most` records are counted already (twins too). An empty
    // name is counted but never a twin: a record without a name is a fault its table tells.
    [[nodiscard]] EAdd Add(std::string_view name, int place);
    [[nodiscard]] EAdd Add(const CommonString& name, int place);
    // Add for the name of a record that opens on the reader's line, refusing in the reader a twin
    // ("the KIND NAME is given twice, on lines A and B") or a record past the bound ("more than
    // the MOST RECORDS a table may have", `records` the plural). Answers what Add answered.
    EAdd AddRecord(CDataFileReader& reader, const CDataFileReader::TText& key, const CDataFileReader::TText& value,
                   std::string_view kind, const CommonString& name, std::string_view records);
    // Where the name of the last Twin answer was first given.
    int FirstPlace() const { return m_FirstPlace; }
    // Where `name` was first given; -1 when it was not (or is empty).
    int PlaceOf(std::string_view name) const;
    int PlaceOf(const CommonString& name) const;
    // The records counted (twins and empty names too).
    int Count() const { return m_Count; }
    int Most() const { return m_Most; }
    // Forgets every name; the bound stays.
    void Clear();

private:
    // Looked up by a view of the name, with no copy.
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, TNameHash, std::equal_to<>> m_Places;
    int m_Most = 0;
    int m_Count = 0;
    int m_FirstPlace = 0;
};

// The one wording of a twin in one member: "the KIND NAME is given twice, on lines FIRST and
// SECOND" (the name as CDataFileReader::Shown shows it).
std::string DescribeTwin(std::string_view kind, const char* name, int firstLine, int secondLine);
// The same where the two places are not two lines of one member ("ui\a.txt:12", "entry 3"):
// "the KIND NAME is given twice, at FIRST and at SECOND".
std::string DescribeTwinAt(std::string_view kind, const char* name, std::string_view first,
                           std::string_view second);
// The wording of a table past its bound: "more than the MOST RECORDS a HOLDER may have", where
// `records` names them in the plural ("purchase records").
std::string DescribeTooMany(std::string_view records, int most, std::string_view holder = "table");

// The keys of one record of a data table. A key given twice would leave one of its two values
// lost without a word, so it is refused naming both lines, except the keys the table declares as
// repeating: each of those adds to a list (the points of a shape, the calls of a bird).
class CRecordKeys {
public:
    // `repeating` must outlive the object (a table's static list).
    explicit CRecordKeys(std::span<const char* const> repeating = {});

    // A record begins: no key is given yet.
    void Open();
    // True when the record has not given `key` yet, the key repeats or it is empty (a bare word).
    // Otherwise false, with
    // the reader's fault "member:line: key = value: the key KEY is given twice, on lines A and B".
    bool Take(CDataFileReader& reader, const CDataFileReader::TText& key, const CDataFileReader::TText& value);

private:
    std::span<const char* const> m_Repeating;
    CTwinCheck m_Keys;
};
