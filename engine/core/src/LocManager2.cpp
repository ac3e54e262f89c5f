#include "core/LocManager2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/DataFileReader.h"
#include "core/FileHost.h"
#include "core/MemFile.h"
#include "core/QuorvanUtils.h"
#include "core/TwinCheck.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Row 1 holds the language ids, row 2 the display names; texts start at row 3.
constexpr int kIdRow = 0;
constexpr int kNameRow = 1;
constexpr int kFirstTextRow = 2;

// A row as a message names it: by its key, or as the language names' row.
std::string RowNamed(int row, const std::string& key) {
    return row == kNameRow ? std::string("the row of the language names") : "the row of " + CDataFileReader::Shown(key.c_str());
}

// The length of the text without leading and trailing spaces and TABs, as the reader keeps it.
std::size_t TrimmedLength(const char* text, std::size_t length) {
    std::size_t first = 0;
    while (first < length && IsBlank(text[first])) ++first;
    while (length > first && IsBlank(text[length - 1])) --length;
    return length - first;
}

// The length of the UTF-8 sequence of two to four bytes starting at text[0], or 0 when none does.
std::size_t Utf8SequenceAt(const unsigned char* text, std::size_t length) {
    const unsigned char lead = text[0];
    const std::size_t size = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                ? 4
                                                                                           : 0;
    if (size == 0 || size > length) return 0;
    for (std::size_t i = 1; i < size; ++i)
        if ((text[i] & 0xC0) != 0x80) return 0;
    return size;
}

// What in a drawn cell the fonts cannot draw as written, or empty. The fonts hold the codes 32 to
// 255 as Windows-1252, one character a byte: a text saved as UTF-8 would show each of its
// characters past ASCII as two to four wrong ones, and a byte Windows-1252 leaves undefined, or a
// control byte, as nothing.
std::string UndrawableIn(const char* text, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (const std::size_t sequence = c >= 0x80 ? Utf8SequenceAt(bytes + i, length - i) : 0; sequence > 0) {
            std::string hex;
            for (std::size_t k = 0; k < sequence; ++k) {
                char byte[4];
                std::snprintf(byte, sizeof byte, "%s%02X", k > 0 ? " " : "", bytes[i + k]);
                hex += byte;
            }
            return "the bytes " + hex + ", one character in UTF-8, which the fonts draw as " +
                   std::to_string(sequence) + " characters: the texts are Windows-1252, a character a byte";
        }
        const bool hole = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        if (hole || (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", c);
            return std::string("the byte ") + byte + ", which no font draws (Windows-1252 has no character for it)";
        }
    }
    return std::string();
}

}  // namespace

bool ParseLocCsv(const char* data, std::size_t size, int escapesFromRow, ICsvSink& sink) {
    std::string cell;
    cell.reserve(1024);
    int row = 0, column = 0;
    bool quoted = false, cellFresh = true, rowStarted = false;
    std::size_t quoteOpened = 0;
    int quotedBreaks = 0;
    std::size_t i = 0;
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '\0') break;
        if (c != '\r') rowStarted = true;
        if (c == '\\' && row >= escapesFromRow) {
            const char next = i + 1 < size ? data[i + 1] : '\0';
            if (next == 'n') {
                cell += "\r\n";
                ++i;
            } else if (next == 't') {
                cell += '\t';
                ++i;
            } else {
                cell += '\\';  // the next character is read normally
            }
            cellFresh = false;
            continue;
        }
        if (quoted) {
            if (c == '"') {
                if (i + 1 < size && data[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                    if (!sink.OnQuotedSection(row, column, quoteOpened, quotedBreaks, true)) return false;
                }
            } else {
                if (c == '\n') ++quotedBreaks;
                cell += c;
            }
            continue;
        }
        if (c == '"' && cellFresh) {
            quoted = true;
            quoteOpened = i;
            quotedBreaks = 0;
            cellFresh = false;
            continue;
        }
        if (c == ',' || c == '\n') {
            if (!sink.OnCell(row, column, cell.data(), cell.size())) return false;
            cell.clear();
            cellFresh = true;
            if (c == ',') {
                ++column;
                continue;
            }
            if (!sink.OnRowEnd(row)) return false;
            ++row;
            column = 0;
            rowStarted = false;
            continue;
        }
        if (c == '\r') continue;
        cell += c;
        cellFresh = false;
    }
    if (quoted && !sink.OnQuotedSection(row, column, quoteOpened, quotedBreaks, false)) return false;
    if (rowStarted) {
        if (!sink.OnCell(row, column, cell.data(), cell.size())) return false;
        if (!sink.OnRowEnd(row)) return false;
    }
    return true;
}

CommonString DescribeLocCsvDamage(const char* data, std::size_t size) {
    struct CShapeSink : ICsvSink {
        int languages = 0;
        // The row being read: its key (cell 0), and the first quoted cell that runs too far.
        std::string key;
        std::string openKey;
        std::size_t openedAt = 0;
        int breaks = 0;
        bool runaway = false, unclosed = false, keyCell = false;
        bool endsWithBreak = false;
        // The line each row starts on (quoted line breaks count), the first line of each key and
        // the first key found twice with its two lines.
        int rowLine = 1, rowBreaks = 0;
        CTwinCheck keyLines{kLocMaxTextRows};
        std::string twinKey;
        int twinFirst = 0, twinSecond = 0;
        int tooManyLine = 0;  // the line of the first row past the bound, which ends the reading
        // The first drawn cell that holds what the fonts cannot draw as written, and its row.
        std::string undrawable, undrawableKey;
        int undrawableRow = -1, undrawableLine = 0;
        // The first drawn cell longer than any screen shows, its row and its length.
        std::string longKey;
        int longRow = -1, longLine = 0;
        std::size_t longLength = 0;
        // The cells of the row being read, and the first row with fewer than a cell per language.
        int cells = 0;
        int shortRow = -1, shortLine = 0, shortCells = 0;
        std::string shortKey;
        // The language ids of row 1, and the first given twice with its two columns (counted from 1).
        CTwinCheck languageIds;
        std::string twinLanguage;
        int twinLanguageFirst = 0, twinLanguageSecond = 0;
        bool OnCell(int row, int column, const char* text, std::size_t length) override {
            cells = column + 1;
            if (row == kIdRow && column >= 1 && CropStartEndSpaces(text, static_cast<int>(length)).Length() > 0) {
                ++languages;
                // A language's texts are read from the column of its id as written, the last such
                // column: the texts of an earlier one would never show.
                const std::string_view id(text, length);
                if (languageIds.Add(id, column + 1) == CTwinCheck::EAdd::Twin && twinLanguage.empty()) {
                    twinLanguage = id;
                    twinLanguageFirst = languageIds.FirstPlace();
                    twinLanguageSecond = column + 1;
                }
            }
            if (column == 0) {
                const CommonString cropped = CropStartEndSpaces(text, static_cast<int>(length));
                key = cropped.Length() > 0 ? cropped.GetDataConst() : "";
                const CTwinCheck::EAdd added =
                    row >= kFirstTextRow ? keyLines.Add(key, rowLine) : CTwinCheck::EAdd::New;
                if (added == CTwinCheck::EAdd::TooMany) {
                    tooManyLine = rowLine;
                    return false;
                }
                if (added == CTwinCheck::EAdd::Twin && twinKey.empty()) {
                    twinKey = key;
                    twinFirst = keyLines.FirstPlace();
                    twinSecond = rowLine;
                }
            } else if (row == kNameRow || (row > kNameRow && !key.empty())) {
                if (undrawableRow < 0) {
                    undrawable = UndrawableIn(text, length);
                    if (!undrawable.empty()) {
                        undrawableRow = row;
                        undrawableLine = rowLine;
                        undrawableKey = key;
                    }
                }
                const std::size_t drawn = TrimmedLength(text, length);
                if (longRow < 0 && drawn > kLocMaxTextLength) {
                    longRow = row;
                    longLine = rowLine;
                    longKey = key;
                    longLength = drawn;
                }
            }
            return true;
        }
        bool OnRowEnd(int row) override {
            // A row without a key is skipped by the reader: only the names' row and the texts count.
            if ((row == kNameRow || (row > kNameRow && !key.empty())) && shortRow < 0 && cells < 1 + languages) {
                shortRow = row;
                shortLine = rowLine;
                shortCells = cells;
                shortKey = key;
            }
            cells = 0;
            key.clear();
            rowLine += 1 + rowBreaks;
            rowBreaks = 0;
            return true;
        }
        bool OnQuotedSection(int, int column, std::size_t opened, int lineBreaks, bool closed) override {
            rowBreaks += lineBreaks;
            // A quote still open at the end of a file that ends without its line break, a few
            // lines from where it opened, is a file cut inside a text: told as a cut.
            const bool cutInside = !closed && !endsWithBreak && lineBreaks <= kLocMaxQuotedLineBreaks;
            if (runaway || cutInside || (closed && lineBreaks <= kLocMaxQuotedLineBreaks)) return true;
            runaway = true;
            unclosed = !closed;
            openedAt = opened;
            breaks = lineBreaks;
            // The key of the row it opened in is read unless the quote opened the key cell itself.
            openKey = column == 0 ? std::string() : key;
            keyCell = column == 0;
            return true;
        }
    } sink;
    // The reader stops at a zero byte: the data ends there.
    const void* zero = data != nullptr ? std::memchr(data, '\0', size) : nullptr;
    if (zero != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(zero) - data);
    const std::string_view bytes(data, size);
    sink.endsWithBreak = bytes.ends_with('\n');
    ParseLocCsv(data, size, kFirstTextRow, sink);
    if (sink.languages < 1)
        return CommonString("no language id in its first row: the file is empty or not a text table");
    // Told before what the rows after it would tell: the reading stopped at it.
    if (sink.tooManyLine > 0)
        return CommonString(("line " + std::to_string(sink.tooManyLine) + ": " +
                             DescribeTooMany("text rows", kLocMaxTextRows))
                                .c_str());
    if (sink.runaway) {
        // The line a maintainer finds it on: quoted line breaks count as lines there.
        const auto line = 1 + std::count(data, data + sink.openedAt, '\n');
        std::string what = "the quoted cell opened on line " + std::to_string(line) +
                           (sink.keyCell            ? std::string(" (a key cell) ")
                            : sink.openKey.empty() ? std::string(" (in a row without a key) ")
                                                   : " (in the row of " + sink.openKey + ") ");
        what += sink.unclosed ? "is never closed: it runs to the end of the file and swallows every row after it"
                              : "runs over " + std::to_string(sink.breaks) + " line breaks before its closing quote, "
                                "more than the " + std::to_string(kLocMaxQuotedLineBreaks) +
                                    " a text may hold: it swallows the rows after it";
        return CommonString(what.c_str());
    }
    if (!bytes.empty() && !bytes.ends_with('\n'))
        return CommonString("its last row ends without a line break: the file is cut short");
    if (!sink.twinLanguage.empty()) {
        return CommonString(("line 1: " + DescribeTwinAt("language", sink.twinLanguage.c_str(),
                                                         "column " + std::to_string(sink.twinLanguageFirst),
                                                         "column " + std::to_string(sink.twinLanguageSecond)))
                                .c_str());
    }
    // A language without its text in a row would show that caption empty in that language.
    if (sink.shortRow >= 0) {
        const std::string row = RowNamed(sink.shortRow, sink.shortKey);
        const std::string what = row + " (line " + std::to_string(sink.shortLine) + ") has texts for " +
                                 std::to_string(sink.shortCells > 0 ? sink.shortCells - 1 : 0) + " of the table's " +
                                 std::to_string(sink.languages) + " languages";
        return CommonString(what.c_str());
    }
    if (!sink.twinKey.empty()) {
        return CommonString(DescribeTwin("key", sink.twinKey.c_str(), sink.twinFirst, sink.twinSecond).c_str());
    }
    if (sink.longRow >= 0) {
        const std::string row = RowNamed(sink.longRow, sink.longKey);
        return CommonString((row + " (line " + std::to_string(sink.longLine) + ") holds a text of " +
                             std::to_string(sink.longLength) + " characters, more than the " +
                             std::to_string(kLocMaxTextLength) + " a screen can show")
                                .c_str());
    }
    if (sink.undrawableRow >= 0) {
        const std::string row = RowNamed(sink.undrawableRow, sink.undrawableKey);
        return CommonString((row + " (line " + std::to_string(sink.undrawableLine) + ") holds " + sink.undrawable)
                                .c_str());
    }
    return CommonString();
}

CommonString CropStartEndSpaces(const char* text, int length) {
    if (text == nullptr || length <= 0) return CommonString();
    int first = 0, last = length;
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    if (first == last) return CommonString();
    std::string trimmed(text + first, static_cast<std::size_t>(last - first));
    return CommonString(trimmed.c_str());
}

CommonString CropStartEndSpaces(const CommonString& text) {
    return CropStartEndSpaces(text.GetDataConst(), text.Length());
}

CommonStringRS<50> CropStartEndSpaces(const CommonStringRS<50>& text) {
    const CommonString cropped = CropStartEndSpaces(text.GetData(), text.Length());
    return CommonStringRS<50>(cropped.GetDataConst());
}

CLocManager2::CLocManager2(IFileHost* game) : m_pGame(game) {}

CLocManager2::~CLocManager2() = default;

int CLocManager2::Init(CommonString csvPath, int growBy) {
    strings.growBy = growBy;
    if (m_pGame == nullptr) return 0;
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (file == nullptr) return 0;
    int result = 0;
    damage = CommonString();
    if (file->Open(m_pGame, csvPath.GetDataConst(), FileMode::Read)) {
        result = ReadLanguageIDs(file);
        if (result && file->GetBuffer() != nullptr)
            damage = DescribeLocCsvDamage(static_cast<const char*>(file->GetBuffer()),
                                          static_cast<std::size_t>(file->GetSize()));
    }
    file->Close();
    delete file;
    if (result) {
        path = csvPath;
        initialised = true;
    }
    return result;
}

int CLocManager2::InitWithDefuaultLanguage(int growBy) {
    strings.growBy = growBy;
    auto* id = new (std::nothrow) CommonString("enUS");
    auto* name = new (std::nothrow) CommonString("English");
    if (id == nullptr || name == nullptr || !languageIds.Add(id)) {
        delete id;
        delete name;
        return 0;
    }
    if (!displayNames.Add(name)) {
        delete name;
        return 0;
    }
    return 1;
}

int CLocManager2::ReadLanguageIDs(IMemFile* file) {
    if (file == nullptr || file->GetBuffer() == nullptr) return 0;
    languageIds.RemoveAll();
    displayNames.RemoveAll();

    struct CHeaderSink : ICsvSink {
        CLocManager2* self;
        bool noMemory = false;
        bool OnCell(int row, int column, const char* text, std::size_t length) override {
            if (column == 0 || row > kNameRow) return true;
            auto* cell = new (std::nothrow) CommonString(std::string(text, length).c_str());
            auto& list = row == kIdRow ? self->languageIds : self->displayNames;
            if (cell == nullptr || !list.Add(cell)) {
                delete cell;
                noMemory = true;
                return false;
            }
            return true;
        }
        // The two header rows are all that is needed.
        bool OnRowEnd(int row) override { return row < kNameRow; }
    } sink;
    sink.self = this;
    // The header rows are taken as they stand: no escapes.
    ParseLocCsv(static_cast<const char*>(file->GetBuffer()), static_cast<std::size_t>(file->GetSize()), kFirstTextRow,
                sink);
    return sink.noMemory ? 0 : 1;
}

void CLocManager2::SetCurrentLanguage(int index) {
    if (!initialised || index < 0 || index >= languageIds.count) return;
    const CommonString* id = languageIds.data[index];
    if (id == nullptr || id->Length() == 0) return;
    if (ReadCSVFile(path, id->GetDataConst())) currentLanguage = index;
}

int CLocManager2::ReadCSVFile(CommonString csvPath, const char* id) {
    FlushStringsData();
    if (m_pGame == nullptr) return 0;
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (file == nullptr) return 0;
    int result = 0;
    if (file->Open(m_pGame, csvPath.GetDataConst(), FileMode::Read)) result = ReadCSVFile(file, id);
    file->Close();
    delete file;
    return result;
}

int CLocManager2::ReadCSVFile(IMemFile* file, const char* id) {
    FlushStringsData();
    if (file == nullptr || file->GetBuffer() == nullptr) return 0;

    struct CTextSink : ICsvSink {
        CLocManager2* self;
        const char* id;
        int textColumn = -1;
        CommonString key, text;
        bool noMemory = false;
        bool OnCell(int row, int column, const char* cell, std::size_t length) override {
            if (row == kIdRow) {
                // A later equal header cell wins.
                if (column >= 1 && id != nullptr && std::string(cell, length) == id) textColumn = column;
                return true;
            }
            if (row < kFirstTextRow) return true;
            if (column == 0)
                key = CropStartEndSpaces(cell, static_cast<int>(length));
            else if (column == textColumn)
                text = CropStartEndSpaces(cell, static_cast<int>(length));
            return true;
        }
        bool OnRowEnd(int row) override {
            if (row >= kFirstTextRow && key.Length() > 0) {
                auto* entry = new (std::nothrow) LocEntry();
                if (entry == nullptr) {
                    noMemory = true;
                    return false;
                }
                entry->key = key;
                entry->text = text;
                if (!self->strings.Add(entry)) {
                    delete entry;
                    noMemory = true;
                    return false;
                }
            }
            key = CommonString();
            text = CommonString();
            return true;
        }
    } sink;
    sink.self = this;
    sink.id = id;
    ParseLocCsv(static_cast<const char*>(file->GetBuffer()), static_cast<std::size_t>(file->GetSize()), kFirstTextRow,
                sink);
    if (sink.noMemory) {
        FlushStringsData();
        return 0;
    }
    ProcessHashIDs();
    return 1;
}

void CLocManager2::FlushStringsData() {
    const int step = strings.growBy;
    strings.RemoveAll();
    strings.growBy = step;
}

void CLocManager2::ProcessHashIDs() {
    for (int i = 0; i < strings.count; ++i) {
        LocEntry* e = strings.data[i];
        e->hash = e->key.Length() > 0 ? GetHashCode(e->key.GetDataConst()) : 0;
    }
}

int CLocManager2::FindEntry(const char* key) const {
    if (key == nullptr) return -1;
    const unsigned int hash = GetHashCode(key);
    if (hash == 0) return -1;
    // From the end: a key that stands in two rows gives its later row.
    for (int i = strings.count - 1; i >= 0; --i)
        if (strings.data[i]->hash == hash && strings.data[i]->key.IsEqual(key)) return i;
    for (int i = strings.count - 1; i >= 0; --i)
        if (strings.data[i]->key.IsEqual(key)) return i;
    return -1;
}

CommonString CLocManager2::LoadString(const char* key) {
    const int i = FindEntry(key);
    return i < 0 ? CommonString() : strings.data[i]->text;
}

CommonString CLocManager2::LoadString(const char* key, int offset) {
    const int i = FindEntry(key);
    if (i < 0) return CommonString();
    const long long target = static_cast<long long>(i) + offset;
    if (target < 0 || target >= strings.count) return CommonString();
    return strings.data[target]->text;
}

CommonString CLocManager2::GetLangID(int index) {
    if (index < 0 || index >= languageIds.count || languageIds.data[index] == nullptr) return CommonString();
    return *languageIds.data[index];
}

CommonString CLocManager2::GetLangDisplayName(int index) {
    if (index < 0 || index >= displayNames.count || displayNames.data[index] == nullptr) return CommonString();
    return *displayNames.data[index];
}
