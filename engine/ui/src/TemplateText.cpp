// The typed values of templates and the style table, and the reading of their files.
#include "TemplateText.h"

#include <memory>
#include <string>

#include "core/File.h"
#include "core/FileHost.h"
#include "core/MemFile.h"
#include "ui/UIConfig.h"
#include "ui/UILayout.h"

namespace ui_text {

namespace {

// Bounds the split buffer, which holds one extra slot. SplitList refuses any most above this.
constexpr int kMostParts = 15;

}  // namespace

bool SplitList(CDataFileReader& values, const Text& key, const Text& value, int least, int most, Text* parts,
               int& found) {
    // Reset first, so every refusal, including a refused list size, leaves found at 0.
    found = 0;
    if (most < 1 || most > kMostParts || least > most)
        return values.Refuse(key, value, "a list of %d to %d values cannot be read", least, most);
    // One part more than the most shows a list that runs on.
    Text split[kMostParts + 1];
    // With most 3, a value of four items splits into 4 parts, so found > most catches the overflow
    // instead of silently folding the rest into the last part.
    Parser::GetSubStringsArrayVar(value, most + 1, split, found);
    if (found > most) return values.Refuse(key, value, "more than %d values", most);
    if (found < least) {
        if (least == most)
            return values.Refuse(key, value, "%d value%s where %d are expected", found, found == 1 ? "" : "s", least);
        return values.Refuse(key, value, "%d value%s where %d to %d are expected", found, found == 1 ? "" : "s", least,
                             most);
    }
    // Parts are copied out only after the count passes, so parts stays untouched on refusal.
    for (int i = 0; i < found; ++i) parts[i] = split[i];
    return true;
}

bool ReadNumberOrWord(CDataFileReader& values, const Text& key, const Text& value, const Text& part, int low, int high,
                      std::span<const TWordNumber> words, int& target) {
    // Words are tried first by exact match. With words {"auto", 0}, "auto" gives 0 before any
    // number parsing.
    for (const TWordNumber& word : words) {
        if (!part.IsEqual(word.word)) continue;
        target = word.number;
        return true;
    }
    int read = 0;
    // Anything the parser does not class as NotANumber goes to ReadIntPart, which applies the
    // range and keeps its own fault. Only a non-number gets the word-list message below.
    if (CDataFileReader::ParseWholeNumber(part.GetData(), low, high, read) != CDataFileReader::ENumber::NotANumber)
        return values.ReadIntPart(key, value, part, low, high, target);
    std::string list;
    // Joins the words with ", " for the message, e.g. "auto, none".
    for (std::size_t i = 0; i < words.size(); ++i) list += (i > 0 ? ", " : "") + std::string(words[i].word);
    return values.Refuse(key, value,
                         words.size() == 1 ? "\"%s\" is neither %s nor a whole number from %d to %d"
                                           : "\"%s\" is none of %s, nor a whole number from %d to %d",
                         CDataFileReader::Shown(part.GetData()).c_str(), list.c_str(), low, high);
}

bool ReadAlign(CDataFileReader& values, const Text& key, const Text& value, const Text& part, bool vertical,
               unsigned char& align) {
    int index = 0;
    if (!values.ReadWordPart(key, value, part, vertical ? kAlignYWords : kAlignXWords, index)) return false;
    // The word's index in its table is the stored value: "right" or "bottom" gives 2.
    align = static_cast<unsigned char>(index);
    return true;
}

bool ReadSeconds(CDataFileReader& values, const Text& key, const Text& value, const Text& part, FIXED_FLOAT& target) {
    // The upper bound is in fixed-point units, the seconds limit times kFixedOne.
    return values.ReadFixedPart(key, value, part, 8, 0, ui_config::kMaxFadeSeconds * kFixedOne, target);
}

bool ReadFadeSwitch(CDataFileReader& values, const Text& key, const Text& value, const Text& part, bool& on) {
    int read = 0;
    // The range 0 to 1 refuses 2 or -1, so only 1 switches the fade on.
    if (!values.ReadIntPart(key, value, part, 0, 1, read)) return false;
    on = read == 1;
    return true;
}

bool ReadColor(CDataFileReader& values, const Text& key, const Text& value, unsigned char& r, unsigned char& g,
               unsigned char& b) {
    int rgb[3] = {};
    // Reads into a local array, so a refused part never reaches r, g or b.
    if (!values.ReadInts(key, value, 3, 0, 255, rgb)) return false;
    r = static_cast<unsigned char>(rgb[0]);
    g = static_cast<unsigned char>(rgb[1]);
    b = static_cast<unsigned char>(rgb[2]);
    return true;
}

bool ReadEffect(CDataFileReader& values, const Text& key, const Text& value, unsigned char& effect) {
    // One character is a number; a digit past the table would index the font's effect dispatch.
    if (value.Length() == 1) return ReadField(values, key, value, value, 0, kTextEffectCount - 1, effect);
    int index = 0;
    // A longer value is looked up by position in g_EffectNames after quotes are stripped, so
    // "\"glow\"" gives 3.
    if (!values.ReadWordPart(key, value, Parser::ExtractName(value), g_EffectNames, index)) return false;
    effect = static_cast<unsigned char>(index);
    return true;
}

}  // namespace ui_text

namespace ui_text {

std::vector<char> ReadWholeFile(IFile* file) {
    std::vector<char> bytes;
    // A file that cannot be rewound to its start yields no bytes rather than a partial read from
    // wherever it stood.
    if (file == nullptr || file->Seek(0, FileSeek::Start) == 0) return bytes;
    const int size = file->GetSize();
    if (size <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    const int got = file->ReadData(bytes.data(), size);
    // Trims to what was actually read: a short read keeps fewer bytes, and a failed read leaves
    // the vector empty.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace ui_text

namespace ui_text {

// Returns nothing only when the game host, path or open fails. A file that opens but reads nothing
// gives an empty vector, not nullopt, and the unique_ptr frees the memory file after Close.
std::optional<std::vector<char>> ReadGameFile(IFileHost* game, const CommonString& path) {
    if (game == nullptr || path.Length() == 0) return std::nullopt;
    std::unique_ptr<CMemoryFile> file(game->CreateMemoryFileObject());
    if (!file || !file->Open(game, path.GetData(), FileMode::Read)) return std::nullopt;
    std::vector<char> bytes = ReadWholeFile(file.get());
    file->Close();
    return bytes;
}

}  // namespace ui_text
