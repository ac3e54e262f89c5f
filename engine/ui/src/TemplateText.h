#pragma once
// Small readings of template and style values shared by the record keys, the template reader and
// the style-table reader. Every number goes through the typed reads of the data-file reader, in
// the range ui/UIConfig.h declares for its key, and a word stands for a number only where its key
// declares it; a value refused keeps its fault (member, line, key and value) in the reader and
// leaves its field as it was. Private to engine/ui.

#include <span>

#include "core/Common.h"
#include "core/CommonString.h"
#include "core/DataFileReader.h"
#include "core/Parser.h"

namespace ui_text {

using Text = CommonStringRS<50>;

inline bool Is(const Text& text, const char* word) { return text.IsEqual(word); }

// A name value: one pair of surrounding double quotes removed.
inline CommonString NameOf(const Text& value) { return CommonString(Parser::ExtractName(value).GetData()); }

// A word a key takes in place of a number, with the number it stands for.
struct TWordNumber {
    const char* word;
    int number;
};

// The alignment words, 0, 1 and 2 in this order: along x and along y.
inline constexpr const char* kAlignXWords[] = {"left", "center", "right"};
inline constexpr const char* kAlignYWords[] = {"top", "center", "bottom"};

// The parts of a list value (split as Parser::GetSubStringsArrayVar splits) into parts[0..found-1]:
// from `least` to `most` of them (most at most 15); false, with the fault kept, for fewer or more.
bool SplitList(CDataFileReader& values, const Text& key, const Text& value, int least, int most, Text* parts,
               int& found);

// A whole number from low to high, or one of `words`: the number (a word's own) into target.
bool ReadNumberOrWord(CDataFileReader& values, const Text& key, const Text& value, const Text& part, int low, int high,
                      std::span<const TWordNumber> words, int& target);

// A whole number from low to high into a field narrower than int (the range fits the field).
template <class TField>
bool ReadField(CDataFileReader& values, const Text& key, const Text& value, const Text& part, int low, int high,
               TField& target) {
    int read = 0;
    if (!values.ReadIntPart(key, value, part, low, high, read)) return false;
    target = static_cast<TField>(read);
    return true;
}

// An alignment word (kAlignXWords, or kAlignYWords when vertical) into align: 0, 1 or 2.
bool ReadAlign(CDataFileReader& values, const Text& key, const Text& value, const Text& part, bool vertical,
               unsigned char& align);

// A fade's delay or length: seconds from 0 to ui_config::kMaxFadeSeconds, 8 fraction bits.
bool ReadSeconds(CDataFileReader& values, const Text& key, const Text& value, const Text& part, FIXED_FLOAT& target);

// A fade switched on (1) or off (0).
bool ReadFadeSwitch(CDataFileReader& values, const Text& key, const Text& value, const Text& part, bool& on);

// Exactly three colour parts, each 0 to 255, into r, g, b; nothing changes unless all three are good.
bool ReadColor(CDataFileReader& values, const Text& key, const Text& value, unsigned char& r, unsigned char& g,
               unsigned char& b);

// An "effect" value: one character is its number (0 to 6), a longer value an effect name
// (WhichEffectName, one pair of quotes removed).
bool ReadEffect(CDataFileReader& values, const Text& key, const Text& value, unsigned char& effect);

}  // namespace ui_text

#include <optional>
#include <vector>

class IFile;
class IFileHost;

namespace ui_text {

// The whole file from its start; empty for a null file or one that cannot be read.
std::vector<char> ReadWholeFile(IFile* file);
// The whole file at path as the game's memory files find it (in the paks); nothing when there is no
// game or the file cannot be opened.
std::optional<std::vector<char>> ReadGameFile(IFileHost* game, const CommonString& path);

}  // namespace ui_text
