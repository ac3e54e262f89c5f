/*
 * Checks how CArenaManager reads the arena table Data\arenas.txt from the game's common pak, and
 * how CheckTable judges that table. Each test first mounts a table text as a fresh pak, then
 * builds a manager on the fake game and calls PostConstruct, which reads the table into records.
 * The records are then read back through GetNumArenas, GetArenaAt, GetArena and GetIndexOfArena,
 * or CheckTable is asked for its first failure message. Here PostConstruct succeeds on tables the
 * check refuses, even on garbage, and fails when the file is absent. IsArenaUnlockedFor is tested
 * apart, on records built by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/Parser.h"
#include "game/progress/ArenaManager.h"
#include "game/progress/DataFile.h"
#include "testsupport/FakeProgressGame.h"
#include "testsupport/MediaTestGame.h"

namespace {

// Turns a string with no data into "", so fields the table never set compare equal to an empty
// literal.
std::string Text(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// A game whose common pak holds one Data\arenas.txt.
class ArenaTable : public ::testing::Test {
protected:
    // Writes the table as the pak's one member and hands that pak to the game. The serial gives
    // each call its own file name (common0.pak, common1.pak, ...), so loops that mount one table
    // per case never reuse a name. A manager must be built and read after the Mount whose table it
    // should see.
    void Mount(const std::string& arenas) {
        // A pak file of its own for each table.
        mediatest::SetCommonPak(game, dir.Path("common" + std::to_string(serial++) + ".pak"),
                                {{"Data\\arenas.txt", mediatest::ToBytes(arenas)}});
    }
    CScratchDir dir;
    // The game every manager in a test reads its pak through.
    CFakeProgressGame game;
    // Counts the mounts so far, starting from 0 in each test.
    int serial = 0;
};

// Both header forms are read: the bare "arena = arena1" and "arena: \"arena2\"" with a colon and
// quotes. Quotes around a value are dropped, so coin_sprite "Coins1" reads as Coins1. The leading
// "//" line makes no record.
TEST_F(ArenaTable, ReadsEveryKeyAndKeepsDefaultsForMissingOnes) {
    Mount(
        "// the three arenas\n"
        "arena = arena1\n"
        "  name = \"Green Hill\"\n"
        "  bg = gameplay\\bg_1\n"
        "  icon_sprite = icon_arena1\n"
        "  coin_sprite = \"Coins1\"\n"
        "  coin_money = 3\n"
        "end\n"
        "arena: \"arena2\"\n"
        "  unlock_by = yard2\n"
        "end\n");
    CArenaManager arenas(&game);
    ASSERT_TRUE(arenas.PostConstruct());
    ASSERT_EQ(arenas.GetNumArenas(), 2);
    const Arena* first = arenas.GetArenaAt(0);
    EXPECT_EQ(Text(first->id), "arena1");
    EXPECT_EQ(Text(first->name), "Green Hill");
    EXPECT_EQ(Text(first->bg), "gameplay\\bg_1");
    EXPECT_EQ(Text(first->iconSprite), "icon_arena1");
    EXPECT_EQ(Text(first->coinSprite), "Coins1");
    EXPECT_EQ(first->coinMoney, 3);
    EXPECT_EQ(Text(first->unlockBy), "");
    const Arena* second = arenas.GetArenaAt(1);
    EXPECT_EQ(Text(second->id), "arena2");
    EXPECT_EQ(Text(second->name), "");
    EXPECT_EQ(Text(second->bg), "");
    // A record without coin_money holds 1 coin, not 0, while keys never given stay empty strings.
    EXPECT_EQ(second->coinMoney, 1);
    EXPECT_EQ(Text(second->unlockBy), "yard2");
}

// Each case is a one-record table, so the check always fails. With a good coin value it fails
// later, on the missing arena2, and the message shows which rule stopped it.
TEST_F(ArenaTable, CoinMoneyIsAWholeNumberOfOneToAThousandCoins) {
    static constexpr const char* kNoArena2 =
        "Data\\arenas.txt: no record for the arena arena2 (\"arena = arena2\" up to \"end\")";
    struct TCase {
        // Text put between the header and end; an empty one puts a blank line there.
        const char* line;
        int coins;            // what the record holds after the read
        const char* failure;  // what the check then says
    } cases[] = {
        // A good value leaves the check at the missing second arena.
        {"", 1, kNoArena2},  // no coin_money line keeps the default
        {"coin_money = 1000", 1000, kNoArena2},
        {"coin_money = 1", 1, kNoArena2},  // the least, read
        // A key given twice: one of its values would be lost without a word.
        {"coin_money = 2\ncoin_money = 9", 2,
         "Data\\arenas.txt:3: coin_money = 9: the key coin_money is given twice, on lines 2 and 3"},
        {"coin_money = many", 1, "Data\\arenas.txt:2: coin_money = many: \"many\" is not a whole number"},
        {"coin_money = \"7\"", 1, "Data\\arenas.txt:2: coin_money = \"7\": \"\"7\"\" is not a whole number"},
        {"coin_money = 3x", 1, "Data\\arenas.txt:2: coin_money = 3x: \"3x\" is not a whole number"},
        {"coin_money = 0", 1, "Data\\arenas.txt:2: coin_money = 0: 0 is outside 1 to 1000"},
        {"coin_money = -5", 1, "Data\\arenas.txt:2: coin_money = -5: -5 is outside 1 to 1000"},
        {"coin_money = 1001", 1, "Data\\arenas.txt:2: coin_money = 1001: 1001 is outside 1 to 1000"},
        // A number that AToI would wrap into 2.
        {"coin_money = 4294967298", 1, "Data\\arenas.txt:2: coin_money = 4294967298: 4294967298 is outside 1 to 1000"},
        {"coin_money = 5000\ncoin_money = 2", 1,
         "Data\\arenas.txt:2: coin_money = 5000: 5000 is outside 1 to 1000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        Mount(std::string("arena = arena1\n") + c.line + "\nend\n");
        CArenaManager arenas(&game);
        ASSERT_TRUE(arenas.PostConstruct());
        ASSERT_EQ(arenas.GetNumArenas(), 1);
        EXPECT_EQ(arenas.GetArenaAt(0)->coinMoney, c.coins);
        CommonString failure;
        // Called with only the message argument, so no yard list is given.
        EXPECT_FALSE(arenas.CheckTable(failure));
        EXPECT_EQ(Text(failure), c.failure);
    }
}

TEST_F(ArenaTable, BlockRules) {
    Mount(
        "name = stray\n"  // before any block: ignored
        "arena = first\n"
        "arena = second\n"  // inside a block: neither closes nor opens one
        "name = First\n"
        "end\n"
        "end\n"  // an end outside a block does nothing
        "arena = third\n"
        "name = Left open\n");  // never closed: stays in the table
    CArenaManager arenas(&game);
    ASSERT_TRUE(arenas.PostConstruct());
    // Two records result: the stray line opened nothing, "arena = second" was taken as a line of
    // the open block, and the unclosed third block is still kept.
    ASSERT_EQ(arenas.GetNumArenas(), 2);
    EXPECT_EQ(Text(arenas.GetArenaAt(0)->id), "first");
    // "name = First" comes after "arena = second" yet lands in the first record, since that header
    // opened no block.
    EXPECT_EQ(Text(arenas.GetArenaAt(0)->name), "First");
    EXPECT_EQ(Text(arenas.GetArenaAt(1)->id), "third");
    EXPECT_EQ(Text(arenas.GetArenaAt(1)->name), "Left open");
}

TEST_F(ArenaTable, LookupsSearchFromTheLastRecord) {
    // A table the check refuses (its ids are none the game numbers, one given twice) is still read
    // whole, up to the three records a table may have.
    Mount("arena = a\nname = one\nend\narena = \"\"\nend\narena = a\nname = two\nend\narena = b\nend\n");
    CArenaManager arenas(&game);
    ASSERT_TRUE(arenas.PostConstruct());
    // Records past the third are dropped while reading, not only refused later by the check.
    ASSERT_EQ(arenas.GetNumArenas(), 3) << "the fourth record is past the bound";
    ASSERT_NE(arenas.GetArena("a"), nullptr);
    // Two records share the id a, and the lookups take the later one, whose name is two.
    EXPECT_EQ(Text(arenas.GetArena("a")->name), "two");
    // Index 2, counted from 0, is the third record, the second a.
    EXPECT_EQ(arenas.GetIndexOfArena(CommonString("a")), 2);
    // b was the fourth record, dropped by the bound, so it is not found.
    EXPECT_EQ(arenas.GetIndexOfArena(CommonString("b")), -1);
    EXPECT_EQ(arenas.GetArena("missing"), nullptr);
    EXPECT_EQ(arenas.GetIndexOfArena(CommonString("missing")), -1);
    // The second record's id is empty: it matches nothing, not even an empty search text.
    EXPECT_EQ(arenas.GetArena(""), nullptr);
    EXPECT_EQ(arenas.GetIndexOfArena(CommonString("")), -1);
    // A null search text gives null, as an unknown id does.
    EXPECT_EQ(arenas.GetArena(nullptr), nullptr);
    const std::vector<const char*> ids = arenas.GetArenaIds();
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.end()), (std::vector<std::string>{"a", "a"}))
        << "in the table's order, without the record that has no id";
}

TEST_F(ArenaTable, MissingFileFailsWithAnEmptyTable) {
    Mount("arena = a\nend\n");
    CArenaManager arenas(&game);
    ASSERT_TRUE(arenas.PostConstruct());
    // Mounts a pak without Data\arenas.txt, and the same manager is then read again.
    mediatest::SetCommonPak(game, dir.Path("other.pak"), {{"Data\\other.txt", mediatest::ToBytes("x")}});
    EXPECT_FALSE(arenas.PostConstruct());
    // The failed read leaves no records, not even the one the first read found.
    EXPECT_EQ(arenas.GetNumArenas(), 0);
}

// The static check unlocks an arena whose unlockBy is empty, or whose unlockBy appears anywhere in
// the completed list. For a null arena it answers false.
TEST(ArenaUnlock, UnlockByNamesACompletedYard) {
    // A default-built Arena has no unlockBy, so it is unlocked for any list, even an empty one.
    Arena always;
    Arena byYard2;
    byYard2.unlockBy = "yard2";
    struct TCase {
        const Arena* arena;
        std::vector<const char*> completed;
        bool unlocked;
        const char* why;
    } cases[] = {
        {&always, {}, true, "no unlock_by: unlocked for a fresh profile"},
        {&byYard2, {}, false, "a fresh profile has completed nothing"},
        {&byYard2, {"yard1"}, false, "another yard does not count"},
        {&byYard2, {"yard1", "yard2"}, true, "found anywhere in the list"},
        {&byYard2, {"yard2", "yard3"}, true, "found at the front"},
        {nullptr, {"yard2"}, false, "no arena"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CArenaManager::IsArenaUnlockedFor(c.arena, c.completed), c.unlocked) << c.why;
}

}  // namespace

namespace {

// One arena block as the game ships them, with one line changed through `extra` (a later line
// overwrites an earlier one).
// An arena's record of name, background, coin set and coins (2), each of the four unless `extra`
// gives that key itself, then the lines of `extra`.
std::string Block(const char* id, const std::string& extra = "") {
    // Starts from the header and adds the four shipped lines, so a plain block is six lines.
    std::string block = std::string("arena = ") + id + "\n";
    for (const char* line : {"  name = Field\n", "  bg = \"ui\\gameplay\\bg\"\n", "  coin_sprite = Coin_Gold\n",
                             "  coin_money = 2\n"}) {
        // The key is the line up to and including '=', leading spaces too, as in "  coin_money =".
        // An extra that holds that text drops the shipped line, so the record has the key once. An
        // extra of "  coin_money = 1\n" gives a six-line block, while "  unlock_by = yard1\n"
        // replaces nothing and gives seven.
        const std::string key = std::string(line).substr(0, std::string(line).find('=') + 1);
        if (extra.find(key) == std::string::npos) block += line;
    }
    // The extra lines go after the shipped ones and before end.
    return block + extra + "end\n";
}

TEST_F(ArenaTable, TheCheckRefusesATableTheGameCannotRunWithAndNamesTheMember) {
    // Each block is six lines, seven with an extra line; the third starts on line 13.
    const std::string three = Block("arena1") + Block("arena2", "  unlock_by = yard1\n") + Block("arena3");
    struct TCase {
        std::string table;
        const char* failure;  // empty: the table passes
        const char* why;
    } cases[] = {
        {three, "", "the three numbered arenas"},
        {Block("arena1") + Block("arena2", "  coin_money = 1\n") + Block("arena3", "  coin_money = 1000\n"), "",
         "1 and 1,000 coins are the edges"},
        {"", "Data\\arenas.txt: no record for the arena arena1", "an empty table"},
        {"\x89PNG\r\n\x1a\n this is no table \x01\x02=\xff\n", "Data\\arenas.txt: no record for the arena arena1",
         "garbage"},
        {Block("arena1") + Block("arena2") + "arena = arena3\n  name = Cave\n",
         "Data\\arenas.txt: the file ends inside the record of the arena arena3 (no \"end\"): it is cut short",
         "a table cut inside the last block"},
        {Block("arena1") + Block("arena2") + Block("arena3") + "arena = ",
         "Data\\arenas.txt: the file ends inside the record of the arena ? (no \"end\"): it is cut short",
         "a table cut inside a record's name: the cut is told first"},
        {Block("arena1") + Block("arena2") + "arena = arena3\n  coin_money = ",
         "Data\\arenas.txt: the file ends inside the record of the arena arena3 (no \"end\"): it is cut short",
         "a table cut inside a value: the cut is told, not the value"},
        {Block("arena1") + Block("arena2"), "Data\\arenas.txt: no record for the arena arena3",
         "a table cut after a block"},
        {Block("arena1") + Block("arena2", "  coin_sprite = \"\"\n") + Block("arena3"),
         "Data\\arenas.txt: the arena arena2 has no coin sprite set (coin_sprite)", "no coin sprite set"},
        {Block("arena1") + Block("arena2", "  bg = \n") + Block("arena3"),
         "Data\\arenas.txt: the arena arena2 has no background (bg)", "no background"},
        {Block("arena1", "  coin_money = 0\n") + Block("arena2") + Block("arena3"),
         "Data\\arenas.txt:5: coin_money = 0: 0 is outside 1 to 1000", "no coins"},
        {Block("arena1") + Block("arena2") + Block("arena3", "  coin_money = 1001\n"),
         "Data\\arenas.txt:17: coin_money = 1001: 1001 is outside 1 to 1000", "past the bound"},
        {Block("arena1") + Block("arena2") + Block("arena3", "  coin_money = many\n"),
         "Data\\arenas.txt:17: coin_money = many: \"many\" is not a whole number", "text where a number belongs"},
        {Block("arena1") + Block("arena2") + Block("arena3", "  bg = \"ui\\gameplay\\bg\"\n  bg = \"ui\\gameplay\\bg2\"\n"),
         "Data\\arenas.txt:18: bg = \"ui\\gameplay\\bg2\": the key bg is given twice, on lines 17 and 18",
         "two backgrounds: the second would be drawn"},
        {Block("arena1") + Block("arena2") + Block("arena7"),
         "Data\\arenas.txt:13: arena = arena7: record 3 must be the arena arena3: the game numbers the arenas by "
         "their order",
         "an arena the game does not number"},
        {Block("arena2") + Block("arena1") + Block("arena3"),
         "Data\\arenas.txt:1: arena = arena2: record 1 must be the arena arena1", "out of order"},
        {three + Block("arena4"), "Data\\arenas.txt:20: arena = arena4: more than the 3 arenas a table may have",
         "a fourth arena"},
        {three + Block("arena3"), "Data\\arenas.txt:20: arena = arena3: more than the 3 arenas a table may have",
         "an arena twice, past the three"},
        {Block("arena1") + Block("arena1") + Block("arena3"),
         "Data\\arenas.txt:7: arena = arena1: the arena arena1 is given twice, on lines 1 and 7",
         "an arena twice among the three"},
        {Block("arena1") + Block("arena2", "  unlock_by = yard9\n") + Block("arena3"),
         "Data\\arenas.txt: the arena arena2 is unlocked by the yard yard9, which Data\\yards.txt does not have",
         "an unknown yard would keep the arena locked for ever"},
        {Block("arena1", "  unlock_by = yard9\n") + Block("arena2") + Block("arena3"),
         "Data\\arenas.txt: the first arena arena1 is unlocked by the yard yard9 (unlock_by): a new player could "
         "play no round",
         "the first arena behind an unknown yard"},
        {Block("arena1", "  unlock_by = yard1\n") + Block("arena2") + Block("arena3"),
         "Data\\arenas.txt: the first arena arena1 is unlocked by the yard yard1 (unlock_by): a new player could "
         "play no round",
         "the first arena behind a yard, whose stars cost the coins only rounds give"},
        {Block("arena1") + Block("arena2") + Block("arena3", "  unlock_by = y\n"),
         "Data\\arenas.txt: the arena arena3 is unlocked by the yard y,", "a one-letter unknown yard"},
        {Block("arena1", "  unlock_by = y\n") + Block("arena2") + Block("arena3"),
         "Data\\arenas.txt: the first arena arena1 is unlocked by the yard y (unlock_by): a new player could play no "
         "round",
         "the first arena behind a one-letter yard"},
        {Block("arena1", "  bg = \n") + Block("arena2") + Block("arena3"),
         "Data\\arenas.txt: the arena arena1 has no background (bg)", "the first arena without a background"},
        {Block("arena1", "  bg = x\n  coin_sprite = c\n") + Block("arena2", "  unlock_by = yard2\n") + Block("arena3"),
         "", "one-letter names are names"},
        {Block("arena1") + Block("arena2") + "arena = x\n",
         "Data\\arenas.txt: the file ends inside the record of the arena x (no \"end\")", "a one-letter record cut"},
    };
    // The yards the check is told exist: yard1 and yard2 are among them, yard9 and y are not.
    const char* const yards[] = {"yard1", "yard2"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Mount(c.table);
        CArenaManager arenas(&game);
        ASSERT_TRUE(arenas.PostConstruct());
        CommonString failure;
        // The second argument lists the existing yards, against which every unlock_by is checked.
        const bool passed = arenas.CheckTable(failure, yards);
        EXPECT_EQ(passed, c.failure[0] == '\0');
        // Only the start of the message is compared, up to the expected text's length, so a case
        // may give just a prefix. For a passing case that length is 0 and this holds for any text,
        // leaving the pass/fail comparison above to decide.
        EXPECT_EQ(Text(failure).substr(0, std::strlen(c.failure)), c.failure);
    }
    // Each coin sprite set must be one the sprite tables define.
    Mount(Block("arena1") + Block("arena2", "  coin_sprite = Coin_Ruby\n") + Block("arena3"));
    // The third argument of CheckTable tells which coin sprite set names exist.
    CArenaManager coins(&game);
    ASSERT_TRUE(coins.PostConstruct());
    // Builds a name test that answers true exactly for the names in the list, which is copied into
    // the lambda.
    const auto defines = [](std::vector<std::string> sets) {
        return TDataNameTest(
            [sets](const char* name) { return std::find(sets.begin(), sets.end(), name) != sets.end(); });
    };
    CommonString told;
    // Coin_Gold is the shipped blocks' set and Coin_Ruby the one arena2 names, so with both known
    // the table passes.
    EXPECT_TRUE(coins.CheckTable(told, yards, defines({"Coin_Gold", "Coin_Ruby"})));
    EXPECT_FALSE(coins.CheckTable(told, yards, defines({"Coin_Gold"})));
    EXPECT_EQ(Text(told),
              "Data\\arenas.txt: the arena arena2 has the coin sprite set Coin_Ruby (coin_sprite), which no sprite "
              "table defines");
    // Each background must be an image the pak holds: the round would find it missing only when the
    // arena is played.
    Mount(Block("arena1") + Block("arena2", "  bg = \"ui\\gameplay\\gone\"\n") + Block("arena3"));
    CArenaManager backgrounds(&game);
    ASSERT_TRUE(backgrounds.PostConstruct());
    // The fourth argument tells which background names the pak holds as images. The coin test is
    // held fixed, so it passes.
    const TDataNameTest sets = defines({"Coin_Gold"});
    // ui\gameplay\bg is the shipped background, and the other name is the one arena2 gives.
    EXPECT_TRUE(backgrounds.CheckTable(told, yards, sets, defines({"ui\\gameplay\\bg", "ui\\gameplay\\gone"})));
    EXPECT_FALSE(backgrounds.CheckTable(told, yards, sets, defines({"ui\\gameplay\\bg"})));
    EXPECT_EQ(Text(told),
              "Data\\arenas.txt: the arena arena2 has the background ui\\gameplay\\gone (bg), which the pak does not "
              "hold as an image");
    // Without the yard table the unlock yards are not checked.
    Mount(Block("arena1") + Block("arena2", "  unlock_by = yard9\n") + Block("arena3"));
    CArenaManager arenas(&game);
    ASSERT_TRUE(arenas.PostConstruct());
    CommonString failure;
    // With no yard list, the unknown yard9 passes the check.
    EXPECT_TRUE(arenas.CheckTable(failure));
}

}  // namespace
