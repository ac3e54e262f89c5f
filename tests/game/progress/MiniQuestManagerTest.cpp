// Mini-quests: "Data\miniquests.txt" read from a test pak, the look-ups, the purchase rule, the
// bonus of an arena and the coins of a round.
#include "game/progress/MiniQuestManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ProgressFakeGame.h"
#include "core/Parser.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchDir.h"

namespace {

// Wraps a C string in a CommonString, so the tables of plain literals below can be handed to the
// manager's look-ups by yard, quest and object.
CommonString S(const char* text) { return CommonString(text); }

// Two yards affecting arena1, one of them arena2 as well; a shared object; quoted names; keys at
// the wrong level; a set left open at the end of the file.
const char* const kQuests = R"(// mini-quests
buy1 = outside_any_block
quests_for_yard = "yard1"
    affect_arena = arena1
    affect_arena = "arena2"
    buy1 = set_level_key_ignored
    quest = q_feed
        buy1 = "grain_feeder"
        buy2 = bird1
        scale1 = 1.5
        extraScore = red, 2
        affect_arena = arena9
    end
    quests_for_yard = yard_inside_a_set
    quest = q_frog
        buy1 = wooden_frog
        buy2 = grain_feeder
        extraScore = color2 15
        extraScore = green,16
        decreaseScorePerCoin = 100
    end
    quest = q_odd
        buy1 = a
        buy2 = b
        extraScore = purple, 50
        extraScore = yellow 7
        scale2 = -0.25
    end
end
quests_for_yard = yard2
    affect_arena = arena1
    quest = q_music
        buy1 = radio
        buy2 = tulip_bed
        extraScore = color3, 3
        decreaseScorePerCoin = 150
)";

// Each test gets a scratch directory, a fake game whose common pak holds kQuests as
// Data\miniquests.txt, a manager already read from it, and one player. Members are built in
// declaration order, so the game exists when the manager takes its address, and the directory
// holding the pak outlives the game.
class MiniQuestTest : public ::testing::Test {
protected:
    // The pak must be in place before PostConstruct, because PostConstruct reads the table through
    // the game; AMissingFileFailsTheStartUp shows it fails when the file is absent.
    void SetUp() override {
        mediatest::SetCommonPak(game, dir.Path("common.pak"), {{"Data\\miniquests.txt", mediatest::ToBytes(kQuests)}});
        // A fatal failure here stops the fixture, and the test body is not run against a manager
        // without a table.
        ASSERT_TRUE(manager.PostConstruct());
        player = game.AddPlayer("Ann");
        ASSERT_NE(player, nullptr);
    }

    CScratchDir dir;
    CProgressTestGame game;
    CMiniQuestManager manager{&game};
    // Null until SetUp adds the player; tests set its current yard and arena directly.
    TUserProfile* player = nullptr;
};

// Besides the two sets, kQuests holds keys at the wrong level, which the read must pass over
// without effect: a buy1 outside any set, a buy1 on a set, and an affect_arena inside a quest.
TEST_F(MiniQuestTest, TheFileGivesSetsQuestsAndArenas) {
    // yard_inside_a_set appears while yard1 is still open; it neither opens a third set nor ends
    // yard1, whose three quests follow it. yard2 is never closed by "end", yet it is still read.
    ASSERT_EQ(manager.GetNumSets(), 2) << "a set line inside a set opens nothing";
    const MiniQuestsSet& yard1 = *manager.GetSet(0);
    EXPECT_EQ(Str(yard1.yardId), "yard1");
    ASSERT_EQ(yard1.affectedArenas.count, 2);
    // The quotes of "arena2" are stripped; the stored name is arena2 itself.
    EXPECT_EQ(Str(*yard1.affectedArenas.data[1]), "arena2");
    ASSERT_EQ(yard1.quests.count, 3);

    // Scales are held as fixed point with 256 standing for 1.0, and an absent scale reads as 1.0.
    // So 1.5 gives 384 and -0.25 gives -64. extra[0..3] are the colours red/color1, green/color2,
    // blue/color3 and yellow/color4.
    struct TQuest {
        const char* yard;
        const char* id;
        const char* buy1;
        const char* buy2;
        int scale1, scale2;
        int extra[4];
        int coins;
    } quests[] = {
        {"yard1", "q_feed", "grain_feeder", "bird1", 384, 256, {2, 0, 0, 0}, 0},
        {"yard1", "q_frog", "wooden_frog", "grain_feeder", 256, 256, {0, 16, 0, 0}, 100},
        {"yard1", "q_odd", "a", "b", 256, -64, {0, 0, 0, 7}, 0},
        {"yard2", "q_music", "radio", "tulip_bed", 256, 256, {0, 0, 3, 0}, 150},
    };
    for (const TQuest& q : quests) {
        SCOPED_TRACE(q.id);
        // Quests are found by yard name and quest id together; the set is chosen by its yard.
        const MiniQuest* quest = manager.GetMiniQuest(S(q.yard), S(q.id));
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(Str(quest->buy1), q.buy1);
        EXPECT_EQ(Str(quest->buy2), q.buy2);
        EXPECT_EQ(quest->scale1, q.scale1);
        EXPECT_EQ(quest->scale2, q.scale2);
        // The colour is reported 1-based so a failure names the colour as the file does.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(quest->extraScore[c], q.extra[c]) << "colour " << c + 1;
        EXPECT_EQ(quest->decreaseScorePerCoin, q.coins);
    }
    EXPECT_EQ(manager.GetMiniQuest(S("yard2"), S("q_feed")), nullptr) << "quests are looked up within their yard";
    // The overload taking a set pointer gives null for a null set rather than searching every set.
    EXPECT_EQ(manager.GetMiniQuest(static_cast<const MiniQuestsSet*>(nullptr), S("q_feed")), nullptr);
    // Only the set-level affect_arena lines count, giving arena1 (from both yards) and arena2. The
    // arena9 inside q_feed is not one of them.
    EXPECT_EQ(manager.GetNumArenaInfos(), 2) << "arena9 was named inside a quest";
}

// PostConstruct returns false both when the pak lacks Data\miniquests.txt and when the manager has
// no game to read through.
TEST_F(MiniQuestTest, AMissingFileFailsTheStartUp) {
    mediatest::SetCommonPak(game, dir.Path("empty.pak"), {{"Data\\other.txt", mediatest::ToBytes("x")}});
    CMiniQuestManager none(&game);
    EXPECT_FALSE(none.PostConstruct());
    // The temporary manager lives only for this call; it is never given a pak.
    EXPECT_FALSE(CMiniQuestManager(nullptr).PostConstruct()) << "no game, no table";
}

// grain_feeder is q_feed's buy1 and q_frog's buy2; the look-up returns q_frog, the quest defined
// later in the yard.
TEST_F(MiniQuestTest, TheQuestDefinedLastHoldsASharedObject) {
    EXPECT_EQ(Str(manager.FindMiniQuestContainingObject(S("yard1"), S("grain_feeder"))->id), "q_frog");
    EXPECT_EQ(Str(manager.FindMiniQuestContainingObject(S("yard1"), S("bird1"))->id), "q_feed");
    // Objects are looked up only within the named yard, so yard1's bird1 is not found for yard2.
    // An empty object name matches no quest.
    EXPECT_EQ(manager.FindMiniQuestContainingObject(S("yard2"), S("bird1")), nullptr);
    EXPECT_EQ(manager.FindMiniQuestContainingObject(S("yard1"), S("")), nullptr);
}

// Quest states read back as 0 for untouched, 1 for unlocked and 2 for completed. CheckMiniQuests
// returns true only for the purchase that completes a quest.
TEST_F(MiniQuestTest, APurchaseUnlocksThenCompletesOneQuest) {
    player->m_CurrentYard = "yard1";
    const CommonString yard("yard1");
    struct TBuy {
        const char* object;
        bool completedNow;
        int feed, frog;  // states afterwards
    } buys[] = {
        {"bird1", false, 1, 0},          // one object of q_feed: unlocked
        {"bird1", false, 1, 0},          // again: still unlocked
        {"grain_feeder", false, 1, 1},   // shared: only q_frog, defined last, moves
        {"wooden_frog", true, 1, 2},     // q_frog's other object is owned: completed
        {"wooden_frog", false, 1, 2},    // a completed quest stays as it is
        {"unknown_thing", false, 1, 2},  // in no quest
    };
    // Steps run in order on the same player, so each row's expected states build on the purchases
    // before it.
    for (const TBuy& b : buys) {
        SCOPED_TRACE(b.object);
        // The purchase is recorded before the check, so the check already sees the new object as
        // owned. The check also looks at whether the quest's other object is owned.
        player->FarmObjectPurchased(yard, S(b.object));
        // Only the fourth row returns true. wooden_frog completes q_frog because grain_feeder was
        // bought before it; buying wooden_frog again changes nothing.
        EXPECT_EQ(manager.CheckMiniQuests(player, S(b.object)), b.completedNow);
        EXPECT_EQ(player->GetMiniQuestState(yard, S("q_feed")), b.feed);
        EXPECT_EQ(player->GetMiniQuestState(yard, S("q_frog")), b.frog);
    }
    // A null player completes nothing and returns false.
    EXPECT_FALSE(manager.CheckMiniQuests(nullptr, S("bird1")));
}

TEST_F(MiniQuestTest, EitherObjectAloneUnlocksAndTheOtherCompletes) {
    // q_music of yard2: radio (its first object) and tulip_bed (its second), bought in both orders
    // by two players.
    const CommonString yard("yard2"), quest("q_music");
    // Each order is run by its own new player, so states from the first order cannot carry into
    // the second.
    const char* const orders[2][2] = {{"radio", "tulip_bed"}, {"tulip_bed", "radio"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        TUserProfile* buyer = game.AddPlayer(order[0]);
        ASSERT_NE(buyer, nullptr);
        buyer->m_CurrentYard = "yard2";
        buyer->FarmObjectPurchased(yard, S(order[0]));
        EXPECT_FALSE(manager.CheckMiniQuests(buyer, S(order[0]))) << "one object alone completes nothing";
        // After the first purchase the quest is unlocked (1), whichever of its two objects came
        // first.
        EXPECT_EQ(buyer->GetMiniQuestState(yard, quest), 1);
        buyer->FarmObjectPurchased(yard, S(order[1]));
        EXPECT_TRUE(manager.CheckMiniQuests(buyer, S(order[1])));
        // The second object completes the quest (2), and the check reports it with true.
        EXPECT_EQ(buyer->GetMiniQuestState(yard, quest), 2);
    }
}

// The bonus for an arena is summed over every completed quest of every yard whose set affects that
// arena. For arena1, q_feed gives red 2, q_frog gives green 16 and 100 coins, and q_music gives
// blue 3 and 150 coins, so the totals are {2, 16, 3, 0} and 250.
TEST_F(MiniQuestTest, TheBonusOfAnArenaSumsTheCompletedQuestsOfItsYards) {
    player->MiniQuestCompleted(S("yard1"), S("q_feed"));
    player->MiniQuestCompleted(S("yard1"), S("q_frog"));
    // A completed id with no definition in its yard adds nothing and does not stop the sum.
    player->MiniQuestCompleted(S("yard1"), S("q_gone"));  // no longer defined: skipped
    // q_odd is only unlocked, so its yellow 7 is left out of every arena's sum.
    player->MiniQuestUnlocked(S("yard1"), S("q_odd"));    // only unlocked: no bonus
    player->MiniQuestCompleted(S("yard2"), S("q_music"));
    struct TArena {
        const char* arena;
        int extra[4];
        int coins;
    } arenas[] = {
        {"arena1", {2, 16, 3, 0}, 250},  // both yards add up
        {"arena2", {2, 16, 0, 0}, 100},  // yard1 counts in both its arenas
        {"arena3", {0, 0, 0, 0}, 0},     // no yard affects it
    };
    // Before any recalculation there is no bonus record at all, as opposed to a zeroed one.
    EXPECT_EQ(manager.GetCurrentArenaBonus(), nullptr);
    for (const TArena& a : arenas) {
        SCOPED_TRACE(a.arena);
        player->m_CurrentArena = a.arena;
        // The bonus is recalculated after each change of arena. GetCurrentArenaBonus gives the
        // result of the last recalculation, not a live view.
        manager.RecalcMiniQuestResultsForCurrentArena();
        const MiniQuest* bonus = manager.GetCurrentArenaBonus();
        // Even arena3, which no yard affects, gets a record, with every sum at zero.
        ASSERT_NE(bonus, nullptr);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(bonus->extraScore[c], a.extra[c]) << c;
        EXPECT_EQ(bonus->decreaseScorePerCoin, a.coins);
        // The summed record is not a copy of any quest: its scales stay at 1.0 (256) and its id
        // stays empty.
        EXPECT_EQ(bonus->scale1, 256);
        EXPECT_EQ(bonus->scale2, 256);
        EXPECT_EQ(bonus->id.Length(), 0);
    }
}

// Bonus values come from a data file: sums that reach the ends of the int range stay exact, sums
// past them stop there.
TEST_F(MiniQuestTest, BonusSumsStopAtTheEndsOfTheIntRange) {
    // Two yards, ya and yb, both affect the arena edge. Their quests have no objects or bonuses,
    // so every value the test sums is written into the records after the read.
    const std::string text = R"(quests_for_yard = ya
affect_arena = edge
quest = a
end
end
quests_for_yard = yb
affect_arena = edge
quest = b
end
quest = c
end
end
)";
    // The table is parsed from text under the name "quests" instead of coming from a pak.
    TParseInput input = ParseInputOf(text, "quests");
    CMiniQuestManager edges(&game);
    // The read alone does not need PostConstruct; the quests are reachable through GetSet right
    // after it.
    ASSERT_TRUE(edges.ReadQuestDefsFromInput(input));
    // The file keeps every bonus to 0..10,000; these are set in the records themselves, so the
    // sums meet the ends of the range.
    const auto set = [&edges](int s, int q, std::initializer_list<int> extras, int coins) {
        MiniQuest* quest = edges.GetSet(s)->quests.data[q];
        std::copy(extras.begin(), extras.end(), quest->extraScore);
        quest->decreaseScorePerCoin = coins;
    };
    set(0, 0, {2147483000, 1, -2147483000, -2147483000}, 2000000000);
    set(1, 0, {647, 2147483647, -649, -648}, 147483647);
    set(1, 1, {0, 0, 0, 0}, 1);
    player->m_CurrentArena = "edge";
    player->MiniQuestCompleted(S("ya"), S("a"));
    player->MiniQuestCompleted(S("yb"), S("b"));
    edges.RecalcMiniQuestResultsForCurrentArena();
    const MiniQuest* bonus = edges.GetCurrentArenaBonus();
    ASSERT_NE(bonus, nullptr);
    // Only a and b are completed here, so each sum adds ya's a and yb's b.
    EXPECT_EQ(bonus->extraScore[0], 2147483647) << "2147483000 + 647 is the largest int";
    EXPECT_EQ(bonus->extraScore[1], 2147483647) << "1 + 2147483647 stops at the largest int";
    EXPECT_EQ(bonus->extraScore[2], -2147483647 - 1) << "-2147483000 - 649 stops at the smallest int";
    EXPECT_EQ(bonus->extraScore[3], -2147483647 - 1) << "-2147483000 - 648 is the smallest int";
    EXPECT_EQ(bonus->decreaseScorePerCoin, 2147483647) << "2000000000 + 147483647 is the largest int";

    // Completing c pushes the coin sum to 2147483647 + 1, which stays at 2147483647.
    player->MiniQuestCompleted(S("yb"), S("c"));
    edges.RecalcMiniQuestResultsForCurrentArena();
    EXPECT_EQ(edges.GetCurrentArenaBonus()->decreaseScorePerCoin, 2147483647) << "one more stops there";
    // A score of 2147483647 gives 2147483 base coins. The bonus share, 2147483 x 2147483647 /
    // 1000, is far past an int, and the total is held at the largest int.
    EXPECT_EQ(CMiniQuestManager::CalcRoundCoins(2147483647, edges.GetCurrentArenaBonus()), 2147483647)
        << "2147483 + 2147483 x 2147483647 / 1000 coins stop at the largest int";
}

// Round coins are score / 1000 plus that base times the per-mille bonus / 1000, both in integer
// division. For 12345 at 250, the base is 12, plus 12 x 250 / 1000 = 3, giving 15. For 1999 at
// 499, 1 x 499 / 1000 is 0, leaving 1.
TEST(MiniQuestCoins, ARoundsCoinsAreAThousandthOfItsScorePlusTheBonus) {
    // Only decreaseScorePerCoin is set for each case; CalcRoundCoins reads no other field here.
    MiniQuest bonus;
    struct TCase {
        int score;
        int perMille;  // -1000: no bonus record
        int coins;
    } cases[] = {
        {12345, 250, 15},  // 12 + 12 x 250 / 1000
        {12345, 0, 12},
        {999, 500, 0},
        {12345, -100, 12},  // a negative bonus counts as none
        {12345, -1000, 12},
        {1999, 499, 1},  // 1 + 1 x 499 / 1000
        {2000000000, 1000, 4000000},
    };
    for (const TCase& c : cases) {
        bonus.decreaseScorePerCoin = c.perMille;
        // -1000 stands for passing no record at all, which gives the base coins alone, like a zero
        // or negative bonus.
        const MiniQuest* record = c.perMille == -1000 ? nullptr : &bonus;
        EXPECT_EQ(CMiniQuestManager::CalcRoundCoins(c.score, record), c.coins) << c.score << " at " << c.perMille;
    }
}

// An extraScore value is exactly a colour word and a whole number, separated by a space or by a
// comma with an optional space. The words are matched case-sensitively. Points run from 0 to
// 10,000.
TEST(MiniQuestReader, ExtraScoreWordsAndSeparators) {
    struct TCase {
        const char* value;
        int colour;  // 0..3, -1 none
        int points;
        const char* failure;  // what the check says of the value; empty: nothing
    } cases[] = {
        {"color2 15", 1, 15, ""},
        {"color2,15", 1, 15, ""},
        {"green, 15", 1, 15, ""},
        {"red 1", 0, 1, ""},
        {"color1 4", 0, 4, ""},
        {"blue 9", 2, 9, ""},
        {"color4 8", 3, 8, ""},
        {"yellow 10000", 3, 10000, ""},
        {"color3 0", 2, 0, ""},
        {"yellow,-3", -1, 0, "quests:3: extraScore = yellow,-3: -3 is outside 0 to 10000"},
        {"blue 10001", -1, 0, "quests:3: extraScore = blue 10001: 10001 is outside 0 to 10000"},
        {"red two", -1, 0, "quests:3: extraScore = red two: \"two\" is not a whole number"},
        {"Red 5", -1, 0,
         "quests:3: extraScore = Red 5: \"Red\" is none of red, color1, green, color2, blue, color3, yellow, color4"},
        {"colour2 5", -1, 0,
         "quests:3: extraScore = colour2 5: \"colour2\" is none of red, color1, green, color2, "
         "blue, color3, yellow, color4"},
        {"green", -1, 0, "quests:3: extraScore = green: a colour and a number of points are expected"},
        {"green 1 2", -1, 0, "quests:3: extraScore = green 1 2: a colour and a number of points are expected"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text =
            std::string("quests_for_yard = y\nquest = q\nextraScore = ") + c.value + "\nend\nend\n";
        TParseInput input = ParseInputOf(text, "quests");
        // No game is needed to read a table from input or to check it.
        CMiniQuestManager manager(nullptr);
        // The read succeeds even for a bad value; a bad value stores nothing, and only CheckTable
        // reports it.
        ASSERT_TRUE(manager.ReadQuestDefsFromInput(input));
        const MiniQuest* q = manager.GetMiniQuest(S("y"), S("q"));
        ASSERT_NE(q, nullptr);
        // Only the named colour holds points. A rejected value leaves all four colours at zero.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(q->extraScore[k], k == c.colour ? c.points : 0) << k;
        CommonString failure;
        const char* const yards[] = {"y"};
        // A table with only good values stops at its quest's missing objects.
        EXPECT_FALSE(manager.CheckTable(failure, yards));
        // A failure string with no data is read as empty, so a check that reports nothing compares
        // as "".
        const std::string told = failure.GetDataConst() != nullptr ? failure.GetDataConst() : "";
        // The expected texts are written with "quests" (6 characters) in front, which is swapped
        // for the table's path. Messages name Data\miniquests.txt with the line number of the
        // value.
        EXPECT_EQ(told, c.failure[0] != '\0' ? std::string(c.failure).replace(0, 6, "Data\\miniquests.txt")
                                             : "Data\\miniquests.txt: the quest q of the yard y lacks an object to buy "
                                               "(buy1, buy2)");
    }
}

}  // namespace

namespace {

// A set of one quest for a yard, with one line added to the quest through `extra`.
// A set of one quest, "q_" + the yard unless `quest` names it.
// A set of one quest, q_<yard> asking for a and b; a quest named otherwise asks for objects of its
// own name (a_<quest>, b_<quest>), as each object of a yard moves on one quest.
std::string QuestSet(const char* yard, const std::string& extra = "", const std::string& quest = "") {
    // A quest named by the caller asks for a_<quest> and b_<quest>. This lets many further sets
    // for one yard pass without two quests asking for the same object.
    const std::string objects = quest.empty() ? "\n    buy1 = a\n    buy2 = b"
                                              : "\n    buy1 = a_" + quest + "\n    buy2 = b_" + quest;
    return std::string("quests_for_yard = ") + yard +
           "\n  affect_arena = arena1\n  quest = " + (quest.empty() ? std::string("q_") + yard : quest) + objects +
           "\n    extraScore = red, 2\n" + extra + "  end\nend\n";
}

// The read accepts any of these tables; CheckTable decides, passing or naming the first failure
// found.
TEST(MiniQuestCheck, TheTableMustGiveEveryYardItsSetWithBoundedQuests) {
    std::string sixtyFour, sixtyFive;
    // 64 quests of 4 lines each (quest, buy1, buy2, end), each with its own objects.
    for (int i = 0; i < 64; ++i) {
        const std::string n = std::to_string(i);
        sixtyFour += "  quest = q" + n + "\n    buy1 = a" + n + "\n    buy2 = b" + n + "\n  end\n";
    }
    // One quest past the bound of 64 quests in a set.
    sixtyFive = sixtyFour + "  quest = more\n    buy1 = a\n    buy2 = b\n  end\n";
    std::string sixtyFiveSets = QuestSet("y1") + QuestSet("y2");
    for (int i = 3; i <= 65; ++i) sixtyFiveSets += QuestSet("y1", "", "q" + std::to_string(i));
    std::string sixtyFourSets = QuestSet("y1") + QuestSet("y2");
    // Stopping at q64 gives exactly 64 sets, the most a table may hold.
    for (int i = 3; i <= 64; ++i) sixtyFourSets += QuestSet("y1", "", "q" + std::to_string(i));
    struct TCase {
        std::string table;
        const char* failure;  // empty: the table passes
        const char* why;
    } cases[] = {
        {QuestSet("y1") + QuestSet("y2"), "", "one set a yard, in order"},
        {QuestSet("y1") + QuestSet("y2") + QuestSet("y1", "", "q_more"), "", "a further set for a known yard"},
        {QuestSet("y1") + QuestSet("y2") + QuestSet("y1"),
         "Data\\miniquests.txt:19: quest = q_y1: the quest q_y1 of the yard y1 is given twice, on lines 3 and 19",
         "a quest named twice for its yard, in a further set"},
        {"quests_for_yard = y1\n  quest = q\n    buy1 = a\n    buy2 = b\n  end\n  quest = \"q\"\n    buy1 = a\n"
         "    buy2 = b\n  end\nend\n" +
             QuestSet("y2"),
         "Data\\miniquests.txt:6: quest = \"q\": the quest q of the yard y1 is given twice, on lines 2 and 6",
         "a quest named twice in one set"},
        {QuestSet("y1") + QuestSet("y2", "", "q_y1"), "", "one quest id in two yards"},
        {"quests_for_yard = y1\n" + sixtyFour + "end\n" + QuestSet("y2"), "", "64 quests in a set"},
        {QuestSet("y1", "    decreaseScorePerCoin = 10000\n    extraScore = blue 10000\n") + QuestSet("y2"), "",
         "bonuses of 10,000 are the edge"},
        {"", "Data\\miniquests.txt: set 1 is not the quests of the yard y1", "an empty table"},
        {"\x89PNG\r\n\x1a\n this is no picture ", "Data\\miniquests.txt: set 1 is not the quests of the yard y1",
         "garbage"},
        {QuestSet("y1"), "Data\\miniquests.txt: set 2 is not the quests of the yard y2", "a table cut after a set"},
        {QuestSet("y2") + QuestSet("y1"), "Data\\miniquests.txt: set 1 is not the quests of the yard y1",
         "sets out of the yards' order"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = q\n    buy1 = a\n",
         "Data\\miniquests.txt: the file ends inside the quest q of the yard y2 (no \"end\"): it is cut short",
         "a table cut inside a quest"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = q\n    buy1 = a\n    buy2 = b\n    extraScore = red,",
         "Data\\miniquests.txt: the file ends inside the quest q of the yard y2 (no \"end\"): it is cut short",
         "a table cut inside a value: the cut is told, not the value"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = q\n    buy1 = a\n    buy2 = b\n  end\n",
         "Data\\miniquests.txt: the file ends inside the quests of the yard y2 (no \"end\"): it is cut short",
         "a table cut after its last quest"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = \"\"\n",
         "Data\\miniquests.txt: the file ends inside the quest ? of the yard y2 (no \"end\"): it is cut short",
         "a table cut after a quest without an id"},
        {QuestSet("y1") + "quests_for_yard = z\n  quest = q\n",
         "Data\\miniquests.txt: the file ends inside the quest q of the yard z (no \"end\"): it is cut short",
         "a table cut inside the set of a yard of one letter"},
        {QuestSet("y1") + "quests_for_yard = \"\"\n",
         "Data\\miniquests.txt: the file ends inside the quests of the yard ? (no \"end\"): it is cut short",
         "a table cut inside a set without a yard"},
        {sixtyFourSets, "", "64 sets are the edge"},
        {"quests_for_yard = y1\n  quest = q\n    buy1 = a\n  end\nend\n" + QuestSet("y2"),
         "Data\\miniquests.txt: the quest q of the yard y1 lacks an object to buy (buy1, buy2)", "no buy2"},
        {"quests_for_yard = y1\n  quest = q\n    buy2 = b\n  end\nend\n" + QuestSet("y2"),
         "Data\\miniquests.txt: the quest q of the yard y1 lacks an object to buy (buy1, buy2)", "no buy1"},
        {"quests_for_yard = y1\n  quest = q1\n    buy1 = a\n    buy2 = b\n  end\n  quest = q2\n    buy1 = c\n  "
         "end\nend\n" +
             QuestSet("y2"),
         "Data\\miniquests.txt: the quest q2 of the yard y1 lacks an object to buy (buy1, buy2)",
         "a good quest, then one without buy2"},
        {QuestSet("y1") + QuestSet("y2") + QuestSet("y9"),
         "Data\\miniquests.txt: set 3 names the yard y9, which Data\\yards.txt does not have", "an unknown yard"},
        // Each set of QuestSet is 8 lines: the 65th opens on line 513.
        {sixtyFiveSets, "Data\\miniquests.txt:513: quests_for_yard = y1: more than the 64 quest sets a table may have",
         "too many sets"},
        // The yard's line, then 64 quests of 4 lines: the 65th opens on line 258.
        {"quests_for_yard = y1\n" + sixtyFive + "end\n" + QuestSet("y2"),
         "Data\\miniquests.txt:258: quest = more: more than the 64 quests a set may have", "too many quests"},
        {QuestSet("y1", "    buy1 = c\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: buy1 = c: the key buy1 is given twice, on lines 4 and 7", "a quest's key twice"},
        {"quests_for_yard = y1\n  buy1 = x\n  affect_arena = arena1\n  buy1 = y\n  quest = q_y1\n    buy1 = a\n"
         "    buy2 = b\n  end\nend\n" +
             QuestSet("y2"),
         "Data\\miniquests.txt:4: buy1 = y: the key buy1 is given twice, on lines 2 and 4",
         "a set's key twice, though a set reads past it"},
        // A bought object moves on the last quest of its yard that asks for it.
        {"quests_for_yard = y1\n  quest = q1\n    buy1 = a\n    buy2 = b\n  end\n  quest = q2\n    buy1 = c\n"
         "    buy2 = a\n  end\nend\n" +
             QuestSet("y2"),
         "Data\\miniquests.txt:8: buy2 = a: the quest object a of the yard y1 is given twice, on lines 3 and 8: only "
         "the quest of the later line would ever move on",
         "two quests of a yard asking for one object"},
        {"quests_for_yard = y1\n  quest = q\n    buy1 = a\n    buy2 = a\n  end\nend\n" + QuestSet("y2"),
         "Data\\miniquests.txt:4: buy2 = a: the quest object a of the yard y1 is given twice, on lines 3 and 4: only "
         "the quest of the later line would ever move on",
         "a quest asking for one object twice"},
        {QuestSet("y1") + QuestSet("y2") + QuestSet("y1", "", "q_more") +
             "quests_for_yard = y1\n  quest = q_last\n    buy1 = c\n    buy2 = b\n  end\nend\n",
         "Data\\miniquests.txt:28: buy2 = b: the quest object b of the yard y1 is given twice, on lines 5 and 28: only "
         "the quest of the later line would ever move on",
         "an object asked for again in a further set of the yard"},
        // An empty object is no object: the quests lack one, and no twin is told.
        {"quests_for_yard = y1\n  quest = q1\n    buy1 = \"\"\n    buy2 = b\n  end\n  quest = q2\n    buy1 = \"\"\n"
         "    buy2 = c\n  end\nend\n" +
             QuestSet("y2"),
         "Data\\miniquests.txt: the quest q1 of the yard y1 lacks an object to buy (buy1, buy2)",
         "two quests without a first object"},
        {"quests_for_yard = y1\n  affect_arena = arena1\n  quest = q\n    buy1 = a\n    buy2 = b\n  end\n"
         "  affect_arena = arena2\nend\n" +
             QuestSet("y2", "    extraScore = green, 3\n"),
         "", "arenas, quests and colours are lists: each line adds to its list"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = \"\"\n    buy1 = a\n    buy2 = b\n  end\nend\n",
         "Data\\miniquests.txt: quest 1 of the yard y2 has no id", "a quest without an id"},
        {QuestSet("y1", "    decreaseScorePerCoin = 10001\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: decreaseScorePerCoin = 10001: 10001 is outside 0 to 10000",
         "a coin bonus past the bound"},
        {QuestSet("y1", "    decreaseScorePerCoin = lots\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: decreaseScorePerCoin = lots: \"lots\" is not a whole number",
         "text for the coin bonus"},
        {QuestSet("y1", "    decreaseScorePerCoin = -1\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: decreaseScorePerCoin = -1: -1 is outside 0 to 10000", "a negative coin bonus"},
        {QuestSet("y1") + QuestSet("y2", "    extraScore = yellow, -1\n"),
         "Data\\miniquests.txt:15: extraScore = yellow, -1: -1 is outside 0 to 10000", "a negative colour bonus"},
        {QuestSet("y1", "    decreaseScorePerCoin = 4294967396\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: decreaseScorePerCoin = 4294967396: 4294967396 is outside 0 to 10000",
         "a number that would wrap into 100"},
        {QuestSet("y1", "    extraScore = green 99999999999\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: extraScore = green 99999999999: 99999999999 is outside 0 to 10000",
         "a colour bonus past an int"},
        {QuestSet("y1", "    scale1 = 1.5.1\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: scale1 = 1.5.1: \"1.5.1\" is not a number", "a kept scale that is no number"},
        {QuestSet("y1") + QuestSet("y2", "    scale2 = -0.25\n    scale1 = 8388607\n"), "",
         "kept scales of any size the fixed point holds"},
        {QuestSet("y1") + QuestSet("y2", "    scale2 = 8388608\n"),
         "Data\\miniquests.txt:15: scale2 = 8388608: 8388608 is outside -8388608 to 8388607.996",
         "a kept scale past the fixed point"},
        {QuestSet("y1", "    scale1 = -8388608\n") + QuestSet("y2", "    scale2 = 8388607.99\n"), "",
         "the ends of the fixed point"},
        {QuestSet("y1", "    scale1 = -8388609\n") + QuestSet("y2"),
         "Data\\miniquests.txt:7: scale1 = -8388609: -8388609 is outside -8388608 to 8388607.996",
         "a kept scale below the fixed point"},
        {QuestSet("y1", "    decreaseScorePerCoin = 0\n") + QuestSet("y2", "    decreaseScorePerCoin = 10000\n"), "",
         "0 and 10,000 are the edges of the coin bonus"},
    };
    // The known yards in their order: the first sets must be y1 then y2, set n naming the n-th
    // yard. Further sets may name any known yard; an unknown yard is reported against
    // Data\yards.txt.
    const char* const yards[] = {"y1", "y2"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TParseInput input = ParseInputOf(c.table, "quests");
        CMiniQuestManager manager(nullptr);
        // Every table, even garbage or an empty string, reads without failure; all faults come
        // from CheckTable.
        ASSERT_TRUE(manager.ReadQuestDefsFromInput(input));
        CommonString failure;
        // CheckTable returns true exactly when the case expects no failure text.
        EXPECT_EQ(manager.CheckTable(failure, yards), c.failure[0] == '\0');
        const std::string told = failure.GetDataConst() != nullptr ? failure.GetDataConst() : "";
        // Only the first strlen(c.failure) characters are compared, so an expected text may be
        // just the start of the message.
        EXPECT_EQ(told.substr(0, std::strlen(c.failure)), c.failure);
    }
}

// A read tells its own file's state: a file cut short before it is not told again.
TEST(MiniQuestCheck, AReadAfterACutFileTellsOnlyItsOwn) {
    // After y1 and y2, the cut text opens a further set for y1 and ends without its "end".
    const std::string cut = QuestSet("y1") + QuestSet("y2") + "quests_for_yard = y1\n", empty;
    CMiniQuestManager manager(nullptr);
    TParseInput first = ParseInputOf(cut, "quests");
    ASSERT_TRUE(manager.ReadQuestDefsFromInput(first));
    const char* const yards[] = {"y1", "y2"};
    CommonString failure;
    // The first read leaves y1's set open, so the check reports the file cut short.
    EXPECT_FALSE(manager.CheckTable(failure, yards));
    EXPECT_EQ(Str(failure),
              "Data\\miniquests.txt: the file ends inside the quests of the yard y1 (no \"end\"): it is cut short");
    // The second read is of empty text. Its check passes, so the cut of the first read is not
    // reported again.
    TParseInput second = ParseInputOf(empty, "quests");
    ASSERT_TRUE(manager.ReadQuestDefsFromInput(second));
    // The failure string is cleared so the first message cannot be mistaken for a second one.
    failure = CommonString();
    EXPECT_TRUE(manager.CheckTable(failure, yards)) << Str(failure);
}

// A second read adds to the first: its quests and objects are held to the first read's (the
// first read's lines: y1's quest on line 3, asking for a and b; y2's on line 11, for a_q_y2 and
// b_q_y2).
TEST(MiniQuestCheck, ASecondReadIsHeldToTheQuestsAndObjectsOfTheFirst) {
    const struct {
        std::string second;
        const char* failure;  // empty: both reads pass
        const char* why;
    } cases[] = {
        {QuestSet("y1", "", "q_more"), "", "a further set of new quests and objects"},
        {"quests_for_yard = y2\n  quest = q3\n    buy1 = b\n    buy2 = c\n  end\nend\n", "",
         "an object of another yard's quest"},
        {"quests_for_yard = y1\n  quest = q_y1\n    buy1 = c\n    buy2 = d\n  end\nend\n",
         "Data\\miniquests.txt:2: quest = q_y1: the quest q_y1 of the yard y1 is given twice, on lines 3 and 2",
         "a quest of the first read again"},
        {"quests_for_yard = y1\n  quest = q2\n    buy1 = c\n    buy2 = b\n  end\nend\n",
         "Data\\miniquests.txt:4: buy2 = b: the quest object b of the yard y1 is given twice, on lines 3 and 4: only "
         "the quest of the later line would ever move on",
         "an object of the first set's quest"},
        {"quests_for_yard = y2\n  quest = q3\n    buy1 = a_q_y2\n    buy2 = e\n  end\nend\n",
         "Data\\miniquests.txt:3: buy1 = a_q_y2: the quest object a_q_y2 of the yard y2 is given twice, on lines 11 "
         "and 3: only the quest of the later line would ever move on",
         "an object of the second set's quest"},
    };
    const char* const yards[] = {"y1", "y2"};
    const std::string firstTable = QuestSet("y1") + QuestSet("y2", "", "q_y2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new manager per case keeps each second read from meeting the tables of earlier cases.
        CMiniQuestManager manager(nullptr);
        TParseInput first = ParseInputOf(firstTable, "quests");
        ASSERT_TRUE(manager.ReadQuestDefsFromInput(first));
        TParseInput second = ParseInputOf(c.second, "quests");
        // Both reads succeed; clashes between them surface only in CheckTable.
        ASSERT_TRUE(manager.ReadQuestDefsFromInput(second));
        CommonString failure;
        EXPECT_EQ(manager.CheckTable(failure, yards), c.failure[0] == '\0');
        const std::string told = failure.GetDataConst() != nullptr ? failure.GetDataConst() : "";
        EXPECT_EQ(told.substr(0, std::strlen(c.failure)), c.failure);
    }
}

// CheckTable can also take the arenas of the other tables and a callback saying whether a yard
// sells an object. An empty arena list skips the arena check, and a null callback skips the object
// check.
TEST(MiniQuestCheck, ArenasAndObjectsMustBeOnesTheOtherTablesHave) {
    const std::string table = QuestSet("y1") + QuestSet("y2");
    const char* const yards[] = {"y1", "y2"};
    // y1 sells a and b; y2 a and c.
    const CMiniQuestManager::TSellsObject sells = [](const char* yard, const char* object) {
        const std::string o(object);
        // Any yard sells a; otherwise the second object allowed depends on the yard.
        return o == "a" || (std::string(yard) == "y1" ? o == "b" : o == "c");
    };
    struct TCase {
        std::string table;
        std::vector<const char*> arenas;
        bool withSells;
        const char* failure;  // empty: passes
        const char* why;
    } cases[] = {
        {table, {"arena1"}, false, "", "arena1 is known; no object check without the yards' objects"},
        {table,
         {},
         true,
         "Data\\miniquests.txt: the quest q_y2 of the yard y2 asks for b, which that yard does not sell",
         "an object the yard does not sell"},
        {QuestSet("y1") + "quests_for_yard = y2\n  quest = q_y2\n    buy1 = a\n    buy2 = c\n  end\nend\n",
         {"arena1", "arena2"},
         true,
         "",
         "every object sold"},
        {QuestSet("y1") + "quests_for_yard = y2\n  affect_arena = arena9\nend\n",
         {"arena1", "arena2"},
         false,
         "Data\\miniquests.txt: the quests of the yard y2 affect the arena arena9, which Data\\arenas.txt does not "
         "have",
         "an unknown arena"},
        {QuestSet("y1") + "quests_for_yard = y2\n  affect_arena = arena9\nend\n",
         {},
         false,
         "",
         "no arena check without the arenas"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TParseInput input = ParseInputOf(c.table, "quests");
        CMiniQuestManager manager(nullptr);
        ASSERT_TRUE(manager.ReadQuestDefsFromInput(input));
        CommonString failure;
        // The arena list and the callback are the optional third and fourth arguments.
        EXPECT_EQ(manager.CheckTable(failure, yards, c.arenas, c.withSells ? sells : nullptr), c.failure[0] == '\0');
        // Here the whole message is compared, so a passing table must leave the failure empty.
        EXPECT_EQ(std::string(failure.GetDataConst() != nullptr ? failure.GetDataConst() : ""), c.failure);
    }
}

}  // namespace
