#pragma once
// Localisation: every text the player reads comes from one CSV table (Lang\texts.csv), one row
// per text key and one column per language. Row 1 holds the language ids, row 2 their display
// names; the manager keeps only the current language's texts and answers LoadString(key).
//
// CSV rules: cells split at ',' and rows end at LF, outside quotes; CR outside quotes is
// ignored. A '"' opening a cell starts a quoted section in which ',', LF and CR are text, "" is
// one '"', and a lone '"' ends the section. In text rows \n becomes CR LF, \t a TAB, and any
// other backslash stays. Keys and texts are trimmed of spaces and TABs; header cells are not.
// Main thread only.

#include <cstddef>

#include "core/CommonString.h"
#include "core/QuorvanArray.h"

class IFileHost;
class IMemFile;

// One text of the current language.
struct LocEntry {
    CommonString key;
    CommonString text;
    unsigned int hash = 0;  // GetHashCode of the key; 0 for an empty key
};

class CLocManager2 {
public:
    explicit CLocManager2(IFileHost* game);
    CLocManager2(const CLocManager2&) = delete;
    CLocManager2& operator=(const CLocManager2&) = delete;
    virtual ~CLocManager2();

    // Sets the text table's growth step, reads the language ids and names of the CSV at `path`
    // (a memory file of the game) and remembers the path: 1, or 0 when it cannot be read.
    int Init(CommonString path, int growBy);
    // The single language "enUS" ("English") without a file: 1, or 0 when memory fails.
    int InitWithDefuaultLanguage(int growBy);
    // Rows 1 and 2 of the file's buffer into the id and name lists; 0 without a buffer.
    int ReadLanguageIDs(IMemFile* file);
    // After a successful Init, loads the texts of language `index`; on success it becomes the
    // current language. An index outside the list or an empty id does nothing.
    void SetCurrentLanguage(int index);
    // Empties the table, then loads the texts of column `id` from the file at `path`: 1 or 0.
    int ReadCSVFile(CommonString path, const char* id);
    // Loads the texts of the column whose row-1 cell equals `id` (every text empty when none
    // does): 1, or 0 without a buffer.
    int ReadCSVFile(IMemFile* file, const char* id);
    void FlushStringsData();
    void ProcessHashIDs();
    // The text of the last row with this key, or an empty string.
    CommonString LoadString(const char* key);
    // The text `offset` rows after (before, when negative) the key's row, or an empty string.
    CommonString LoadString(const char* key, int offset);
    // Empty for an index outside the list.
    CommonString GetLangID(int index);
    CommonString GetLangDisplayName(int index);

    // What the last successful Init found wrong with the whole table, or empty when nothing: no
    // language in row 1 (an empty or garbled file), a quoted cell that swallows rows, a last row
    // without its line break (a file cut short), a language or a key given twice; see
    // DescribeLocCsvDamage.
    // The table is read all the same; whether to run on it is the caller's choice.
    const CommonString& GetTableDamage() const { return damage; }

    int GetLanguageCount() const { return languageIds.count; }
    int GetCurrentLanguage() const { return currentLanguage; }
    int GetStringCount() const { return strings.count; }

private:
    // Index of the entry with `key`, scanning from the last; -1 when absent.
    int FindEntry(const char* key) const;

    IFileHost* m_pGame;
    CommonString path;
    bool initialised = false;
    CommonString damage;
    CQuorvanObjPtrArray<CommonString*> languageIds;
    CQuorvanObjPtrArray<CommonString*> displayNames;
    int currentLanguage = -1;
    CQuorvanObjPtrArray<LocEntry*> strings;
};

// The most line breaks a quoted cell may hold. A text of more lines than a screen shows is no
// text: it is a quote left open that swallows the rows after it, up to the next quote.
inline constexpr int kLocMaxQuotedLineBreaks = 8;

// The most rows of texts a table may hold, keyless rows too: the game's holds some 200. Past them
// the file is not the table it claims to be, and its check stops reading at the first too many.
inline constexpr int kLocMaxTextRows = 10000;

// The longest text a row may give, in characters (bytes: the fonts draw a character a byte, and
// a line break counts as its two). No screen shows more: the largest text box is a whole logical
// screen, at most 480 pixels wide and 800 high (ui_config::kMaxScreenSide), and the smallest font
// (FontVerySmall, sans_b10) draws its narrowest glyphs 3 pixels apart in lines 15 pixels high, so
// 480 / 3 = 160 characters a line in 800 / 15 = 53 lines. The game's longest text holds 81.
// A longer text is no caption: every frame that draws it pays for all of it, seen or not.
inline constexpr int kLocWidestScreenPx = 480;
inline constexpr int kLocTallestScreenPx = 800;
inline constexpr int kLocNarrowestGlyphPx = 3;
inline constexpr int kLocShortestLinePx = 15;
inline constexpr std::size_t kLocMaxTextLength =
    (kLocWidestScreenPx / kLocNarrowestGlyphPx) * (kLocTallestScreenPx / kLocShortestLinePx);

// What makes the bytes of a text table no whole table (see GetTableDamage), or empty: no language
// in row 1, more than kLocMaxTextRows rows of texts (named by the line of the first too many), a
// quoted cell never closed or holding more than kLocMaxQuotedLineBreaks line breaks
// (named by the line it opened on and the key of its row), a last row without its line break, a
// language id given twice in row 1, as written (named with both columns: a language's texts come
// from the last column of its id, so the earlier would never show), a key with two rows (named with both lines: a look-up would
// find one of them only), a drawn cell
// longer than kLocMaxTextLength once trimmed (named by its row and line), a drawn cell
// (a language's name or a text) holding what the fonts cannot draw as written: they draw the codes
// 32 to 255 as Windows-1252, one character a byte, so a character in UTF-8, a control byte or a
// byte Windows-1252 leaves undefined is refused with its row and line.
CommonString DescribeLocCsvDamage(const char* data, std::size_t size);

// The text without leading and trailing spaces and TABs; only blanks gives an empty string.
CommonString CropStartEndSpaces(const char* text, int length);
CommonString CropStartEndSpaces(const CommonString& text);
CommonStringRS<50> CropStartEndSpaces(const CommonStringRS<50>& text);

// The CSV reader shared by the manager, its tests and the fuzz target: calls onCell(row, column,
// text, length) at the end of each cell and onRowEnd(row) at the end of each row (the last row
// too when it has no line end). Escapes apply from row `escapesFromRow` (0-based) on. Reading
// stops at `size` or at a zero byte.
struct ICsvSink {
    virtual ~ICsvSink() = default;
    virtual bool OnCell(int row, int column, const char* text, std::size_t length) = 0;
    virtual bool OnRowEnd(int row) = 0;
    // A quoted section of the cell at (row, column) whose opening quote is byte `opened` of the
    // data: called at its closing quote with closed true, or at the end of the data while it is
    // still open with closed false; lineBreaks counts the LFs inside it.
    virtual bool OnQuotedSection(int row, int column, std::size_t opened, int lineBreaks, bool closed) {
        (void)row, (void)column, (void)opened, (void)lineBreaks, (void)closed;
        return true;
    }
};
// false when a sink call returned false (out of memory); true otherwise.
bool ParseLocCsv(const char* data, std::size_t size, int escapesFromRow, ICsvSink& sink);
