// The one check of a name given twice, the bound of a table's records and the repeat rule of a
// record's keys, with the wording every reader refuses them in.
#include "core/TwinCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Parser.h"

namespace {

using TText = CDataFileReader::TText;
using EAdd = CTwinCheck::EAdd;

TParseInput InputOf(std::string_view text, const char* name) {
    return ParseInputOf(std::span<const char>(text.data(), text.size()), name);
}

// Add answers New for a name it has not kept and Twin for one it has, and FirstPlace then gives
// the place stored with the first copy; for example "sack" at 9 and again at 12 gives Twin with
// FirstPlace 9. Names match only whole and case for case, and a CommonString matches a
// std::string_view of the same characters.
TEST(TwinCheck, ANameGivenAgainIsATwinThatKnowsWhereTheFirstWas) {
    CTwinCheck names;
    EXPECT_EQ(names.Add(std::string_view("pouch"), 3), EAdd::New);
    EXPECT_EQ(names.Add(std::string_view("sack"), 9), EAdd::New);
    EXPECT_EQ(names.Add(std::string_view("pouc"), 10), EAdd::New) << "a name that only begins alike";
    EXPECT_EQ(names.Add(std::string_view("Pouch"), 11), EAdd::New) << "names differ in case";
    EXPECT_EQ(names.Add(std::string_view("sack"), 12), EAdd::Twin);
    EXPECT_EQ(names.FirstPlace(), 9);
    EXPECT_EQ(names.Add(CommonString("pouch"), 40), EAdd::Twin) << "an engine string is the same name";
    EXPECT_EQ(names.FirstPlace(), 3);
    EXPECT_EQ(names.Add(std::string_view("pouch"), 41), EAdd::Twin);
    // A twin never replaces the stored place, so "pouch" given at 3, 40 and 41 still reports 3.
    EXPECT_EQ(names.FirstPlace(), 3) << "the first place stays the first";
    EXPECT_EQ(names.PlaceOf(std::string_view("sack")), 9);
    EXPECT_EQ(names.PlaceOf(CommonString("Pouch")), 11);
    EXPECT_EQ(names.PlaceOf(std::string_view("bag")), -1);
    // Count grows on every Add that is not refused, so the four new names and three twins make 7.
    EXPECT_EQ(names.Count(), 7) << "every record counts, twins too";
}

// An empty name, whether given as an empty std::string_view or as a default CommonString, is never
// kept, so PlaceOf cannot find it; it still adds one to Count.
TEST(TwinCheck, AnEmptyNameIsCountedButNeverATwin) {
    CTwinCheck names;
    EXPECT_EQ(names.Add(std::string_view(""), 1), EAdd::New);
    EXPECT_EQ(names.Add(CommonString(), 2), EAdd::New);
    EXPECT_EQ(names.Add(std::string_view(""), 3), EAdd::New);
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names.PlaceOf(std::string_view("")), -1);
    EXPECT_EQ(names.PlaceOf(CommonString()), -1);
}

// With a bound of 3, the fourth Add is TooMany before any twin lookup, so a repeated "a" in fourth
// place is refused rather than called a twin.
TEST(TwinCheck, TheBoundCountsEveryRecordAndRefusesTheFirstPastIt) {
    struct TCase {
        const char* names[5];
        EAdd last;
        const char* why;
    } const cases[] = {
        {{"a", "b", "c", nullptr, nullptr}, EAdd::New, "the third of three"},
        {{"a", "b", "c", "d", nullptr}, EAdd::TooMany, "a fourth name"},
        {{"a", "b", "c", "a", nullptr}, EAdd::TooMany, "a twin past the bound is one too many first"},
        {{"a", "a", "a", "b", nullptr}, EAdd::TooMany, "twins count toward the bound"},
        {{"a", "", "", "", nullptr}, EAdd::TooMany, "so do records without a name"},
        {{"a", "b", "a", nullptr, nullptr}, EAdd::Twin, "a twin within the bound"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CTwinCheck names(3);
        EXPECT_EQ(names.Most(), 3);
        EAdd last = EAdd::New;
        int place = 0;
        // The nullptr entries only pad the fixed array, so place ends equal to the number of names
        // given.
        for (const char* name : c.names)
            if (name != nullptr) last = names.Add(std::string_view(name), ++place);
        EXPECT_EQ(last, c.last);
        // A refused record is not counted, so Count stops at the bound; for example four names
        // give min(4, 3) = 3.
        EXPECT_EQ(names.Count(), std::min(place, 3));
    }
    // Past the bound nothing is kept, so a name first given there is unknown.
    CTwinCheck two(2);
    // A name refused past the bound is not stored, so giving "c" again is TooMany once more, not
    // Twin.
    ASSERT_EQ(two.Add(std::string_view("a"), 1), EAdd::New);
    ASSERT_EQ(two.Add(std::string_view("b"), 2), EAdd::New);
    EXPECT_EQ(two.Add(std::string_view("c"), 3), EAdd::TooMany);
    EXPECT_EQ(two.PlaceOf(std::string_view("c")), -1);
    EXPECT_EQ(two.Add(std::string_view("c"), 4), EAdd::TooMany);
    // Cleared, the names go and the bound stays.
    two.Clear();
    EXPECT_EQ(two.Count(), 0);
    EXPECT_EQ(two.PlaceOf(std::string_view("a")), -1);
    EXPECT_EQ(two.Add(std::string_view("c"), 5), EAdd::New);
    EXPECT_EQ(two.Add(std::string_view("a"), 6), EAdd::New);
    EXPECT_EQ(two.Add(std::string_view("b"), 7), EAdd::TooMany);
}

TEST(TwinCheck, TheWordingNamesBothPlacesAndTheBound) {
    // The message names the record's kind, the name and both line numbers; DescribeTwinAt puts the
    // two places in as given.
    EXPECT_EQ(DescribeTwin("purchase", "coins_sack", 12, 40), "the purchase coins_sack is given twice, on lines 12 and 40");
    EXPECT_EQ(DescribeTwinAt("set", "btn", "ui\\a.txt:3", "ui\\b.txt:7"),
              "the set btn is given twice, at ui\\a.txt:3 and at ui\\b.txt:7");
    EXPECT_EQ(DescribeTwin("key", "bad\x01name", 1, 2), "the key bad?name is given twice, on lines 1 and 2")
        << "only printable characters reach a message";
    const std::string longName(120, 'n');
    EXPECT_EQ(DescribeTwin("member", longName.c_str(), 1, 2), "the member " + longName + " is given twice, on lines 1 and 2")
        << "a long member name is named whole";
    // Without a third argument the holder is called a table; the third argument replaces that
    // word.
    EXPECT_EQ(DescribeTooMany("purchase records", 64), "more than the 64 purchase records a table may have");
    EXPECT_EQ(DescribeTooMany("quests", 64, "set"), "more than the 64 quests a set may have");
}

// The third line's quoted "a" goes through Parser::ExtractName, so it is the same name as the
// first line's a. The two later lines pass the bound of 3 and are refused as TooMany.
TEST(TwinCheck, ARecordNameTwiceOrPastTheBoundIsTheReadersFault) {
    CDataFileReader reader("Data\\t.txt");
    TParseInput input = InputOf(std::string_view("rec = a\nrec = b\nrec = \"a\"\nrec = c\nrec = d\n"), "t");
    CTwinCheck names(3);
    std::vector<EAdd> answers;
    ASSERT_TRUE(reader.ReadLines(input, [&](const TText& line) {
        TText key, value;
        Parser::ReadPropertyFromString(line, key, value);
        answers.push_back(names.AddRecord(reader, key, value, "record", CommonString(Parser::ExtractName(value).GetData()),
                                          "records"));
        return true;
    }));
    EXPECT_EQ(answers, (std::vector<EAdd>{EAdd::New, EAdd::New, EAdd::Twin, EAdd::TooMany, EAdd::TooMany}));
    EXPECT_EQ(std::string(reader.Fault().GetDataConst()),
              "Data\\t.txt:3: rec = \"a\": the record a is given twice, on lines 1 and 3")
        << "the first fault is kept";
    // With a bound of 2, the third record is refused, and the fault gives the bound and the plural
    // kind "records".
    CDataFileReader bounded("Data\\t.txt");
    TParseInput more = InputOf(std::string_view("rec = a\nrec = b\nrec = c\n"), "t");
    CTwinCheck two(2);
    ASSERT_TRUE(bounded.ReadLines(more, [&](const TText& line) {
        TText key, value;
        Parser::ReadPropertyFromString(line, key, value);
        (void)two.AddRecord(bounded, key, value, "record", CommonString(value.GetData()), "records");
        return true;
    }));
    EXPECT_EQ(std::string(bounded.Fault().GetDataConst()),
              "Data\\t.txt:3: rec = c: more than the 2 records a table may have");
}

// Open at each "{" starts a fresh set of keys for the record. Keys in kRepeating may be given
// again in the same record. Take returns false for a key refused as a twin and records the fault
// on the reader.
TEST(RecordKeys, AKeyTwiceInOneRecordIsRefusedNamingBothLinesUnlessItRepeats) {
    static constexpr const char* kRepeating[] = {"point", "flag"};
    struct TCase {
        const char* text;
        const char* fault;  // empty: every key taken
        const char* why;
    } const cases[] = {
        {"{\nbg = a\nname = b\n}\n{\nbg = c\n}\n", "", "each record its own keys"},
        {"{\npoint = 1, 2\npoint = 3, 4\nflag = x\nflag = y\n}\n", "", "keys that add to a list"},
        {"{\nbg = a\nname = n\nbg = b\n}\n", "t.txt:4: bg = b: the key bg is given twice, on lines 2 and 4",
         "two backgrounds"},
        {"{\nbg = a\n}\n{\nname = n\nname = n\n}\n", "t.txt:6: name = n: the key name is given twice, on lines 5 and 6",
         "the same value twice is still a twin"},
        {"{\nBg = a\nbg = b\n}\n", "", "keys differ in case"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CDataFileReader reader("t.txt");
        CRecordKeys keys(kRepeating);
        TParseInput input = InputOf(std::string_view(c.text), "t.txt");
        int refused = 0;
        ASSERT_TRUE(reader.ReadLines(input, [&](const TText& line) {
            if (line == "{") {
                keys.Open();
                return true;
            }
            TText key, value;
            // Lines that hold no property, such as "}", are passed over without reaching Take.
            if (Parser::ReadPropertyFromString(line, key, value) == 0) return true;
            if (!keys.Take(reader, key, value)) ++refused;
            return true;
        }));
        EXPECT_EQ(std::string(reader.Fault().Length() > 0 ? reader.Fault().GetDataConst() : ""), c.fault);
        // Each case holds at most one twin key, so exactly one refusal goes with a fault and none
        // goes with an empty one.
        EXPECT_EQ(refused, c.fault[0] == '\0' ? 0 : 1);
    }
}

}  // namespace
