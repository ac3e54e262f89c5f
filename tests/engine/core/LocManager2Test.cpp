/*
 * Tests how CLocManager2 reads a text table in CSV. Row 1 holds the language ids and row 2 their
 * display names. Each later row maps a key to one text per language column, following rules for
 * quotes, escapes, trimming and repeated keys. The fixture loads kCsv into a memory file before
 * each test, and a test calls ReadLanguageIDs or ReadCSVFile before it queries texts. The pak
 * tests write the table as a member of a pak in a scratch directory and set it as
 * game.m_Paks.m_pCommonPak, where Init finds it by member name. The last tests cover the damage
 * notes and CropStartEndSpaces.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PakFixtures.h"
#include "core/LocManager2.h"
#include "core/MemFile.h"

using namespace paktest;

namespace {

// Row 1: ids (the third with a blank before it); row 2: display names; then texts. Rows end in
// CR LF or LF, the last one without a line end. "\\n" here is a backslash and an n in the file.
const std::string kCsv =
    "Key,enUS,deDE, frFR\r\n"
    ",English,Deutsch,Francais\r\n"
    "ID_Hello,Hello,Hallo,Bonjour\r\n"
    "ID_Quoted,\"a, b\",\"x \"\"y\"\" z\",q\n"
    "ID_Escape,line1\\nline2,tab\\there,back\\xslash\n"
    "  ID_Trim  ,  padded text  ,\t,\n"
    "ID_Dup,first,erst\n"
    ",orphan text,waise\n"
    "ID_Short\n"
    "ID_Multi,\"two\nlines,\\tend \",\"ab\"cd\n"
    "ID_Plain,say \"hi\",\n"
    "ID_Dup,second,zweit";

// The block is one byte longer than the text, but only text.size() is passed to Attach, so the
// reader sees exactly the given bytes. The block is never freed here. ASSERT_EQ in a void helper
// returns from the helper, not the test, so callers go on after a failed attach.
void LoadInto(CMemoryFile& f, const std::string& text) {
    void* block = std::malloc(text.size() + 1);
    std::memcpy(block, text.data(), text.size());
    ASSERT_EQ(f.Attach(block, static_cast<int>(text.size())), 1);
}

// A null buffer reads as "", so an expected "" covers both an absent text and an empty one.
std::string S(const CommonString& s) { return s.GetDataConst() ? s.GetDataConst() : ""; }

// gtest builds a fresh fixture for each test, so each test starts with a new game, a new manager
// and an unread copy of kCsv.
class LocManager2Test : public ::testing::Test {
protected:
    void SetUp() override { LoadInto(csv, kCsv); }

    // Declared before loc, so it exists when loc is given its address during member
    // initialisation.
    CPakTestGame game;
    CLocManager2 loc{&game};
    CMemoryFile csv;
};

// The first cell of row 1 ("Key") is column 0 and is not counted, which leaves 3 languages. An
// index of -1 or of the language count gives an empty string, not a failure.
TEST_F(LocManager2Test, ReadsTheHeaderRowsAsTheyStand) {
    ASSERT_EQ(loc.ReadLanguageIDs(&csv), 1);
    EXPECT_EQ(loc.GetLanguageCount(), 3);
    EXPECT_EQ(S(loc.GetLangID(0)), "enUS");
    EXPECT_EQ(S(loc.GetLangID(1)), "deDE");
    EXPECT_EQ(S(loc.GetLangID(2)), " frFR") << "header cells are not trimmed";
    EXPECT_EQ(S(loc.GetLangDisplayName(1)), "Deutsch");
    EXPECT_EQ(S(loc.GetLangID(-1)), "");
    EXPECT_EQ(S(loc.GetLangID(3)), "");
    EXPECT_EQ(S(loc.GetLangDisplayName(3)), "");
}

// Both languages are read from the same memory file, one after the other, and each read gives the
// texts of its own column.
TEST_F(LocManager2Test, TextsOfOneColumnFollowTheCsvRules) {
    struct TCase {
        const char* key;
        const char* en;
        const char* de;
        const char* why;
    };
    const TCase cases[] = {
        {"ID_Hello", "Hello", "Hallo", "plain cells"},
        {"ID_Quoted", "a, b", "x \"y\" z", "a quoted comma stays, doubled quotes read as one"},
        {"ID_Escape", "line1\r\nline2", "tab\there", "\\n is CR LF, \\t is TAB"},
        {"ID_Trim", "padded text", "", "keys and texts are trimmed"},
        {"ID_Dup", "second", "zweit", "a key in two rows gives the later row"},
        {"ID_Short", "", "", "a missing column gives an empty text"},
        {"ID_Multi", "two\nlines,\tend", "abcd", "LF inside quotes; text after a closing quote"},
        {"ID_Plain", "say \"hi\"", "", "a quote inside a cell is a character"},
        {"ID_Absent", "", "", "an unknown key"},
        {"", "", "", "the empty key"},
    };
    for (const char* id : {"enUS", "deDE"}) {
        ASSERT_EQ(loc.ReadCSVFile(&csv, id), 1);
        // Nine rows have a key: ID_Hello, ID_Quoted, ID_Escape, ID_Trim, ID_Dup, ID_Short,
        // ID_Multi, ID_Plain and the second ID_Dup. Both ID_Dup rows count, while the ",orphan
        // text" row does not.
        EXPECT_EQ(loc.GetStringCount(), 9) << "every row with a key, the empty-key row left out";
        // For ID_Multi, the quoted cell keeps its LF and the comma. The escape \t becomes a TAB
        // and the trailing blank is trimmed, giving "two\nlines,\tend". The deDE cell "ab"cd joins
        // the text after the closing quote, giving abcd.
        for (const TCase& c : cases)
            EXPECT_EQ(S(loc.LoadString(c.key)), std::strcmp(id, "enUS") == 0 ? c.en : c.de) << id << ": " << c.why;
    }
    // A null key is looked up like an unknown key and gives an empty text.
    EXPECT_EQ(S(loc.LoadString(nullptr)), "");
}

TEST_F(LocManager2Test, BackslashBeforeAnyOtherCharacterStays) {
    // "Key" names column 0, which holds the keys, so choosing it by id gives every key an empty
    // text instead of the keys themselves.
    ASSERT_EQ(loc.ReadCSVFile(&csv, "Key"), 1) << "column 0 is never a text column";
    EXPECT_EQ(S(loc.LoadString("ID_Hello")), "");
    CMemoryFile f;
    // The cell ends in "\x" and then a lone backslash at the line end. Neither is a known escape,
    // so both backslashes stay in the text.
    LoadInto(f, "k,fr\nn,x\nID,back\\xslash\\\n");
    ASSERT_EQ(loc.ReadCSVFile(&f, "fr"), 1);
    EXPECT_EQ(S(loc.LoadString("ID")), "back\\xslash\\");
}

TEST_F(LocManager2Test, AnIdWithoutItsOwnColumnGivesEmptyTexts) {
    // Header cells keep their blanks, so no column is named exactly "frFR". The keys are still
    // read, and each gets an empty text.
    ASSERT_EQ(loc.ReadCSVFile(&csv, "frFR"), 1) << "the header cell ' frFR' does not match";
    EXPECT_EQ(loc.GetStringCount(), 9);
    EXPECT_EQ(S(loc.LoadString("ID_Hello")), "");
}

// An offset steps through the rows in file order from the row the key resolves to. ID_Hello is row
// 0 and +1 reaches ID_Quoted. ID_Dup resolves to its later row, the last one, so +1 runs off the
// end. The orphan row is not in the table, so no offset lands on it.
TEST_F(LocManager2Test, OffsetsWalkTheTableInFileOrder) {
    ASSERT_EQ(loc.ReadCSVFile(&csv, "enUS"), 1);
    EXPECT_EQ(S(loc.LoadString("ID_Hello", 1)), "a, b");
    EXPECT_EQ(S(loc.LoadString("ID_Quoted", -1)), "Hello");
    EXPECT_EQ(S(loc.LoadString("ID_Hello", -1)), "") << "before the first row";
    EXPECT_EQ(S(loc.LoadString("ID_Dup", 1)), "") << "the later ID_Dup is the last row";
    EXPECT_EQ(S(loc.LoadString("ID_Absent", 0)), "");
}

// The language index is only taken once Init has read a table. After that, an index outside 0 ..
// count-1 leaves the current language as it was.
TEST_F(LocManager2Test, LanguagesSwitchThroughTheGamesPaks) {
    CScratchDir dir;
    game.m_Paks.m_pCommonPak = game.OpenPak(dir.Path("common.pak"), {Member("Lang\\texts.csv", ToBytes(kCsv))});
    ASSERT_NE(game.m_Paks.m_pCommonPak, nullptr);

    loc.SetCurrentLanguage(0);
    EXPECT_EQ(loc.GetCurrentLanguage(), -1) << "nothing before Init";
    // When the member named is not in the common pak, Init returns 0. The later Init with the
    // right member still works.
    EXPECT_EQ(loc.Init("Lang\\missing.csv", 200), 0);
    ASSERT_EQ(loc.Init("Lang\\texts.csv", 200), 1);
    loc.SetCurrentLanguage(1);
    EXPECT_EQ(loc.GetCurrentLanguage(), 1);
    EXPECT_EQ(S(loc.LoadString("ID_Hello")), "Hallo");
    loc.SetCurrentLanguage(0);
    EXPECT_EQ(S(loc.LoadString("ID_Hello")), "Hello");
    loc.SetCurrentLanguage(3);
    loc.SetCurrentLanguage(-1);
    EXPECT_EQ(loc.GetCurrentLanguage(), 0) << "indexes outside the list do nothing";

    // The file vanishes: the table empties, the language stays.
    delete game.m_Paks.m_pCommonPak;
    // The old pak is deleted before it is replaced. The new pak has no Lang\texts.csv, so
    // switching to language 1 cannot reread the table. The table empties and the current language
    // stays 0.
    game.m_Paks.m_pCommonPak = game.OpenPak(dir.Path("other.pak"), {Member("x", ToBytes("x"))});
    loc.SetCurrentLanguage(1);
    EXPECT_EQ(loc.GetCurrentLanguage(), 0);
    EXPECT_EQ(S(loc.LoadString("ID_Hello")), "");
}

// What makes a table no whole table: named by Init's damage note, which the game refuses to
// start on; the table is still read as the format says.
TEST_F(LocManager2Test, InitNotesATableThatIsEmptyGarbageOrCutShort) {
    // Damage is reported as text by GetTableDamage, and Init still returns 1 for each case. Line
    // numbers in the notes count every line break in the file, including those inside quoted
    // cells. Key cells and rows without a key are never drawn, so their bytes and lengths are not
    // judged. A text's length is counted after trimming and after escapes are expanded: 8478
    // letters plus "\n" make 8480, which is within the bound, while 8479 plus "\n" make 8481,
    // which is one past it.
    struct TCase {
        std::string text;
        const char* damage;  // "" when whole
        const char* why;
    } const cases[] = {
        {kCsv + "\n", "the row of ID_Dup (line 7) has texts for 2 of the table's 3 languages",
         "the fixture with its last line break: its short rows are damage, though the reader takes them"},
        {",enUS,ruRU\n,English,Russian\nID_A,a,\"\"\nID_B,b\n",
         "the row of ID_B (line 4) has texts for 1 of the table's 2 languages",
         "a second language short: its caption would be empty (an empty text is still given)"},
        {",enUS,ruRU\n,English\nID_A,a,b\n",
         "the row of the language names (line 2) has texts for 1 of the table's 2 languages",
         "a language without its name"},
        {",enUS\n,English\nID_A,a\n\n,\nID_B,b\n", "", "a blank line and a row without a key are skipped"},
        {"\xEF\xBB\xBF,enUS\n,English\nID_A,a\n", "", "a byte-order mark before the table is read as none"},
        {",enUS\n,English\nID_A,a\n", "", "one language"},
        {",enUS\n,English\nID_A,a\n" + std::string(1, '\0') + "junk", "", "a zero byte after the last line break"},
        {"\x89PNG\r\n\x1a\n this is no picture \x89PNG\r\n",
         "no language id in its first row: the file is empty or not a text table", "bytes of another kind of file"},
        {"Key, \t,\n,English\nID_A,a\n", "no language id in its first row: the file is empty or not a text table",
         "only blanks after the key column"},
        {",enUS\n,English\n", "", "the header rows alone: a table without texts yet"},
        {",enUS\n,English\n,orphan\n", "", "a row without a key is skipped, not damage"},
        {",enUS\n,English\nID_A,a\nID_AchStatueCatsDesc0,Buy the Wooden Kittens in Appl",
         "its last row ends without a line break: the file is cut short", "cut inside the last text"},
        {",enUS\n,English\nID_A,\"a\nb", "its last row ends without a line break: the file is cut short",
         "cut inside a quoted text"},
        {",enUS\n,English\nID_A,\"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\"\nID_B,b\n", "",
         "a quoted text of nine lines"},
        {",enUS\n,English\nID_A,\"Phew, that was "
         "close!\nID_B,b\nID_C,c\nID_D,d\nID_E,e\nID_F,f\nID_G,g\nID_H,h\nID_I,i\n"
         "ID_J,\"j\"\nID_K,k\n",
         "the quoted cell opened on line 3 (in the row of ID_A) runs over 9 line breaks before its closing quote, more "
         "than the 8 a text may hold: it swallows the rows after it",
         "a quote left open swallows the rows up to the next quote"},
        {",enUS\n,English\nID_A,a\nID_B,\"b\nID_C,c\n",
         "the quoted cell opened on line 4 (in the row of ID_B) is never closed: it runs to the end of the file and "
         "swallows every row after it",
         "a quote left open to the end"},
        {",enUS\n,English\n\"ID_A,a\nID_B,b\n",
         "the quoted cell opened on line 3 (a key cell) is never closed: it runs to the end of the file and swallows "
         "every row after it",
         "a key cell's quote left open"},
        {",enUS\n,English\nID_A,\"x\"\"\nID_B,b\n",
         "the quoted cell opened on line 3 (in the row of ID_A) is never closed: it runs to the end of the file and "
         "swallows every row after it",
         "a doubled quote is a quote inside the text, not its end"},
        {",\"enUS\",deDE\n,English,Deutsch\nID_A,a,b\n", "", "quoted language ids"},
        {",e\n,English\nID_A,a\n", "", "a language id of one letter"},
        {",\"en\n\n\n\n\n\n\n\n\nUS\",deDE\n,English\nID_A,a\n",
         "the quoted cell opened on line 1 (in a row without a key) runs over 9 line breaks before its closing quote, "
         "more than the 8 a text may hold: it swallows the rows after it",
         "a quote of the id row swallows the rows after it"},
        {",enUS\n,English\nA,\"b\nC,c\n",
         "the quoted cell opened on line 3 (in the row of A) is never closed: it runs to the end of the file and "
         "swallows every row after it",
         "a key of one letter"},
        {",enUS\n,English\nID_A,\"1\n2\n3\n4\n5\n6\n7\n8\n9",
         "its last row ends without a line break: the file is cut short",
         "cut inside a quoted text of 8 line breaks, as many as a text may hold"},
        {",enUS\n,English\nID_A,a\nID_B,\"two\nlines\"\nID_C,c\n ID_A ,again\nID_C,c\n",
         "the key ID_A is given twice, on lines 3 and 7",
         "a key with two rows, named by the lines a maintainer finds them on (quoted line breaks count)"},
        {",enUS\n,English\nID_A,a\n\nID_a,b\nID_A2,c\n", "", "keys differing in case or length are no twins"},
        // The language menu lists every column; a language's texts are read from the last column
        // of its id as written.
        {",enUS,deDE,enUS\n,English,Deutsch,English\nID_A,a,b,c\n",
         "line 1: the language enUS is given twice, at column 2 and at column 4", "a language given twice"},
        {",\"frFR\",frFR,frFR\n,Fr,Fr,Fr\nID_A,a,b,c\n", "line 1: the language frFR is given twice, at column 2 and at column 3",
         "three times, once quoted: the first twin is told"},
        {",enUS,enUS\n,English\nID_A,a\n", "line 1: the language enUS is given twice, at column 2 and at column 3",
         "told before the short rows after it"},
        {",enUS,enus, enUS\n,English,english,English\nID_A,a,b,c\n", "",
         "ids differing in case or blanks are read as other languages"},
        {",enUS,,\n,English\nID_A,a\n", "", "empty header cells are no languages"},
        {",enUS\n,English\nID_A,a\n,orphan\n,again\n", "", "rows without a key are no twins"},
        {"ID_A,enUS\nID_A,English\nID_A,a\n", "", "the header rows' first cells are no keys"},
        {",enUS\n,English\nID_A,\"1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
         "the quoted cell opened on line 3 (in the row of ID_A) is never closed: it runs to the end of the file and "
         "swallows every row after it",
         "an open quote of 9 line breaks at an end without a line break"},
        // The fonts draw Windows-1252, a character a byte.
        {",enUS,frFR\n,English,Fran\xe7" "ais\nID_A,Level,Niveau \xe9t\xe9 \x80 \xff\n", "",
         "Windows-1252 letters, the euro sign and the last code"},
        {",enUS\n,English\nID_A,a\nID_B,L\xc3\xa9vel\n",
         "the row of ID_B (line 4) holds the bytes C3 A9, one character in UTF-8, which the fonts draw as 2 "
         "characters: the texts are Windows-1252, a character a byte",
         "a text saved as UTF-8"},
        {",enUS\n,English\nID_A,\xe2\x82\xac 5\n",
         "the row of ID_A (line 3) holds the bytes E2 82 AC, one character in UTF-8, which the fonts draw as 3 "
         "characters: the texts are Windows-1252, a character a byte",
         "a euro sign in UTF-8"},
        {",enUS,frFR\n,English,Fran\xc3\xa7" "ais\nID_A,a,b\n",
         "the row of the language names (line 2) holds the bytes C3 A7, one character in UTF-8, which the fonts draw "
         "as 2 characters: the texts are Windows-1252, a character a byte",
         "a language's name in UTF-8"},
        {",enUS\n,English\nID_A,a\x81" "b\n",
         "the row of ID_A (line 3) holds the byte 0x81, which no font draws (Windows-1252 has no character for it)",
         "a byte Windows-1252 leaves undefined"},
        {",enUS\n,English\nID_A,a\x01" "b\n",
         "the row of ID_A (line 3) holds the byte 0x01, which no font draws (Windows-1252 has no character for it)",
         "a control byte"},
        {",enUS\n,English\nID_A,\"two\nlines\ttabbed\"\n,\xc3\xa9 unread\n\xc3\xa9,key\n", "",
         "line breaks and tabs are drawn; a row without a key is never shown; a key is never drawn"},
        // The leads of UTF-8 at the edges of their ranges, each with its continuations.
        {",enUS\n,English\nID_A,\xc2\x80\n", "the row of ID_A (line 3) holds the bytes C2 80, one character in UTF-8, "
         "which the fonts draw as 2 characters: the texts are Windows-1252, a character a byte", "the first two-byte lead"},
        {",enUS\n,English\nID_A,\xdf\xbf\n", "the row of ID_A (line 3) holds the bytes DF BF, one character in UTF-8, "
         "which the fonts draw as 2 characters: the texts are Windows-1252, a character a byte", "the last two-byte lead"},
        {",enUS\n,English\nID_A,\xe0\xa0\x80\n", "the row of ID_A (line 3) holds the bytes E0 A0 80, one character in "
         "UTF-8, which the fonts draw as 3 characters: the texts are Windows-1252, a character a byte",
         "the first three-byte lead"},
        {",enUS\n,English\nID_A,\xef\xbf\xbd\n", "the row of ID_A (line 3) holds the bytes EF BF BD, one character in "
         "UTF-8, which the fonts draw as 3 characters: the texts are Windows-1252, a character a byte",
         "the last three-byte lead"},
        {",enUS\n,English\nID_A,\xf0\x90\x80\x80\n", "the row of ID_A (line 3) holds the bytes F0 90 80 80, one "
         "character in UTF-8, which the fonts draw as 4 characters: the texts are Windows-1252, a character a byte",
         "the first four-byte lead"},
        {",enUS\n,English\nID_A,x\xf4\x8f\xbf\xbf\n", "the row of ID_A (line 3) holds the bytes F4 8F BF BF, one "
         "character in UTF-8, which the fonts draw as 4 characters: the texts are Windows-1252, a character a byte",
         "the last four-byte lead, after a letter"},
        // Windows-1252 letters that only look like a lead: no lead, or too few continuations.
        {",enUS\n,English\nID_A,\xc1\x80 \xf5\x80\x80\x80 \xe2\x82\n", "",
         "bytes that lead no UTF-8 (C1, F5), and a lead cut by the text's end"},
        {",enUS\n,English\nID_A,\xc3" "A \xe2\x82" "B \xf0\xa0\xa0" "C\n", "", "leads followed by too few continuations"},
        // The bytes no font draws, at the edges of the controls.
        {",enUS\n,English\nID_A,a\x1f" "b\n",
         "the row of ID_A (line 3) holds the byte 0x1F, which no font draws (Windows-1252 has no character for it)",
         "the last control byte"},
        {",enUS\n,English\nID_A,a\x7f" "b\n",
         "the row of ID_A (line 3) holds the byte 0x7F, which no font draws (Windows-1252 has no character for it)",
         "delete"},
        {",enUS\n,English\nID_A,a\x8d\n",
         "the row of ID_A (line 3) holds the byte 0x8D, which no font draws (Windows-1252 has no character for it)",
         "another byte Windows-1252 leaves undefined"},
        {",enUS\n,English\nID_A,a\x8f\n",
         "the row of ID_A (line 3) holds the byte 0x8F, which no font draws (Windows-1252 has no character for it)",
         "a third"},
        {",enUS\n,English\nID_A,a\x90\n",
         "the row of ID_A (line 3) holds the byte 0x90, which no font draws (Windows-1252 has no character for it)",
         "a fourth"},
        {",enUS\n,English\nID_A,a\x9d\n",
         "the row of ID_A (line 3) holds the byte 0x9D, which no font draws (Windows-1252 has no character for it)",
         "the last"},
        {",enUS\n,English\nID_A, ~\x80\x8e\x9e\xa0\n", "", "the space, the tilde and letters beside the holes"},
        // A text is bounded by what a whole screen shows in the smallest font: 160 characters a
        // line (480 pixels, glyphs 3 apart) in 53 lines (800 pixels, lines of 15), 8480 in all.
        {",enUS\n,English\nID_A," + std::string(8480, 'i') + "\n", "", "a text at the bound"},
        {",enUS\n,English\nID_A,a\nID_B," + std::string(8481, 'i') + "\nID_C,\x81\n",
         "the row of ID_B (line 4) holds a text of 8481 characters, more than the 8480 a screen can show",
         "a text one past the bound, told before a later row's undrawable byte"},
        {",enUS\n,English\nID_A,  \t" + std::string(8480, 'i') + " \t \n", "",
         "the blanks the reader trims are not drawn and do not count"},
        {",enUS\n,English\nID_A, \t  \nID_B,\t\n", "", "a text of blanks only is an empty text"},
        {",enUS\n,English\nID_A,\"" + std::string(8478, 'i') + "\\n\"\n", "",
         "an escaped line break counts as the two characters it becomes"},
        {",enUS\n,English\nID_A,\"" + std::string(8479, 'i') + "\\n\"\n",
         "the row of ID_A (line 3) holds a text of 8481 characters, more than the 8480 a screen can show",
         "an escaped line break one past the bound"},
        {",enUS,deDE\n,English," + std::string(8481, 'D') + "\nID_A,a,b\n",
         "the row of the language names (line 2) holds a text of 8481 characters, more than the 8480 a screen can show",
         "a language's name is drawn too"},
        {",enUS\n,English\nID_" + std::string(9000, 'K') + ",a\n," + std::string(9000, 'o') + "\n", "",
         "keys are never drawn, and a row without a key is never shown"},
        {",enUS\n,English\nID_A,\"" + std::string(1 << 20, 'i') + "\"\n",
         "the row of ID_A (line 3) holds a text of 1048576 characters, more than the 8480 a screen can show",
         "a text of 1 MiB"},
        {",enUS\n,English\nID_A,a\nID_B,\xc3\xa9\nID_C,\x81\n",
         "the row of ID_B (line 4) holds the bytes C3 A9, one character in UTF-8, which the fonts draw as 2 characters: "
         "the texts are Windows-1252, a character a byte",
         "the first such row is told"},
    };
    // Each case gets its own pak file (t0.pak, t1.pak, ...) and a fresh CLocManager2, so no table
    // or damage note carries over from an earlier case.
    CScratchDir dir;
    int n = 0;
    for (const TCase& c : cases) {
        // The previous case's pak is deleted before the next one is opened. On the first pass this
        // deletes the fixture's pointer, which no test here has set.
        delete game.m_Paks.m_pCommonPak;
        game.m_Paks.m_pCommonPak =
            game.OpenPak(dir.Path("t" + std::to_string(n++) + ".pak"), {Member("Lang\\texts.csv", ToBytes(c.text))});
        ASSERT_NE(game.m_Paks.m_pCommonPak, nullptr) << c.why;
        CLocManager2 table(&game);
        ASSERT_EQ(table.Init("Lang\\texts.csv", 200), 1) << c.why;
        EXPECT_EQ(S(table.GetTableDamage()), c.damage) << c.why;
    }
    // With no bytes at all, there is no first row and so no language id.
    EXPECT_EQ(S(DescribeLocCsvDamage("", 0)), "no language id in its first row: the file is empty or not a text table");
    // The rows of texts are bounded: 10,000 keys (blank rows and rows without a key count too) are
    // a table, the row past them is refused by its line, before the rows after it are looked at.
    const auto rows = [](int count, const std::string& tail) {
        std::string text = ",enUS\n,English\n";
        for (int i = 0; i < count; ++i) text += (i == 5 ? std::string(",orphan") : "ID_" + std::to_string(i) + ",t") + "\n";
        return text + tail;
    };
    // pastThenOpen adds a quote left open after the row past the bound. The bound is told first,
    // because the note comes from that row's line before the later rows are looked at.
    const std::string most = rows(10000, ""), past = rows(10001, ""), pastThenOpen = rows(10001, "ID_Z,\"z\n");
    EXPECT_EQ(S(DescribeLocCsvDamage(most.data(), most.size())), "");
    EXPECT_EQ(S(DescribeLocCsvDamage(past.data(), past.size())),
              "line 10003: more than the 10000 text rows a table may have");
    EXPECT_EQ(S(DescribeLocCsvDamage(pastThenOpen.data(), pastThenOpen.size())),
              "line 10003: more than the 10000 text rows a table may have");
    // Only the bytes given are read: a member's bytes may be followed by others, here a quote
    // that would open a cell and swallow the end of the table.
    const std::string followed = ",enUS\n,English\nID_A,a\n\"ID_B,b\n";
    // The length stops just before the quote, so the quote that would open a cell is outside the
    // bytes given.
    EXPECT_EQ(S(DescribeLocCsvDamage(followed.data(), followed.find('"'))), "");
}

// The name is used as it stands. The call gives one language, enUS named English, without reading
// a file.
TEST_F(LocManager2Test, DefaultLanguageWithoutAFile) {
    ASSERT_EQ(loc.InitWithDefuaultLanguage(200), 1);
    EXPECT_EQ(S(loc.GetLangID(0)), "enUS");
    EXPECT_EQ(S(loc.GetLangDisplayName(0)), "English");
    loc.SetCurrentLanguage(0);
    // No table was read, so the index is not taken, as in the state before Init.
    EXPECT_EQ(loc.GetCurrentLanguage(), -1) << "no file to read texts from";
}

// A memory file that was never created or attached has no buffer and is refused with 0. A null
// file pointer is refused the same way.
TEST_F(LocManager2Test, BufferlessFilesAreRefused) {
    CMemoryFile closed;
    EXPECT_EQ(loc.ReadLanguageIDs(&closed), 0);
    EXPECT_EQ(loc.ReadCSVFile(&closed, "enUS"), 0);
    EXPECT_EQ(loc.ReadLanguageIDs(nullptr), 0);
}

TEST_F(LocManager2Test, AZeroByteEndsTheData) {
    CMemoryFile f;
    // The first part is 15 bytes: "k,en\n" (5), "n,E\n" (4) and "A,one\n" (6). A zero byte
    // follows, then the B row, which lies after the end of the data as the reader sees it.
    LoadInto(f, std::string("k,en\nn,E\nA,one\n", 15) + std::string(1, '\0') + "B,two\n");
    ASSERT_EQ(loc.ReadCSVFile(&f, "en"), 1);
    EXPECT_EQ(S(loc.LoadString("A")), "one");
    EXPECT_EQ(S(loc.LoadString("B")), "");
}

// Only spaces and tabs at either end are removed, so a text of blanks only becomes empty. Line
// breaks at the ends stay, as the "\na\n" case shows.
TEST(CropStartEndSpaces, TrimsSpacesAndTabsOnly) {
    struct TCase {
        const char* in;
        const char* out;
    };
    const TCase cases[] = {{"  a b  ", "a b"}, {"\t\tx\t", "x"}, {"   ", ""}, {"", ""}, {"\na\n", "\na\n"}};
    for (const TCase& c : cases) {
        EXPECT_EQ(S(CropStartEndSpaces(CommonString(c.in))), c.out) << "[" << c.in << "]";
        // The same cases are run through the CommonStringRS<50> overload, which returns its own
        // type, so both forms trim alike.
        const CommonStringRS<50> rs = CropStartEndSpaces(CommonStringRS<50>(c.in));
        EXPECT_EQ(std::string(rs.GetData() ? rs.GetData() : ""), c.out) << "[" << c.in << "]";
    }
}

}  // namespace
