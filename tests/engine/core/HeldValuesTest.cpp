#include "core/HeldValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/MemFile.h"
#include "testsupport/ByteBuilder.h"
#include "testsupport/MemoryFiles.h"

namespace {

class HeldValuesTest : public ::testing::Test {
protected:
    void SetUp() override { (void)TakeHeldCorrections(); }
    void TearDown() override { (void)TakeHeldCorrections(); }
};

struct THoldCase {
    const char* why;
    int stored, low, high;
    int read;          // what the reader takes
    const char* told;  // the note, empty when nothing was held
};

// A value inside its range stays; one past either end is the nearer end, told with the field, the
// value stored, the range and the value taken.
TEST_F(HeldValuesTest, AValuePastItsRangeIsReadAsTheNearerEndAndTold) {
    const THoldCase cases[] = {
        {"inside", 2, 0, 3, 2, ""},
        {"the low end", 0, 0, 3, 0, ""},
        {"the high end", 3, 0, 3, 3, ""},
        {"one past the top", 4, 0, 3, 3, "the level 4 outside 0 .. 3, read as 3"},
        {"far past the top", INT_MAX, 0, 3, 3, "the level 2147483647 outside 0 .. 3, read as 3"},
        {"one below the bottom", -1, 0, 3, 0, "the level -1 outside 0 .. 3, read as 0"},
        {"far below a range above 0", INT_MIN, 5, 9, 5, "the level -2147483648 outside 5 .. 9, read as 5"},
        {"a range of one value", 8, -2, -2, -2, "the level 8 outside -2 .. -2, read as -2"},
    };
    for (const THoldCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<CMemoryFile> file(MemoryFileOver(CByteBuilder().Int(c.stored).bytes));
        SerializeHelper2 h{file.get(), true, false, 0};
        int value = 77;
        SerializeHeld(h, value, c.low, c.high, "the level");
        EXPECT_EQ(h.Succeeded(), 1) << "holding a value never fails the record";
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(HeldCorrectionCount(), c.told[0] == '\0' ? 0 : 1);
        EXPECT_EQ(TakeHeldCorrections(), c.told);
        EXPECT_EQ(HeldCorrectionCount(), 0) << "taken";
    }
}

// The one-byte fields (levels, flags) hold the same way, from their signed byte.
TEST_F(HeldValuesTest, OneByteValuesAreHeldFromTheirSignedByte) {
    const SerializeHelper2 reading{nullptr, true, false, 0};
    signed char level = static_cast<signed char>(0x81);  // -127
    HoldWithin(reading, level, 0, 5, "a level");
    EXPECT_EQ(level, 0);
    char flag = 9;
    HoldWithin(reading, flag, 0, 1, "a flag");
    EXPECT_EQ(flag, 1);
    char set = 1;
    HoldWithin(reading, set, 0, 1, "a flag");
    EXPECT_EQ(set, 1);
    EXPECT_EQ(TakeHeldCorrections(), "a level -127 outside 0 .. 5, read as 0; a flag 9 outside 0 .. 1, read as 1");
}

// Writing never changes a value, and a read that came short holds nothing.
TEST_F(HeldValuesTest, WritingAndAShortReadLeaveTheValueAlone) {
    const SerializeHelper2 writing{nullptr, true, true, 0};
    int value = 99;
    HoldWithin(writing, value, 0, 3, "the level");
    EXPECT_EQ(value, 99);
    CMemoryFile out;
    ASSERT_EQ(out.Create(16), 1);
    SerializeHelper2 w{&out, true, true, 0};
    SerializeHeld(w, value, 0, 3, "the level");
    EXPECT_EQ(value, 99);
    EXPECT_EQ(out.GetCurPos(), 4) << "written as it stands";

    // Two bytes of a four-byte value: the record fails, and what came is neither held nor told.
    const std::unique_ptr<CMemoryFile> shortFile(MemoryFileOver({9, 0}));
    SerializeHelper2 h{shortFile.get(), true, false, 0};
    int partial = 2;
    SerializeHeld(h, partial, 0, 3, "the level");
    EXPECT_EQ(h.Succeeded(), 0);
    EXPECT_NE(partial, 3) << "not held";
    EXPECT_EQ(HeldCorrectionCount(), 0);
}

// Whether a value came whole is judged by its own bytes: a shortfall an earlier field left in the
// helper does not keep a whole value from being held.
TEST_F(HeldValuesTest, AWholeValueIsHeldWhateverAnEarlierFieldLeft) {
    const std::unique_ptr<CMemoryFile> file(MemoryFileOver(CByteBuilder().Int(9).bytes));
    SerializeHelper2 h{file.get(), true, false, 2};  // two bytes short before this value
    int value = 1;
    SerializeHeld(h, value, 0, 3, "the level");
    EXPECT_EQ(h.shortfall, 2) << "this value came whole";
    EXPECT_EQ(value, 3);
    EXPECT_EQ(TakeHeldCorrections(), "the level 9 outside 0 .. 3, read as 3");
}

// Notes name the place the reader is in, while its scope lives; scopes nest and come back.
TEST_F(HeldValuesTest, NotesNameTheScopeTheyWereMadeIn) {
    const SerializeHelper2 reading{nullptr, true, false, 0};
    int a = 5, b = -1, c = 7;
    {
        const CHeldScope player("player \"Ada\"");
        HoldWithin(reading, a, 0, 3, "the level of boost_life");
        {
            const CHeldScope inner("yard1");
            HoldWithin(reading, b, 0, 3, "the stars");
        }
        NoteHeldCorrection("the storage slot 7, read as 1");
    }
    HoldWithin(reading, c, 0, 3, "the volume");
    EXPECT_EQ(HeldCorrectionCount(), 4);
    EXPECT_EQ(TakeHeldCorrections(),
              "player \"Ada\": the level of boost_life 5 outside 0 .. 3, read as 3; yard1: the stars -1 outside 0 .. "
              "3, read as 0; player \"Ada\": the storage slot 7, read as 1; the volume 7 outside 0 .. 3, read as 3");
}

// A damaged list may hold thousands of values past their range: the first twelve are said, the
// rest counted, and the count starts again after a take.
TEST_F(HeldValuesTest, PastTwelveNotesTheRestAreCounted) {
    for (int n : {12, 13, 1000}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < n; ++i) NoteHeldCorrection("v" + std::to_string(i));
        EXPECT_EQ(HeldCorrectionCount(), n);
        std::string expected = "v0";
        for (int i = 1; i < 12; ++i) expected += "; v" + std::to_string(i);
        if (n > 12) expected += "; and " + std::to_string(n - 12) + " more";
        EXPECT_EQ(TakeHeldCorrections(), expected);
    }
    EXPECT_EQ(TakeHeldCorrections(), "");
}

// The words and the test are the same for a reader that holds a value and one that refuses its
// record for it: whole numbers below 2^53 in full, others to nine significant digits, and
// writing never finds a value past its range.
TEST(PastRange, IsTestedAndNamedTheSameForEveryBoundedReader) {
    struct TTextCase {
        double value, low, high;
        const char* text;
    };
    const TTextCase texts[] = {
        {9, 0, 3, "the value 9 outside 0 .. 3"},
        {-2147483648.0, -1, 100066, "the value -2147483648 outside -1 .. 100066"},
        {4294967295.0, 0, 1e9, "the value 4294967295 outside 0 .. 1000000000"},
        {1.5, 0, 1, "the value 1.5 outside 0 .. 1"},
        {1.0 / 3.0, 0.5, 0.75, "the value 0.333333333 outside 0.5 .. 0.75"},
        {9007199254740991.0, 0, 1, "the value 9007199254740991 outside 0 .. 1"},  // 2^53 - 1: in full
        {9007199254740992.0, 0, 1, "the value 9.00719925e+15 outside 0 .. 1"},    // 2^53: nine digits
        {1e300, 0, 1, "the value 1e+300 outside 0 .. 1"},
        {-std::numeric_limits<double>::infinity(), 0, 1, "the value -inf outside 0 .. 1"},
    };
    for (const TTextCase& c : texts) EXPECT_EQ(PastRangeText("the value", c.value, c.low, c.high), c.text);

    const SerializeHelper2 reading{nullptr, true, false, 0}, writing{nullptr, true, true, 0};
    struct TRangeCase {
        long long value, low, high;
        bool past;
    };
    const TRangeCase ranges[] = {
        {-1, 0, 3, true}, {0, 0, 3, false}, {3, 0, 3, false}, {4, 0, 3, true}, {LLONG_MIN, LLONG_MIN, LLONG_MAX, false},
        {5, 5, 5, false}, {6, 5, 5, true},
    };
    for (const TRangeCase& c : ranges) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReadPastRange(reading, c.value, c.low, c.high), c.past);
        EXPECT_FALSE(ReadPastRange(writing, c.value, c.low, c.high));
    }
}

}  // namespace
