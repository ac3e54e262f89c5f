/*
 * Tests for the reader of the bird sound table (Data\bird_sounds.txt). Each test mounts a table as
 * the only file of a fresh pak, builds a CBirdSoundsManager over the test game and reads it with
 * PostConstruct. The tests then check what the reader keeps, how it registers sounds with a
 * CSoundManager, how the game creates both, and which failure text CheckTable gives for tables it
 * refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "core/QuorvanUtils.h"
#include "game/farm/BirdSoundsManager.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/TestTheGame.h"

namespace {

// Null data becomes an empty string, so a comparison never dereferences a null pointer.
std::string Text(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// Copies a list into a std::vector so that a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Texts(const CQuorvanObjPtrArray<CommonString*>& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.push_back(Text(*list[i]));
    return out;
}

class BirdSounds : public ::testing::Test {
protected:
    // The serial number gives each mount its own pak file (common0.pak, common1.pak, ...), so a
    // test that mounts several tables never reuses a file name.
    void Mount(const std::string& text) {
        mediatest::SetCommonPak(game, dir.Path("common" + std::to_string(serial++) + ".pak"),
                                {{"Data\\bird_sounds.txt", mediatest::ToBytes(text)}});
    }
    CScratchDir dir;
    CTestTheGame game;
    int serial = 0;
};

// The table has three records, one of them a second record for bird1, plus a stray call before the
// first "bird" line, which no record receives.
const char* const kTable =
    "eat = stray\n"  // before any bird: ignored
    "bird = \"bird1\"\n"
    "  eat = chirp_a\n"
    "  eat = \"chirp_b\"\n"
    "  drink = sip\n"
    "  question = hmm\n"
    "  tap = boing\n"
    "  tap_spin = whee\n"
    "end\n"
    "bird = bird2\n"
    "  eat = chirp_a\n"  // shared with bird1
    "  eat = chirp_a\n"  // twice in one list
    "  tap = honk\n"
    "end\n"
    "bird = bird1\n"
    "  eat = late\n"
    "end\n";

// The reader keeps every record, including the repeated bird1, so there are 3 birds. A lookup
// returns the earliest record with that name.
TEST_F(BirdSounds, ReadsRepeatableKeysPerBird) {
    Mount(kTable);
    CBirdSoundsManager birds(&game);
    ASSERT_EQ(birds.PostConstruct(), 1);
    EXPECT_EQ(Text(birds.m_FilePrefix), "Birds\\");
    ASSERT_EQ(birds.GetNumBirds(), 3);
    TBirdSounds* one = birds.GetSoundsForBird(CommonString("bird1"));
    ASSERT_EQ(one, birds.m_Birds[0]) << "two records with one name: the first is found";
    EXPECT_EQ(Texts(one->eat), (std::vector<std::string>{"chirp_a", "chirp_b"}));
    EXPECT_EQ(Texts(one->drink), (std::vector<std::string>{"sip"}));
    EXPECT_EQ(Texts(one->question), (std::vector<std::string>{"hmm"}));
    EXPECT_EQ(Texts(one->tap), (std::vector<std::string>{"boing"}));
    EXPECT_EQ(Texts(one->tap_spin), (std::vector<std::string>{"whee"}));
    TBirdSounds* two = birds.GetSoundsForBird(CommonString("bird2"));
    ASSERT_NE(two, nullptr);
    // Repeats within one list are kept as they stand. They are not merged.
    EXPECT_EQ(Texts(two->eat), (std::vector<std::string>{"chirp_a", "chirp_a"}));
    EXPECT_EQ(two->drink.count, 0) << "an empty list plays nothing";
    EXPECT_EQ(birds.GetSoundsForBird(CommonString("bird9")), nullptr);
    EXPECT_EQ(birds.GetSoundsForBird(CommonString("Bird1")), nullptr) << "names compare case-sensitively";
}

// Ids are collected across all lists in file order, and each id counts only once. chirp_a is used
// three times but is listed once, at 0. late comes from the third record, so it is last, at 7.
// stray is outside any record and does not appear.
TEST_F(BirdSounds, DistinctIdsInOrderOfFirstAppearanceEachIndexedAtItsPlace) {
    Mount(kTable);
    CBirdSoundsManager birds(&game);
    ASSERT_EQ(birds.PostConstruct(), 1);
    const std::vector<std::string> expected = {"chirp_a", "chirp_b", "sip", "hmm", "boing", "whee", "honk", "late"};
    ASSERT_EQ(birds.GetNumSoundIds(), static_cast<int>(expected.size()));
    for (int i = 0; i < birds.GetNumSoundIds(); ++i) {
        EXPECT_EQ(Text(birds.GetSoundId(i)), expected[i]);
        // The id set's lookup must agree with the index that GetSoundId uses for the same id.
        EXPECT_EQ(birds.m_IdSet.PlaceOf(std::string_view(expected[i])), i);
    }
}

// Each distinct id becomes one sound effect. Its name is the id and its file is the "Birds\\"
// prefix joined to the id, so the 8 ids give 8 effects.
TEST_F(BirdSounds, RegistersEachIdOnceUnderTheBirdsFolder) {
    Mount(kTable);
    CSoundManager sounds(&game);
    game.m_pSoundManager = &sounds;
    CBirdSoundsManager birds(&game);
    ASSERT_EQ(birds.PostConstruct(), 1);
    ASSERT_EQ(birds.AddBirdSoundsToSoundManager(), 1);
    ASSERT_EQ(sounds.GetNumSoundFX(), 8);
    EXPECT_EQ(Text(sounds.GetSoundFX(0)->name), "chirp_a");
    EXPECT_EQ(Text(sounds.GetSoundFX(0)->file), "Birds\\chirp_a");
    EXPECT_EQ(Text(sounds.GetSoundFX(7)->file), "Birds\\late");
    ASSERT_NE(sounds.FindSoundFX(CommonString("honk")), nullptr);
    // The manager here lives on the stack. The pointer is cleared before it goes out of scope so
    // that the game, which deletes its sound manager, never deletes it.
    game.m_pSoundManager = nullptr;

    // Read without PostConstruct the prefix is empty and the id alone is the file name.
    CSoundManager plain(&game);
    game.m_pSoundManager = &plain;
    CBirdSoundsManager unprefixed(&game);
    // A bare file name reads the same table. Index 2 is sip, the third distinct id.
    ASSERT_EQ(unprefixed.ReadDataFromFile(CommonString("bird_sounds.txt")), 1);
    ASSERT_EQ(unprefixed.AddBirdSoundsToSoundManager(), 1);
    EXPECT_EQ(Text(plain.GetSoundFX(2)->file), "sip");
    game.m_pSoundManager = nullptr;
    // Registration fails when the game has no sound manager.
    EXPECT_EQ(unprefixed.AddBirdSoundsToSoundManager(), 0) << "no sound manager";
}

// The second pak replaces the first and has no bird_sounds.txt, so the read fails and the prefix
// stays empty.
TEST_F(BirdSounds, MissingFileFailsTheStartUp) {
    Mount("");
    mediatest::SetCommonPak(game, dir.Path("none.pak"), {{"Data\\other.txt", mediatest::ToBytes("x")}});
    CBirdSoundsManager birds(&game);
    EXPECT_EQ(birds.PostConstruct(), 0);
    EXPECT_EQ(Text(birds.m_FilePrefix), "");
}

}  // namespace

namespace {

// The table without its second record of bird1.
std::string TableOnce() {
    const std::string table = kTable;
    // The first bird1 record is written with quotes, so rfind finds only the unquoted second one.
    // Cutting there leaves bird1 and bird2, each once.
    return table.substr(0, table.rfind("bird = bird1"));
}

// Creation also registers the sounds, so it fails while the game has no sound manager.
TEST_F(BirdSounds, TheGameMakesTheTableAfterItsSoundTable) {
    Mount(TableOnce());
    EXPECT_FALSE(game.CreateBirdSoundsManager()) << "no sound manager to add the sounds to";
    // The manager is made with new because the game object deletes it.
    game.m_pSoundManager = new CSoundManager(&game);
    ASSERT_TRUE(game.CreateBirdSoundsManager());
    ASSERT_NE(game.m_pBirdSoundsManager, nullptr);
    EXPECT_EQ(game.m_pBirdSoundsManager->GetNumBirds(), 2);
    ASSERT_NE(game.m_pSoundManager->FindSoundFX(CommonString("whee")), nullptr);
    EXPECT_EQ(Text(game.m_pSoundManager->FindSoundFX(CommonString("whee"))->file), "Birds\\whee");
    // The game object deletes both when it goes.
}

}  // namespace

namespace {

// Every table here still reads with PostConstruct. Only CheckTable refuses one, so reading is more
// lenient than checking.
TEST_F(BirdSounds, TheCheckRefusesATableTheGameCannotStartWithAndNamesTheMember) {
    const auto birds = [](int count, const std::string& calls) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "bird = bird" + std::to_string(i) + "\n" + calls + "end\n";
        return text;
    };
    std::string sixtyFourEats, sixtyFiveEats;
    for (int i = 0; i < 64; ++i) sixtyFourEats += "  eat = e" + std::to_string(i) + "\n";
    sixtyFiveEats = sixtyFourEats + "  eat = more\n";
    // Appending "y" later makes an id of 65 characters, one past the limit.
    const std::string longest(64, 'x');
    struct TCase {
        std::string table;
        const char* failure;  // empty: the table passes
        const char* why;
    } cases[] = {
        {TableOnce(), "", "the readers' own table, each bird once"},
        {kTable, "Data\\bird_sounds.txt:15: bird = bird1: the bird bird1 is given twice, on lines 2 and 15",
         "a bird whose second record is never used"},
        {birds(1, "  eat = a\n  sing = la\n"),
         "Data\\bird_sounds.txt:3: sing = la: \"sing\" is none of eat, drink, question, tap, tap_spin",
         "a key the table does not have, whose calls would never play"},
        {birds(1, "  eat = a\n  Eat = b\n"),
         "Data\\bird_sounds.txt:3: Eat = b: \"Eat\" is none of eat, drink, question, tap, tap_spin",
         "keys compare case-sensitively"},
        {birds(1, "  bird = bird9\n"),
         "Data\\bird_sounds.txt:2: bird = bird9: \"bird\" is none of eat, drink, question, tap, tap_spin",
         "a record opened inside another, its end left out"},
        {birds(256, "  eat = a.wav\n"), "", "256 birds are allowed"},
        {birds(1, sixtyFourEats), "", "64 calls for one moment are allowed"},
        {birds(1, "  tap = " + longest + "\n"), "", "an id of 64 characters is allowed"},
        {"", "Data\\bird_sounds.txt: no bird record", "an empty table"},
        {"\x89PNG\r\n\x1a\n this is no picture \x89PNG\r\n\x1a\n this is no picture ",
         "Data\\bird_sounds.txt: no bird record", "the bytes of another kind of file"},
        {"eat = a\ntap = b\n", "Data\\bird_sounds.txt: no bird record", "calls outside any record"},
        {birds(2, "") + "bird = bird3\n  eat = a.wav\n  tap = honk.wa",
         "Data\\bird_sounds.txt: the file ends inside the record of the bird bird3 (no \"end\"): it is cut short",
         "a table cut inside its last record"},
        // Each record is two lines: the 257th opens on line 513.
        {birds(257, ""), "Data\\bird_sounds.txt:513: bird = bird257: more than the 256 bird records a table may have",
         "too many"},
        {"bird = \"\"\n  eat = a\nend\n",
         "Data\\bird_sounds.txt: bird record 1 has no name of 1 to 64 printable characters", "no name"},
        {birds(1, sixtyFiveEats),
         "Data\\bird_sounds.txt:66: eat = more: more than the 64 \"eat\" calls a bird may have", "too many calls"},
        {birds(2, "") + "bird = bird3\n  drink = a\n  drink = \"\"\nend\n",
         "Data\\bird_sounds.txt: bird bird3: drink call 2 is no sound id of 1 to 64 printable characters",
         "an empty id"},
        {birds(1, "  tap_spin = " + longest + "y\n"),
         "Data\\bird_sounds.txt: bird bird1: tap_spin call 1 is no sound id", "an id of 65 characters"},
        {birds(1, "  question = a\x01\x02\n"), "Data\\bird_sounds.txt: bird bird1: question call 1 is no sound id",
         "control characters"},
        {birds(1, "  tap = \xe9t\xe9\n"), "Data\\bird_sounds.txt: bird bird1: tap call 1 is no sound id",
         "bytes past ASCII"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Mount(c.table);
        CBirdSoundsManager table(&game);
        ASSERT_EQ(table.PostConstruct(), 1);
        CommonString failure;
        // CheckTable returns true exactly when the case expects no failure text.
        EXPECT_EQ(table.CheckTable(failure), c.failure[0] == '\0');
        // Only the leading part of the failure text is compared, so more text may follow it. For a
        // passing case that part is empty and always matches.
        EXPECT_EQ(Text(failure).substr(0, std::strlen(c.failure)), c.failure);
    }
}

// The yards' bird list is compared in both directions, and its order does not matter. Names must
// match exactly: bird1x matches no record, so bird1's record is reported as unsold.
TEST_F(BirdSounds, EveryBirdTheYardsSellHasOneRecordAndNoOtherHasOne) {
    const std::string table = "bird = bird1\n  eat = a\nend\nbird = bird2\n  eat = b\nend\n";
    struct TCase {
        std::vector<const char*> birds;  // what the yards sell
        const char* failure;             // empty: passes
    } const cases[] = {
        {{"bird1", "bird2"}, ""},
        {{"bird2", "bird1"}, ""},
        {{}, ""},  // without the yards nothing is compared
        {{"bird1"}, "Data\\bird_sounds.txt: the record of the bird bird2 names no bird the yards sell"},
        {{"bird1", "bird2", "bird3"},
         "Data\\bird_sounds.txt: no record for the bird bird3, which a yard sells (\"bird = bird3\")"},
        {{"bird1x", "bird2"}, "Data\\bird_sounds.txt: the record of the bird bird1 names no bird the yards sell"},
    };
    Mount(table);
    CBirdSoundsManager sounds(&game);
    ASSERT_EQ(sounds.PostConstruct(), 1);
    for (const TCase& c : cases) {
        CommonString failure;
        EXPECT_EQ(sounds.CheckTable(failure, c.birds), c.failure[0] == '\0') << c.failure;
        // Unlike the previous test, the whole failure text is compared here.
        EXPECT_EQ(Text(failure), c.failure);
    }
}

// The table is checked before any sound is registered, so a refused table adds none.
TEST_F(BirdSounds, TheGameRefusesAGarbledTableNamingTheMember) {
    game.m_pSoundManager = new CSoundManager(&game);
    Mount("\x89PNG\r\n\x1a\n this is no picture ");
    CommonString failure;
    EXPECT_FALSE(game.CreateBirdSoundsManager(&failure));
    // rfind with start 0 tests whether the failure text begins with the expected text.
    EXPECT_EQ(Text(failure).rfind("Data\\bird_sounds.txt: no bird record", 0), 0u) << Text(failure);
    EXPECT_EQ(game.m_pSoundManager->GetNumSoundFX(), 0) << "no sound is added from a refused table";

    // A pak without the file gives the open-or-read failure instead of a parse failure.
    mediatest::SetCommonPak(game, dir.Path("none.pak"), {{"Data\\other.txt", mediatest::ToBytes("x")}});
    EXPECT_FALSE(game.CreateBirdSoundsManager(&failure));
    EXPECT_EQ(Text(failure), "Data\\bird_sounds.txt: cannot be opened or read in the paks");
}

}  // namespace
