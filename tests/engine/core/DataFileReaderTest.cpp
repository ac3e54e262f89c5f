#include "core/DataFileReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "VectorFile.h"
#include "core/MemFile.h"

namespace {

using TText = CDataFileReader::TText;
using ENumber = CDataFileReader::ENumber;

// Reads a CommonString as std::string and treats missing data as empty, so an unset fault compares
// equal to "".
std::string Str(const CommonString& s) { return s.GetDataConst() != nullptr ? s.GetDataConst() : ""; }

TEST(DataFileReaderNumbers, WholeNumbersAreDigitsWithAnOptionalMinusInsideTheRange) {
    // Each row holds the text, the inclusive range, the expected answer and the value stored when
    // the answer is Ok.
    struct TCase {
        const char* text;
        int low, high;
        ENumber result;
        int value;
    } const cases[] = {
        {"0", 0, 10, ENumber::Ok, 0},
        {"42", INT_MIN, INT_MAX, ENumber::Ok, 42},
        {"-7", -10, 10, ENumber::Ok, -7},
        {"007", 0, 10, ENumber::Ok, 7},
        {"2147483647", INT_MIN, INT_MAX, ENumber::Ok, INT_MAX},
        {"-2147483648", INT_MIN, INT_MAX, ENumber::Ok, INT_MIN},
        {"2147483648", INT_MIN, INT_MAX, ENumber::OutOfRange, 0},
        {"-2147483649", INT_MIN, INT_MAX, ENumber::OutOfRange, 0},
        // Twenty-five digits: past any integer, still out of range rather than wrapped.
        {"4294967298000000000000000", INT_MIN, INT_MAX, ENumber::OutOfRange, 0},
        {"4294967298", 0, 10, ENumber::OutOfRange, 0},
        // The edges of a range and one past each.
        {"1", 1, 1000, ENumber::Ok, 1},
        {"1000", 1, 1000, ENumber::Ok, 1000},
        {"0", 1, 1000, ENumber::OutOfRange, 0},
        {"1001", 1, 1000, ENumber::OutOfRange, 0},
        {"-1", 0, 1000, ENumber::OutOfRange, 0},
        // Text where a number belongs.
        {"", 0, 10, ENumber::NotANumber, 0},
        {"-", 0, 10, ENumber::NotANumber, 0},
        {"many", 0, 10, ENumber::NotANumber, 0},
        {"12x", 0, 100, ENumber::NotANumber, 0},
        {"x12", 0, 100, ENumber::NotANumber, 0},
        {"1-2", 0, 100, ENumber::NotANumber, 0},
        {"+5", 0, 10, ENumber::NotANumber, 0},
        {" 5", 0, 10, ENumber::NotANumber, 0},
        {"1.5", 0, 10, ENumber::NotANumber, 0},
        {"\"7\"", 0, 10, ENumber::NotANumber, 0},
        {"--3", -10, 10, ENumber::NotANumber, 0},
        {"99999999999999999999x", 0, 10, ENumber::NotANumber, 0},
    };
    // Large values stay out of range rather than wrapping, yet digits followed by x are
    // NotANumber. So a non-digit anywhere outranks the number's size.
    for (const TCase& c : cases) {
        // -12345 is no row's answer, so finding it after a refusal shows the output was left
        // alone.
        int out = -12345;
        EXPECT_EQ(CDataFileReader::ParseWholeNumber(c.text, c.low, c.high, out), c.result) << c.text;
        EXPECT_EQ(out, c.result == ENumber::Ok ? c.value : -12345) << c.text << ": refused leaves it unchanged";
    }
    int out = 3;
    // A null pointer is answered like bad text instead of being read.
    EXPECT_EQ(CDataFileReader::ParseWholeNumber(nullptr, 0, 10, out), ENumber::NotANumber);
}

TEST(DataFileReaderNumbers, DecimalsAreFixedPointRoundedHalfAwayFromZero) {
    // Each row gives the decimal itself. bits is 8 for 24.8 or 16 for 16.16, and the range is in
    // fixed-point units, so 0 to 16 * 256 means 0 to 16 in 24.8.
    struct TCase {
        const char* text;
        int bits;
        int low, high;
        ENumber result;
        double value;  // the decimal itself; the expected fixed point is rounded from it here
    } const cases[] = {
        {"1.5", 8, INT_MIN, INT_MAX, ENumber::Ok, 1.5},
        {"-0.25", 8, INT_MIN, INT_MAX, ENumber::Ok, -0.25},
        {"2", 8, INT_MIN, INT_MAX, ENumber::Ok, 2},
        {".5", 8, INT_MIN, INT_MAX, ENumber::Ok, 0.5},
        {"3.", 8, INT_MIN, INT_MAX, ENumber::Ok, 3},
        {"1.50", 8, INT_MIN, INT_MAX, ENumber::Ok, 1.5},
        {"0.3", 8, INT_MIN, INT_MAX, ENumber::Ok, 0.3},
        {"0.012", 16, INT_MIN, INT_MAX, ENumber::Ok, 0.012},
        {"0.5", 16, INT_MIN, INT_MAX, ENumber::Ok, 0.5},
        {"-1", 16, INT_MIN, INT_MAX, ENumber::Ok, -1},
        // More digits than 32 bits sum exactly: rounded from the value all the same.
        {"0.1234567890123", 8, INT_MIN, INT_MAX, ENumber::Ok, 0.1234567890123},
        {"-2.00000000000000001", 16, INT_MIN, INT_MAX, ENumber::Ok, -2},
        // Edges of 0 to 16 in 24.8: what rounds onto the edge is in, the next step is out.
        {"16", 8, 0, 16 * 256, ENumber::Ok, 16},
        {"16.001", 8, 0, 16 * 256, ENumber::Ok, 16},
        {"16.002", 8, 0, 16 * 256, ENumber::OutOfRange, 0},
        {"16.01", 8, 0, 16 * 256, ENumber::OutOfRange, 0},
        {"0", 8, 0, 16 * 256, ENumber::Ok, 0},
        {"-0.001", 8, 0, 16 * 256, ENumber::Ok, 0},
        {"-0.002", 8, 0, 16 * 256, ENumber::OutOfRange, 0},
        {"8388608", 8, INT_MIN, INT_MAX, ENumber::OutOfRange, 0},
        {"99999999999999999999.5", 16, INT_MIN, INT_MAX, ENumber::OutOfRange, 0},
        {"1.2.3", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"1.5x", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"1e5", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"inf", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"0x10", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {".", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"-", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"", 8, INT_MIN, INT_MAX, ENumber::NotANumber, 0},
        {"1.5", 12, INT_MIN, INT_MAX, ENumber::NotANumber, 0},  // only 24.8 and 16.16 are read
        // Ten digits and more are rounded from the value: sums of ten digits pass 32 bits.
        {"9.999999999", 8, INT_MIN, INT_MAX, ENumber::Ok, 9.999999999},
        {"0.002734375", 8, INT_MIN, INT_MAX, ENumber::Ok, 0.002734375},    // 0.7 of a step: 1
        {"-0.002734375", 8, INT_MIN, INT_MAX, ENumber::Ok, -0.002734375},  // -0.7 of a step: -1
        // Exactly half a step past an edge rounds away from it: out.
        {"16.001953125", 8, 0, 16 * 256, ENumber::OutOfRange, 0},
        {"-0.001953125", 8, 0, 16 * 256, ENumber::OutOfRange, 0},
        // Half a step below a low edge above 0, or above a high edge below 0, rounds away from 0
        // onto the edge: in.
        {"0.998046875", 8, 256, 512, ENumber::Ok, 0.998046875},
        {"-0.998046875", 8, -512, -256, ENumber::Ok, -0.998046875},
    };
    // At the edges, 16.001 × 256 = 4096.256 rounds to 4096, on the edge. 16.002 gives 4096.512 and
    // 4097, past it. -0.002 gives -0.512 and -1, below 0.
    for (const TCase& c : cases) {
        int out = -12345;
        EXPECT_EQ(CDataFileReader::ParseDecimal(c.text, c.bits, c.low, c.high, out), c.result) << c.text;
        const double scaled = c.value * (1 << c.bits);
        // Rounds half away from zero as the reader must; the cast cuts toward zero, and the ±0.5
        // turns that into rounding. For example, 0.3 in 24.8 is 76.8 + 0.5 = 77.3, cut to 77.
        // -0.25 is -64 - 0.5 = -64.5, cut to -64.
        const int expected = static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        // Exactly half a step rounds away from zero: 16.001953125 × 256 = 4096.5 becomes 4097 and
        // is out. 0.998046875 × 256 = 255.5 becomes 256, inside 256 to 512.
        EXPECT_EQ(out, c.result == ENumber::Ok ? expected : -12345) << c.text;
    }
}

// Reads `text` with a handler that reads every "n" line as a number of 0 to 100 and notes each
// property's key with the line number the reader gives it.
struct TNumbered {
    // Each handled line's key, or its whole text when it has no key, with the line number the
    // reader reported.
    std::vector<std::pair<std::string, int>> lines;
    // Stays -1 until a read of n succeeds; a refused value leaves it as it was.
    int n = -1;
    // The reader's first fault, empty when the read had none.
    std::string fault;
};

TNumbered ReadNumbered(const std::string& text) {
    // The parse input is built over this local copy, which lives until the read ends.
    std::vector<char> copy(text.begin(), text.end());
    TParseInput input = ParseInputOf(copy, "in memory");
    // The member name is the prefix of every fault message in these tests.
    CDataFileReader reader("Data\\numbers.txt");
    TNumbered out;
    const bool taken = reader.ReadLines(input, [&](const TText& line) {
        TText key, value;
        Parser::ReadPropertyFromString(line, key, value);
        // Line() is asked inside the handler, so it gives the number of the line being handled.
        out.lines.emplace_back(key.Length() > 0 ? key.GetData() : line.GetData(), reader.Line());
        // The result is ignored. Reading goes on after a fault and later good values are still
        // stored, while the reader keeps only the first fault.
        if (key.IsEqual("n")) reader.ReadInt(key, value, 0, 100, out.n);
        return true;
    });
    // ReadLines answers true even when a value was refused, since this handler never asks it to
    // stop.
    EXPECT_TRUE(taken);
    out.fault = Str(reader.Fault());
    return out;
}

TEST(DataFileReaderLines, EachLineIsNumberedAsAnEditorCountsIt) {
    // LF, CR LF and a lone CR each end one line; blank and comment lines still count.
    const TNumbered read = ReadNumbered(
        "// a table\n"         // 1
        "a = 1\n"              // 2
        "\n"                   // 3
        "b = 2\r\n"            // 4
        "   // note\r\n"       // 5
        "c = 3\r"              // 6
        "d = 4 // trailing\n"  // 7
        "\n\n\n"               // 8, 9, 10
        "end\n"                // 11
        "e = 5");              // 12, no line end
    // Only lines with content reach the handler. Blank and comment-only lines are skipped yet
    // counted, so c, ended by a lone CR, is 6, and e, with no line end, is 12.
    const std::vector<std::pair<std::string, int>> expected = {{"a", 2}, {"b", 4},    {"c", 6},
                                                               {"d", 7}, {"end", 11}, {"e", 12}};
    EXPECT_EQ(read.lines, expected);
}

TEST(DataFileReaderLines, TheFirstFaultNamesTheMemberTheLineTheKeyAndWhy) {
    struct TCase {
        std::string text;
        int n;  // what the field holds after the read
        const char* fault;
    } const cases[] = {
        {"n = 7\nn = 100\n", 100, ""},
        {"x = 1\n\nn = many\n", -1, "Data\\numbers.txt:3: n = many: \"many\" is not a whole number"},
        {"n = 5\r\nn = 101\r\n", 5, "Data\\numbers.txt:2: n = 101: 101 is outside 0 to 100"},
        {"n = -1\nn = oops\n", -1, "Data\\numbers.txt:1: n = -1: -1 is outside 0 to 100"},
        {"n = 2147483647\n", -1, "Data\\numbers.txt:1: n = 2147483647: 2147483647 is outside 0 to 100"},
        {"n = 3\nn = x\nn = 4\n", 4, "Data\\numbers.txt:2: n = x: \"x\" is not a whole number"},
        // Bytes no terminal should get, and a value too long to show whole.
        {"n = \x01\x1b[2J\n", -1, "Data\\numbers.txt:1: n = ?\?[2J: \"?\?[2J\" is not a whole number"},
        // Printable ASCII runs from the space to '~'; the unit separator, DEL and bytes past 127
        // are not.
        {"n = a ~\x1f\x7f\x80\xff\n", -1, "Data\\numbers.txt:1: n = a ~????: \"a ~????\" is not a whole number"},
        {"n = " + std::string(60, '7') + "\n", -1,
         "Data\\numbers.txt:1: n = 7777777777777777777777777777777777777777...: "
         "7777777777777777777777777777777777777777... "
         "is outside 0 to 100"},
    };
    // Each text gets its own reader. With n = 3, x, 4 the fault names the second line yet n ends
    // at 4. With -1 then oops, the fault on -1 is the one kept.
    for (const TCase& c : cases) {
        const TNumbered read = ReadNumbered(c.text);
        // Bytes outside printable ASCII show as '?', and an overlong value is cut and ends in
        // "...". Both rules hold in the echoed value and in the reason.
        EXPECT_EQ(read.fault, c.fault) << c.text;
        EXPECT_EQ(read.n, c.n) << c.text;
    }
}

TEST(DataFileReaderValues, ListsWordsSwitchesAndDecimals) {
    CDataFileReader reader("Data\\t.txt");
    const auto k = [](const char* s) { return TText(s); };
    int three[3] = {9, 9, 9};
    // Commas and spaces both separate the numbers, so "0, 128 255" gives three.
    EXPECT_TRUE(reader.ReadInts(k("rgb"), k("0, 128 255"), 3, 0, 255, three));
    EXPECT_EQ(std::vector<int>(three, three + 3), (std::vector<int>{0, 128, 255}));

    struct TListCase {
        const char* value;
        const char* fault;
    } const lists[] = {
        {"70, 150", "Data\\t.txt:0: rgb = 70, 150: 2 numbers where 3 are expected"},
        {"1, 2, 3, 4", "Data\\t.txt:0: rgb = 1, 2, 3, 4: more than 3 numbers where 3 are expected"},
        {"", "Data\\t.txt:0: rgb = : 0 numbers where 3 are expected"},
        {"70, blue, 230", "Data\\t.txt:0: rgb = 70, blue, 230: \"blue\" is not a whole number"},
        {"1, 2, 2147483647", "Data\\t.txt:0: rgb = 1, 2, 2147483647: 2147483647 is outside 0 to 255"},
        {"-1, 2, 3", "Data\\t.txt:0: rgb = -1, 2, 3: -1 is outside 0 to 255"},
    };
    for (const TListCase& c : lists) {
        // Start clears the fault before each row, since only the first fault is kept.
        reader.Start("Data\\t.txt");
        // A list is taken whole or not at all: in "1, 2, 2147483647", even the two good numbers
        // are not stored.
        EXPECT_FALSE(reader.ReadInts(k("rgb"), k(c.value), 3, 0, 255, three)) << c.value;
        EXPECT_EQ(Str(reader.Fault()), c.fault);
        EXPECT_EQ(std::vector<int>(three, three + 3), (std::vector<int>{0, 128, 255}))
            << "a refused list stores nothing";
    }

    reader.Start("Data\\t.txt");
    static const char* const kWords[] = {"movable", "ground", "norotate"};
    int word = -1;
    // The word's index in kWords is stored, so norotate gives 2.
    EXPECT_TRUE(reader.ReadWord(k("flag"), k("norotate"), kWords, word));
    EXPECT_EQ(word, 2);
    EXPECT_TRUE(reader.ReadWord(k("flag"), k("movable"), kWords, word));
    EXPECT_EQ(word, 0);
    // Words match exactly, case included. The refused word leaves the index at 0, and the message
    // lists every allowed word.
    EXPECT_FALSE(reader.ReadWord(k("flag"), k("Movable"), kWords, word));
    EXPECT_EQ(word, 0);
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: flag = Movable: \"Movable\" is none of movable, ground, norotate");
    reader.Start("Data\\t.txt");
    // The part is judged, while the message shows the key's whole value.
    EXPECT_FALSE(reader.ReadWordPart(k("extraScore"), k("purple, 2"), k("purple"), kWords, word));
    EXPECT_EQ(Str(reader.Fault()),
              "Data\\t.txt:0: extraScore = purple, 2: \"purple\" is none of movable, ground, norotate");

    struct TSwitchCase {
        const char* value;
        bool ok, on;
    } const switches[] = {{"0", true, false},   {"1", true, true}, {"2", true, true},   {"-1", true, true},
                          {"yes", false, true}, {"", false, true}, {"1.0", false, true}};
    // 0 is off and any other whole number is on, 2 and -1 included. Text that is no whole number
    // is refused, leaving the preset true and setting Failed().
    for (const TSwitchCase& c : switches) {
        reader.Start("Data\\t.txt");
        bool on = true;
        EXPECT_EQ(reader.ReadSwitch(k("moves_on_wind"), k(c.value), on), c.ok) << c.value;
        EXPECT_EQ(on, c.on) << c.value;
        EXPECT_EQ(reader.Failed(), !c.ok) << c.value;
    }

    reader.Start("Data\\t.txt");
    int fixed = 7;
    EXPECT_TRUE(reader.ReadFixed(k("shadow_offset"), k("0.3"), 8, -512, 512, fixed));
    EXPECT_EQ(fixed, 77);  // 0.3 x 256 = 76.8
    // A refused decimal leaves fixed at 77, and its message says "not a number" rather than "not a
    // whole number".
    EXPECT_FALSE(reader.ReadFixed(k("shadow_offset"), k("0.3.1"), 8, -512, 512, fixed));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: shadow_offset = 0.3.1: \"0.3.1\" is not a number");
    reader.Start("Data\\t.txt");
    // These bounds are 16.16: 4096 / 65536 = 0.0625 and 16 << 16 is 16, and the message shows both
    // as decimals.
    EXPECT_FALSE(reader.ReadFixed(k("scale"), k("17"), 16, 4096, 16 << 16, fixed));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: scale = 17: 17 is outside 0.0625 to 16");
    EXPECT_EQ(fixed, 77);
    // One part of a list: the part is judged, the message shows the whole value.
    reader.Start("Data\\t.txt");
    // 0.25 × 256 = 64 is stored. 9.5 is 2432 in 24.8, past 5 * 256 = 1280, so the next call
    // refuses it and leaves 64.
    EXPECT_TRUE(reader.ReadFixedPart(k("in"), k("0, 0.25"), k("0.25"), 8, 0, 5 * 256, fixed));
    EXPECT_EQ(fixed, 64);
    EXPECT_FALSE(reader.ReadFixedPart(k("in"), k("0, 9.5"), k("9.5"), 8, 0, 5 * 256, fixed));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: in = 0, 9.5: 9.5 is outside 0 to 5");
    EXPECT_EQ(fixed, 64);
    reader.Start("Data\\t.txt");
    EXPECT_FALSE(reader.ReadFixedPart(k("in"), k("0, soon"), k("soon"), 8, 0, 5 * 256, fixed));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: in = 0, soon: \"soon\" is not a number");

    // Bounds are written out whole, however large.
    reader.Start("Data\\t.txt");
    int n = 0;
    EXPECT_FALSE(reader.ReadInt(k("coins"), k("-1"), 0, 1000000, n));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: coins = -1: -1 is outside 0 to 1000000");
    reader.Start("Data\\t.txt");
    // 99999999999 does not fit in 32 bits, yet it is reported as written, outside the full int
    // range.
    EXPECT_FALSE(reader.ReadInt(k("x"), k("99999999999"), INT_MIN, INT_MAX, n));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: x = 99999999999: 99999999999 is outside -2147483648 to 2147483647");
    reader.Start("Data\\t.txt");
    // 8388608 × 256 = 2^31, past INT_MAX. The bounds shown are INT_MIN / 256 = -8388608 and
    // INT_MAX / 256 = 8388607.996..., written to three places.
    EXPECT_FALSE(reader.ReadFixed(k("scale1"), k("8388608"), 8, INT_MIN, INT_MAX, n));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: scale1 = 8388608: 8388608 is outside -8388608 to 8388607.996");

    reader.Start("Data\\t.txt");
    // Refuse fills its reason printf-style and answers false. The second call answers false too
    // but does not replace the first fault.
    EXPECT_FALSE(reader.Refuse(k("arena"), k("arena7"), "record %d is out of order", 3));
    EXPECT_FALSE(reader.Refuse(k("arena"), k("arena8"), "a later fault"));
    EXPECT_EQ(Str(reader.Fault()), "Data\\t.txt:0: arena = arena7: record 3 is out of order");
    // Start with another name clears the fault, takes the new member name and sets the line back
    // to 0.
    reader.Start("Data\\other.txt");
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(Str(reader.Member()), "Data\\other.txt");
    EXPECT_EQ(reader.Line(), 0);
}

TEST(DataFileReaderValues, ListsOfOneToThirtyTwoNumbersAndNothingPastThem) {
    CDataFileReader reader("Data\\t.txt");
    // The digits 0 to 9 over and over, `count` of them.
    const auto digits = [](int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += std::to_string(i % 10) + (i + 1 < count ? " " : "");
        return TText(list.c_str());
    };
    // Sets all 34 slots to -1, two more than the longest list, so any write past count shows.
    const auto fresh = [](int(&targets)[34]) {
        for (int& t : targets) t = -1;
    };
    int targets[34];
    // The shortest and longest lengths the reader takes, and one step inside each.
    for (int count : {1, 2, 31, 32}) {
        fresh(targets);
        reader.Start("Data\\t.txt");
        EXPECT_TRUE(reader.ReadInts(TText("l"), digits(count), count, 0, 9, targets)) << count;
        for (int i = 0; i < count; ++i) EXPECT_EQ(targets[i], i % 10) << count << " numbers, " << i;
        for (int i = count; i < 34; ++i) EXPECT_EQ(targets[i], -1) << count << " numbers: nothing past them";
    }
    // Longer lists than the 32 asked for, and list lengths the reader does not take.
    struct TCase {
        int given, count;
        const char* fault;
    } const cases[] = {
        {33, 32, "more than 32 numbers where 32 are expected"}, {34, 32, "more than 32 numbers where 32 are expected"},
        {2, 1, "more than 1 numbers where 1 are expected"},     {1, 0, "a list of 0 numbers cannot be read"},
        {33, 33, "a list of 33 numbers cannot be read"},
    };
    // Counts of 0 and 33 are refused as lengths the reader does not take. More numbers than count
    // are refused too.
    for (const TCase& c : cases) {
        fresh(targets);
        reader.Start("Data\\t.txt");
        EXPECT_FALSE(reader.ReadInts(TText("l"), digits(c.given), c.count, 0, 9, targets));
        const std::string fault = Str(reader.Fault());
        // Only the reason after the last ": " is compared, since the prefix is the same for every
        // row.
        EXPECT_EQ(fault.substr(fault.rfind(": ") + 2), c.fault) << fault;
        // Even with 33 numbers for 32, whose first 32 are all valid, no slot changes.
        for (int t : targets) EXPECT_EQ(t, -1) << c.given << " of " << c.count << ": nothing stored";
    }
}

// A memory file holding a malloc copy of `bytes`.
void Fill(CMemoryFile& file, const std::string& bytes) {
    // An empty string still gets a one-byte block, since malloc(0) may return null. The size given
    // to Attach stays 0.
    void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    ASSERT_EQ(file.Attach(block, static_cast<int>(bytes.size())), 1);
}

TEST(DataFileReaderFiles, MemoryFilesAndOtherFilesGiveTheSameLinesAndNumbers) {
    const std::string text = "a = 1\r\n\r\nn = 200\nb = 2\n";
    // The fault of a read, or "unread" when the file could not be read.
    const auto read = [](IFile* file, std::vector<std::pair<std::string, int>>& lines) {
        CDataFileReader reader("Data\\f.txt");
        int n = 0;
        const bool taken = reader.ReadLines(file, [&](const TText& line) {
            TText key, value;
            Parser::ReadPropertyFromString(line, key, value);
            lines.emplace_back(key.GetData(), reader.Line());
            if (key.IsEqual("n")) reader.ReadInt(key, value, 0, 100, n);
            return true;
        });
        // ReadLines answers false when the file could not be read. That case is told apart from a
        // read with no fault, which gives "".
        return taken ? Str(reader.Fault()) : std::string("unread");
    };
    // The blank line after a = 1 is skipped but counted, so n is on 3 and b on 4, with CR LF and
    // LF mixed in one file.
    const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"n", 3}, {"b", 4}};
    CMemoryFile memory;
    Fill(memory, text);
    std::vector<std::pair<std::string, int>> fromMemory;
    EXPECT_EQ(read(&memory, fromMemory), "Data\\f.txt:3: n = 200: 200 is outside 0 to 100");
    EXPECT_EQ(fromMemory, expected);
    EXPECT_EQ(memory.GetCurPos(), static_cast<int>(text.size())) << "the cursor ends where the reading stopped";

    // A file that is no memory file, longer than one chunk of the whole-file read.
    const std::string padded = std::string(5000, '\n') + text;
    CVectorFile plain(CVectorFile::Bytes(padded.begin(), padded.end()));
    std::vector<std::pair<std::string, int>> fromFile;
    EXPECT_EQ(read(&plain, fromFile), "Data\\f.txt:5003: n = 200: 200 is outside 0 to 100");
    const std::vector<std::pair<std::string, int>> shifted = {{"a", 5001}, {"n", 5003}, {"b", 5004}};
    EXPECT_EQ(fromFile, shifted);

    CVectorFile broken(CVectorFile::Bytes(text.begin(), text.end()));
    // With failing set, ReadLines answers false and the handler sees no line.
    broken.failing = true;
    std::vector<std::pair<std::string, int>> none;
    EXPECT_EQ(read(&broken, none), "unread");
    EXPECT_TRUE(none.empty());
    // A null file is refused with false as well, here by a reader built without a member name.
    EXPECT_FALSE(CDataFileReader().ReadLines(static_cast<IFile*>(nullptr), [](const TText&) { return true; }));
}

TEST(DataFileReaderFiles, AHandlerThatAnswersFalseStopsTheReading) {
    std::vector<char> bytes = {'a', '\n', 'b', '\n', 'c', '\n'};
    TParseInput input = ParseInputOf(bytes, "x");
    CDataFileReader reader("x");
    std::vector<std::string> seen;
    // The handler answers false on the second line, so c is never seen and ReadLines answers
    // false.
    EXPECT_FALSE(reader.ReadLines(input, [&](const TText& line) {
        seen.emplace_back(line.GetData());
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    // Line() stays on the line where the handler stopped.
    EXPECT_EQ(reader.Line(), 2);
    reader.Start("y");
    EXPECT_EQ(reader.Line(), 0) << "the next file's line count starts afresh";
}

}  // namespace
