// The boost table and the value pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProgressFakeGame.h"
#include "game/progress/Bouncer.h"
#include "game/progress/UpgradeManager.h"

namespace {

// Each of the six boost types, in index order, is checked against a literal row. The row gives its
// text id both ways (through g_strUpgradeTextIds and through GetUpgradeType), its caption, its
// level count, and each level's label and cost.
TEST(UpgradeManager, TheSixBoostsWithTheirLabelsAndCosts) {
    struct TRow {
        const char* id;
        const char* caption;
        std::vector<std::string> labels;
        std::vector<int> costs;
    } rows[] = {
        {"boost_combo", "Combo Extra Score:", {"None", "25%", "50%", "75%", "100%"}, {0, 1, 1, 1, 1}},
        {"boost_life", "Extra Lifes:", {"None", "1", "2", "3"}, {0, 1, 2, 3}},
        {"boost_coin1", "Double Coin Bonus Chance:", {"0%", "25%", "50%", "75%", "100%"}, {0, 1, 1, 1, 1}},
        {"boost_xray", "Ray Bomb:", {"4 Rays", "6 Rays", "8 Rays", "10 Rays", "12 Rays"}, {0, 1, 2, 2, 3}},
        {"boost_color_bomb", "2-color Bomb Chance:", {"0%", "25%", "50%", "75%", "100%"}, {0, 1, 2, 2, 3}},
        {"boost_bomb", "Fire Ball Extra Range:", {"0%", "10%", "20%", "30%", "40%", "50%"}, {0, 1, 2, 2, 2, 3}},
    };
    CProgressTestGame game;
    CUpgradeManager manager(&game);
    ASSERT_TRUE(manager.PostConstruct());
    // The costs summed over every level of every boost are 4 + 6 + 4 + 8 + 8 + 10 = 40, the total
    // checked after the loop.
    int everyLevel = 0;
    for (int type = 0; type < 6; ++type) {
        const TRow& row = rows[type];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(std::string(g_strUpgradeTextIds[type]), row.id);
        EXPECT_EQ(manager.GetUpgradeType(CommonString(row.id)), type);
        EXPECT_EQ(Str(manager.GetCaption(type)), row.caption);
        // This is an ASSERT rather than an EXPECT, so the inner loop never indexes past the row's
        // label and cost vectors when the counts differ.
        ASSERT_EQ(manager.GetNumLevels(type), static_cast<int>(row.labels.size()));
        for (int level = 0; level < manager.GetNumLevels(type); ++level) {
            EXPECT_EQ(Str(manager.GetLevelLabel(type, level)), row.labels[level]);
            EXPECT_EQ(manager.GetLevelCost(type, level), row.costs[level]);
            everyLevel += manager.GetLevelCost(type, level);
        }
        // Asking for the level one past the last gives an empty label rather than another boost's
        // text.
        EXPECT_EQ(manager.GetLevelLabel(type, manager.GetNumLevels(type)).Length(), 0);
    }
    EXPECT_EQ(everyLevel, 40) << "every level of every boost";
    // Type 6 lies past the six boosts and has no levels, and a negative type's level costs 0.
    EXPECT_EQ(manager.GetNumLevels(6), 0);
    EXPECT_EQ(manager.GetLevelCost(-1, 1), 0);
}

// Only an exact match is a boost: a different letter case, a trailing blank, the empty string, a
// bare prefix and an unrelated id each give -1, even for a manager built with no game.
TEST(UpgradeManager, OnlyExactIdsAreBoosts) {
    CUpgradeManager manager(nullptr);
    ASSERT_TRUE(manager.PostConstruct());
    for (const char* id : {"boost_Bomb", "", "btn_play_upgrades", "boost_bomb ", "boost"})
        EXPECT_EQ(manager.GetUpgradeType(CommonString(id)), -1) << "'" << id << "'";
}

// A stored level as the boost table has it, the one rule the round and the boosts screen both use:
// inside the table it stands; past either end it is the nearer end; no boost has level 0. The
// tops are those of the table above (its level count less one).
TEST(UpgradeManager, ALevelPastItsTableIsTheNearerEndOfIt) {
    // Each top is the boost's label count less one; the counts are 5, 4, 5, 5, 5 and 6.
    const int tops[] = {4, 3, 4, 4, 4, 5};
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CUpgradeManager::TableTopLevel(type), tops[type]);
        const int top = tops[type];
        // Pairs of stored level and level read back. For type 5, whose top is 5, stored 9 and 127
        // both read 5, while -1 and -128 read 0.
        const int cases[][2] = {{0, 0},     {1, 1},  {top - 1, top - 1}, {top, top}, {top + 1, top}, {9, top},
                                {127, top}, {-1, 0}, {-128, 0}};
        for (const auto& [stored, read] : cases)
            EXPECT_EQ(CUpgradeManager::LevelWithinTable(type, stored), read) << stored;
    }
    // Types outside 0 to 5 have no top (-1), and any stored level, above or below, reads as 0.
    for (const int type : {-1, 6, 99}) {
        EXPECT_EQ(CUpgradeManager::TableTopLevel(type), -1) << type;
        EXPECT_EQ(CUpgradeManager::LevelWithinTable(type, 2), 0) << type;
        EXPECT_EQ(CUpgradeManager::LevelWithinTable(type, -3), 0) << type;
    }
}

// Records the turns it hears.
class CTurns : public IBouncerListener {
public:
    // Appends 'T' for a turn at the maximum and 'B' for one at the minimum, with the value at the
    // moment of the turn, so a test can check both the order and the place of the turns.
    void OnBouncerTurn(Bouncer* bouncer, bool atMaximum) override {
        turns.push_back(atMaximum ? 'T' : 'B');
        values.push_back(bouncer->value);
    }
    std::string turns;
    std::vector<float> values;
};

TEST(Bouncer, StartedAtTheTopItTurnsAtOnceAndStaysThereThatFrame) {
    Bouncer b;
    CTurns listener;
    b.listener = &listener;
    b.Start(0.95f, 1.05f, 0.005f, 1.05f);
    // The first step would carry 1.05 to 1.055, past the maximum. The value is held at 1.05, the
    // velocity flips to -0.005 and one 'T' is heard, all within this one frame.
    b.RunProcess();
    EXPECT_FLOAT_EQ(b.value, 1.05f);
    EXPECT_FLOAT_EQ(b.velocity, -0.005f);
    EXPECT_EQ(listener.turns, "T");
    b.RunProcess();
    // Only on the next frame does it move down, to 1.05 - 0.005 = 1.045.
    EXPECT_NEAR(b.value, 1.045f, 1e-6);
}

TEST(Bouncer, RunsBetweenItsBoundsAndTurnsAtEach) {
    Bouncer b;
    CTurns listener;
    b.listener = &listener;
    // Bounds 0 to 1, step 0.25, starting at 0.5.
    b.Start(0.0f, 1.0f, 0.25f, 0.5f);
    // 0.75, 1.0, then above: turns at 1; down 0.75 .. 0.0, below: turns at 0; up again.
    const float expected[] = {0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.25f};
    for (float value : expected) {
        b.RunProcess();
        EXPECT_FLOAT_EQ(b.value, value);
    }
    // One turn at each bound, the top one first, since the start moves upward.
    EXPECT_EQ(listener.turns, "TB");

    // A Bouncer never given Start stays where it is, whatever its velocity.
    Bouncer still;
    still.value = 0.3f;
    still.velocity = 1.0f;
    still.RunProcess();
    EXPECT_FLOAT_EQ(still.value, 0.3f) << "an inactive bouncer does not move";
}

TEST(Bouncer, TheEasedValueIsASineWaveBetweenTheBounds) {
    struct TCase {
        float minimum, maximum, value, eased;
    } cases[] = {
        {0.95f, 1.05f, 0.95f, 0.95f},
        {0.95f, 1.05f, 1.0f, 1.0f},
        {0.95f, 1.05f, 1.05f, 1.05f},
        // A quarter of the way: (sin(-pi/4) + 1) / 2 of the range.
        {0.0f, 4.0f, 1.0f, 4.0f * (1.0f - std::sqrt(0.5f)) / 2.0f},
        {2.0f, 2.0f, 7.0f, 7.0f},     // equal bounds: the value itself
        {2.0f, 2.0005f, 7.0f, 7.0f},  // a range below 0.001 likewise
    };
    // The eased value maps the value's place in the range onto half a sine period. At 1 of 0..4 (a
    // quarter of the way) it is 4 * (sin(-pi/4) + 1) / 2 ≈ 0.586; the ends and the middle map to
    // themselves.
    for (const TCase& c : cases) {
        Bouncer b;
        b.minimum = c.minimum;
        b.maximum = c.maximum;
        b.value = c.value;
        // A range under 0.001 returns the value as it is, even one lying outside the bounds, such
        // as 7 for bounds of 2.
        EXPECT_NEAR(b.GetCurValueSineWaved(), c.eased, 1e-5) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
}

}  // namespace
