/*
 * Finds names given twice while records are read. CTwinCheck counts every name added against an
 * optional bound (none when the bound is 0 or less) and remembers the line of each non-empty name.
 * AddRecord and CRecordKeys turn a twin or an overflow into a refusal from the reader, worded by
 * the Describe functions. Clear, or CRecordKeys::Open, must run between records so that earlier
 * names are not taken for twins.
 */
#include "core/TwinCheck.h"

#include <algorithm>
#include <cstring>

namespace {

// An empty text, or one with a negative length, gives an empty view without touching its data
// pointer.
std::string_view ViewOf(const CommonString& text) {
    return text.Length() > 0 ? std::string_view(text.GetDataConst(), static_cast<std::size_t>(text.Length()))
                             : std::string_view();
}

std::string Twice(std::string_view kind, const char* name) {
    std::string text = "the ";
    text += kind;
    text += ' ';
    // Long enough for any member name a pak holds, so a twin is named as it stands.
    text += CDataFileReader::Shown(name, 300);
    return text + " is given twice, ";
}

}  // namespace

CTwinCheck::CTwinCheck(int most) : m_Most(most) {}

CTwinCheck::EAdd CTwinCheck::Add(std::string_view name, int place) {
    // A twin is a record too: the bound holds however the names repeat.
    if (m_Most > 0 && m_Count >= m_Most) return EAdd::TooMany;
    // The count rises for twins as well: with a bound of 3, the fourth Add answers TooMany even
    // when all four names are alike.
    ++m_Count;
    if (const auto found = m_Places.find(name); found != m_Places.end()) {
        // The map keeps the first holder's place and never overwrites it; the caller reads
        // m_FirstPlace right after a Twin answer.
        m_FirstPlace = found->second;
        return EAdd::Twin;
    }
    // Empty names are counted but never stored, so they can never be twins.
    if (!name.empty()) m_Places.emplace(std::string(name), place);
    return EAdd::New;
}

CTwinCheck::EAdd CTwinCheck::Add(const CommonString& name, int place) { return Add(ViewOf(name), place); }

CTwinCheck::EAdd CTwinCheck::AddRecord(CDataFileReader& reader, const CDataFileReader::TText& key,
                                        const CDataFileReader::TText& value, std::string_view kind,
                                        const CommonString& name, std::string_view records) {
    // The reader's current line is the place, so that DescribeTwin can name both lines.
    const EAdd added = Add(name, reader.Line());
    if (added == EAdd::Twin)
        (void)reader.Refuse(key, value, "%s",
                            DescribeTwin(kind, name.GetDataConst(), m_FirstPlace, reader.Line()).c_str());
    else if (added == EAdd::TooMany)
        (void)reader.Refuse(key, value, "%s", DescribeTooMany(records, m_Most).c_str());
    return added;
}

int CTwinCheck::PlaceOf(std::string_view name) const {
    const auto found = m_Places.find(name);
    // -1 for a name never stored, which includes every empty name.
    return found != m_Places.end() ? found->second : -1;
}

int CTwinCheck::PlaceOf(const CommonString& name) const { return PlaceOf(ViewOf(name)); }

void CTwinCheck::Clear() {
    m_Places.clear();
    m_Count = 0;
    m_FirstPlace = 0;
}

std::string DescribeTwin(std::string_view kind, const char* name, int firstLine, int secondLine) {
    return Twice(kind, name) + "on lines " + std::to_string(firstLine) + " and " + std::to_string(secondLine);
}

std::string DescribeTwinAt(std::string_view kind, const char* name, std::string_view first,
                           std::string_view second) {
    return Twice(kind, name) + "at " + std::string(first) + " and at " + std::string(second);
}

std::string DescribeTooMany(std::string_view records, int most, std::string_view holder) {
    return "more than the " + std::to_string(most) + " " + std::string(records) + " a " + std::string(holder) +
           " may have";
}

// The span is kept, not copied: the key names it points at must outlive this object.
CRecordKeys::CRecordKeys(std::span<const char* const> repeating) : m_Repeating(repeating) {}

void CRecordKeys::Open() { m_Keys.Clear(); }

bool CRecordKeys::Take(CDataFileReader& reader, const CDataFileReader::TText& key,
                       const CDataFileReader::TText& value) {
    // A bare word has no key to give twice.
    if (key.Length() == 0) return true;
    const char* name = key.GetData();
    const bool repeats = std::any_of(m_Repeating.begin(), m_Repeating.end(),
                                     [name](const char* r) { return std::strcmp(r, name) == 0; });
    // Keys listed as repeating skip the check and are never recorded; only a Twin answer is
    // refused, and any other answer lets the key through.
    if (repeats || m_Keys.Add(std::string_view(name), reader.Line()) != CTwinCheck::EAdd::Twin) return true;
    // Refuse's answer becomes Take's, so the reader decides whether reading goes on.
    return reader.Refuse(key, value, "%s",
                         DescribeTwin("key", name, m_Keys.FirstPlace(), reader.Line()).c_str());
}
