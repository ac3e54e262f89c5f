// The boosts screen on the real pak: buying, undoing and resetting against the boost table, what
// a row shows and where it takes touches, the buy-more button's end, and the screen as drawn.
// Expected prices and refunds come from the boost table as the game's design states it, and the
// sizes from the art's stated sizes (bar 150 x 14 with fill caps of 8, buy button 84 x 34, small
// button 96 wide).
//
// Pictures stay in build/<preset>/screens/boosts/ to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ShopTestGame.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/TiledBGTutorial.h"
#include "game/widgets/InAppWaitDlg.h"
#include "game/screens/UpgradesScreen.h"
#include "platform/Control.h"
#include "render/DibBitmap.h"
#include "sprites/SpriteSet.h"
#include "text/BitmapFont.h"
#include "ui/TextMulti.h"

namespace {

using namespace shoptest;

// The boost table as designed: the price of each level from 1 up, by type.
const std::vector<int> kPrices[kUpgradeTypeCount] = {
    {1, 1, 1, 1}, {1, 2, 3}, {1, 1, 1, 1}, {1, 2, 2, 3}, {1, 2, 2, 3}, {1, 2, 2, 2, 3},
};
// The bar art's full width, which a row reaches only at its top level.
constexpr int kBarWidth = 150;
// The width left for level steps once the two fill caps of 8 are taken off: 150 - 16 = 134. A
// boost with n levels gets 134 / n pixels a step.
constexpr int kUsable = kBarWidth - 16;
// The buy button's size. Its rectangle is given relative to its row, so touch points add RowTop to
// its y.
constexpr int kButtonW = 84, kButtonH = 34;
// The small undo and reset buttons close up by half this width (48) once the buy-more button is
// gone.
constexpr int kSmallButtonW = 96;
// The list starts 48 down with 15 pixels of room: row i's top on a 480-high screen.
int RowTop(int i) { return 48 + 15 + 60 * i; }

// A strongly green pixel: channel 1 above 200 while channels 0 and 2 stay below 140. It is used to
// count the "Max." caption and an affordable button.
bool Green(const Pixel& p) { return p[1] > 200 && p[0] < 140 && p[2] < 140; }
// A gem-blue pixel: channel 2 above 180 with channel 0 below 120. It is used to find a price gem
// or a pack icon.
bool GemBlue(const Pixel& p) { return p[2] > 180 && p[0] < 120; }

// Runs the real game on a 320 x 480 screen by default. WideBoostsTest passes a wider one.
class BoostsTest : public ShopTest {
protected:
    explicit BoostsTest(int w = 320, int h = 480) : ShopTest(w, h) {}
    // Writes levels from type 0 upward in the order given. Types past the end of the list keep
    // their levels.
    void SetLevels(std::initializer_list<int> levels) {
        int type = 0;
        for (int level : levels) Player().m_BoostLevels[type++] = static_cast<signed char>(level);
    }
    // Copies the stored signed-char levels into ints so they compare directly with
    // std::vector<int> literals.
    std::vector<int> Levels() {
        return std::vector<int>(std::begin(Player().m_BoostLevels), std::end(Player().m_BoostLevels));
    }
    // The screen with its curtain risen.
    CXUpgradesScreen* Open() {
        // Opening has to succeed. The 17 ticks let the curtain rise before the caller touches the
        // screen.
        EXPECT_TRUE(game.RunUpgradesScreen());
        Ticks(17);
        return game.m_pUpgradesScreen;
    }
    // The list's child at a given index is the row of the upgrade type with that number. The cast
    // yields null if that child is not a scroll item.
    CXUpgradesScrollItem* Row(CXUpgradesScreen* screen, int type) {
        return dynamic_cast<CXUpgradesScrollItem*>(screen->GetList()->GetChildPtrAt(type));
    }
    // Sends the click as if the screen had sent it to itself. The returned value is what the tests
    // check: 1 when the screen took the click.
    int Click(CXUpgradesScreen* screen, const char* id) {
        return screen->OnMessage(screen, XMSG_CLICK, XIdParam(id), 0);
    }
};

// One purchase: the points and all six levels before, the type to buy, whether the purchase goes
// through, and the points and levels expected after.
struct TBuyCase {
    const char* why;
    int points;
    std::vector<int> levels;
    int type;
    bool bought;
    int pointsAfter;
    std::vector<int> levelsAfter;
};

// Worked case: life (type 1) at level 1 has kPrices[1][1] = 2 as its next price, so 3 points leave
// 1. Bomb (type 5) at level 4 costs kPrices[5][4] = 3, which uses up exactly 3 points.
TEST_F(BoostsTest, ABoostIsBoughtForItsNextLevelsPriceOrRefused) {
    const TBuyCase cases[] = {
        {"life 1 to 2 for 2 of 3 points", 3, {0, 1, 0, 0, 0, 0}, 1, true, 1, {0, 2, 0, 0, 0, 0}},
        {"life 2 to 3 costs 3: 1 point is short", 1, {0, 2, 0, 0, 0, 0}, 1, false, 1, {0, 2, 0, 0, 0, 0}},
        {"exactly the price is enough", 3, {0, 0, 0, 0, 0, 4}, 5, true, 0, {0, 0, 0, 0, 0, 5}},
        {"the top level is not bought", 9, {4, 0, 0, 0, 0, 0}, 0, false, 9, {4, 0, 0, 0, 0, 0}},
        {"a type below the table", 9, {0, 0, 0, 0, 0, 0}, -1, false, 9, {0, 0, 0, 0, 0, 0}},
        {"a type past the table", 9, {0, 0, 0, 0, 0, 0}, 6, false, 9, {0, 0, 0, 0, 0, 0}},
        {"a damaged level past the top", 9, {0, 7, 0, 0, 0, 0}, 1, false, 9, {0, 7, 0, 0, 0, 0}},
        {"a damaged level below 0 buys level 1", 9, {0, 0, 0, -3, 0, 0}, 3, true, 8, {0, 0, 0, 1, 0, 0}},
    };
    CXUpgradesScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Every case sets its points and levels afresh, so the cases do not depend on one another
    // although the screen stays open between them.
    for (const TBuyCase& c : cases) {
        SCOPED_TRACE(c.why);
        Player().m_nBoostPoints = c.points;
        for (int t = 0; t < kUpgradeTypeCount; ++t) Player().m_BoostLevels[t] = static_cast<signed char>(c.levels[t]);
        EXPECT_EQ(screen->BuyUpgrade(c.type), c.bought);
        EXPECT_EQ(Player().m_nBoostPoints, c.pointsAfter);
        EXPECT_EQ(Levels(), c.levelsAfter);
    }
}

// The table's prices add up to 40: 4 + 6 + 4 + 8 + 8 + 10. So 40 points buy every level of every
// boost with nothing left over.
TEST_F(BoostsTest, EveryLevelOfEveryBoostCostsFortyPointsAndResetGivesThemAllBack) {
    CXUpgradesScreen* screen = Open();
    Player().m_nBoostPoints = 40;
    int bought = 0;
    while (true) {
        bool any = false;
        // BuyUpgrade stands before the || so it runs for every type. Written the other way round,
        // short-circuiting would skip purchases once any was true.
        for (int t = 0; t < kUpgradeTypeCount; ++t) any = screen->BuyUpgrade(t) || any;
        // A pass in which no type could be bought means every boost is at its top or out of reach.
        // With exactly 40 points this can only be the all-top state.
        if (!any) break;
        ++bought;
    }
    EXPECT_EQ(Player().m_nBoostPoints, 0);
    // Each top level equals the number of prices in that type's row of kPrices.
    EXPECT_EQ(Levels(), (std::vector<int>{4, 3, 4, 4, 4, 5}));
    screen->ResetUpgrades();
    EXPECT_EQ(Player().m_nBoostPoints, 40);
    EXPECT_EQ(Levels(), (std::vector<int>(6, 0)));
}

// A set of levels to reset and the refund it should give: the sum of the prices paid to reach
// those levels.
struct TResetCase {
    const char* why;
    std::vector<int> levels;
    int refund;
};

// First case: combo 4 (4) + life 3 (6) + bomb 5 (10) = 20 back. A level past the top counts as the
// top, and a negative level counts as nothing bought.
TEST_F(BoostsTest, ResetRefundsEveryPointSpentOnLevels) {
    const TResetCase cases[] = {
        {"combo 4, life 3, bomb 5", {4, 3, 0, 0, 0, 5}, 4 + (1 + 2 + 3) + (1 + 2 + 2 + 2 + 3)},
        {"nothing bought", {0, 0, 0, 0, 0, 0}, 0},
        {"ray bomb 2, colour bomb 1", {0, 0, 0, 2, 1, 0}, (1 + 2) + 1},
        {"a damaged combo level 40 counts as the top", {40, 0, 0, 0, 0, 0}, 4},
        {"a damaged negative level refunds nothing", {0, -5, 0, 0, 0, 0}, 0},
    };
    CXUpgradesScreen* screen = Open();
    for (const TResetCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting from 7 rather than 0 shows that the refund is added to existing points and does
        // not replace them.
        Player().m_nBoostPoints = 7;
        for (int t = 0; t < kUpgradeTypeCount; ++t) Player().m_BoostLevels[t] = static_cast<signed char>(c.levels[t]);
        screen->ResetUpgrades();
        EXPECT_EQ(Player().m_nBoostPoints, 7 + c.refund);
        EXPECT_EQ(Levels(), (std::vector<int>(6, 0)));
    }
    // The refund above agrees with the designed prices, level by level.
    int combo = 0;
    // Summing combo's row of kPrices gives 4, the first term of the first case's refund.
    for (int p : kPrices[0]) combo += p;
    EXPECT_EQ(combo, 4);
}

// Trace: from 5 points, buying life 0→1 and combo 1→2 at 1 each leaves 3. Reset then refunds
// combo's two levels (2), type 2's two levels (2) and life's one (1), which makes 8.
TEST_F(BoostsTest, UndoGoesBackToTheOpeningStateButKeepsPointsBoughtMeanwhile) {
    Player().m_nBoostPoints = 5;
    SetLevels({1, 0, 2, 0, 0, 0});
    CXUpgradesScreen* screen = Open();
    ASSERT_TRUE(screen->BuyUpgrade(1));
    ASSERT_TRUE(screen->BuyUpgrade(0));
    screen->ResetUpgrades();
    EXPECT_EQ(Player().m_nBoostPoints, 5 - 1 - 1 + (1 + 1) + (1 + 1) + 1);
    // Undo goes back past the reset and past both purchases to the points and levels seen when the
    // screen opened.
    EXPECT_EQ(Click(screen, "btn_upgrades_undo"), 1);
    EXPECT_EQ(Player().m_nBoostPoints, 5);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 2, 0, 0, 0}));
    Click(screen, "btn_upgrades_undo");
    EXPECT_EQ(Player().m_nBoostPoints, 5) << "an undo with nothing to undo changes nothing";

    // Forty points bought while the screen is open stay after an undo.
    ASSERT_TRUE(screen->BuyUpgrade(5));
    game.InAppPurchaseFinished(game.m_pPurchaseManager->GetUpgradePointsDef(), 0);
    EXPECT_EQ(Player().m_nBoostPoints, 5 - 1 + 40);
    Click(screen, "btn_upgrades_undo");
    EXPECT_EQ(Player().m_nBoostPoints, 45);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 2, 0, 0, 0}));
}

// With 3 points, combo's first level costs 1, so 2 are left. Life's third level costs 3, one more
// than the player has, so that purchase is refused.
TEST_F(BoostsTest, TheCommandsBuyResetAndLeave) {
    Player().m_nBoostPoints = 3;
    SetLevels({0, 2, 0, 0, 0, 0});
    CXUpgradesScreen* screen = Open();
    EXPECT_EQ(Click(screen, "boost_combo"), 1);
    EXPECT_EQ(Levels()[0], 1);
    EXPECT_EQ(Click(screen, "boost_life"), 1) << "a refused purchase is still the screen's click";
    EXPECT_EQ(Levels()[1], 2);
    EXPECT_EQ(Player().m_nBoostPoints, 2);

    // Reset asks first; its yes resets and closes the question.
    Click(screen, "btn_upgrades_reset");
    ASSERT_NE(screen->FindChildWithWidgetId("dlg_reset_upgrades"), nullptr);
    // The yes answer refunds combo 1 plus life 1 + 2 on top of the 2 points left.
    Click(screen, "btn_reset_upgrades_yes");
    EXPECT_EQ(Player().m_nBoostPoints, 2 + 1 + (1 + 2));
    EXPECT_EQ(Levels(), (std::vector<int>(6, 0)));
    // The question is removed only after its fade-out, which is why the check for its absence
    // waits 10 ticks.
    Ticks(10);
    EXPECT_EQ(screen->FindChildWithWidgetId("dlg_reset_upgrades"), nullptr);

    // Nothing has been posted before the menu click. That click must post exactly one request, to
    // run the play screen.
    EXPECT_TRUE(game.posts.empty());
    EXPECT_EQ(Click(screen, "btn_boosts_menu"), 1);
    EXPECT_EQ(game.posts, (std::vector<CRealPakGame::TPost>{{MSG_RUN_PLAY_SCREEN, 0, 0}}));
}

// What a row should show: its text colour, its fill width, the width of the next-step segment, and
// the frame and alpha offset of the buy button.
struct TLookCase {
    const char* why;
    int type, level, points;
    bool top, affordable;
    int r, g, b;
    int fill, segment, buttonFrame, buttonAlphaOffset;
};

// Worked fills: combo at 2 gets 8 + (2*134)/4 = 75 and life at 1 gets 8 + 134/3 = 52. An
// affordable row's next-step segment is one step wide (33 for combo, 44 for life), and a short row
// has none.
TEST_F(BoostsTest, EachRowShowsItsStateInColourBarAndButton) {
    const int combo = 4, life = 3;  // steps between levels of the two
    const TLookCase cases[] = {
        {"combo at 0, affordable", 0, 0, 1, false, true, 255, 255, 255, 8, kUsable / combo, 0, 0},
        {"combo at 2, short", 0, 2, 0, false, false, 255, 64, 64, 8 + 2 * kUsable / combo, 0, 1, -64},
        {"life at 1, affordable", 1, 1, 2, false, true, 255, 255, 255, 8 + kUsable / life, kUsable / life, 0, 0},
        {"life at 2, one short of 3", 1, 2, 2, false, false, 255, 64, 64, 8 + 2 * kUsable / life, 0, 1, -64},
        {"life at the top", 1, 3, 0, true, true, 64, 255, 64, kBarWidth, 0, 0, 0},
    };
    CXUpgradesScreen* screen = Open();
    for (const TLookCase& c : cases) {
        SCOPED_TRACE(c.why);
        Player().m_nBoostPoints = c.points;
        Player().m_BoostLevels[c.type] = static_cast<signed char>(c.level);
        // One tick lets the rows take in the new points and level before Look is read.
        Ticks(1);
        CXUpgradesScrollItem* row = Row(screen, c.type);
        const TUpgradeRowLook look = row->Look();
        EXPECT_TRUE(look.shown);
        EXPECT_EQ(look.atTop, c.top);
        EXPECT_EQ(look.affordable, c.affordable);
        EXPECT_EQ(look.r, c.r);
        EXPECT_EQ(look.g, c.g);
        EXPECT_EQ(look.b, c.b);
        EXPECT_EQ(look.fillWidth, c.fill);
        EXPECT_EQ(look.nextSegmentWidth, c.segment);
        EXPECT_EQ(look.button, !c.top);
        if (!c.top) {
            EXPECT_EQ(look.buttonFrame, c.buttonFrame);
            EXPECT_EQ(look.buttonAlphaOffset, c.buttonAlphaOffset);
            // Levels count from 0, so a row's level indexes the price of its next level in
            // kPrices.
            EXPECT_EQ(row->GetNextCost(), kPrices[c.type][c.level]);
        }
        EXPECT_EQ(look.glow, c.top) << "the bar art has its glow frame";
    }
}

TEST_F(BoostsTest, ATopRowShowsMaxInGreenAFullGlowingBarNoPriceAndNoTouchArea) {
    Player().m_nBoostPoints = 9;
    SetLevels({4, 0, 0, 0, 0, 0});
    CXUpgradesScreen* screen = Open();
    CXUpgradesScrollItem* top = Row(screen, 0);
    CXUpgradesScrollItem* open = Row(screen, 1);
    const TCoordRect2D button = top->GetButtonRect();
    // The buy button's rectangle in row coordinates: x = 318 - 84 = 234 and y = 59 - 34 = 25. Its
    // centre therefore lies 105 down on row 0 and 165 down on row 1.
    EXPECT_EQ(button.x, 318 - kButtonW);
    EXPECT_EQ(button.y, 59 - kButtonH);
    EXPECT_EQ(button.width, kButtonW);
    const int cx = button.x + button.width / 2;
    const int cy0 = RowTop(0) + button.y + button.height / 2;
    const int cy1 = RowTop(1) + button.y + button.height / 2;
    // Contains takes screen coordinates. The top row takes no touch, while the row below it takes
    // one because its first level is affordable.
    EXPECT_FALSE(top->Contains(cx, cy0));
    EXPECT_TRUE(open->Contains(cx, cy1));

    const mediatest::TImage frame = Frame();
    KeepPicture(frame, "boosts", "top_row.png");
    // Counts matching pixels from the button's left edge to its right edge, and from its top down
    // to y 59 within the row, where the button ends.
    const auto inButton = [&](int row, const std::function<bool(const Pixel&)>& test) {
        return Count(frame, button.x, RowTop(row) + button.y, button.x + button.width, RowTop(row) + 59, test);
    };
    EXPECT_GT(inButton(0, Green), 40) << "\"Max.\"";
    EXPECT_EQ(inButton(0, GemBlue), 0) << "no price, no button";
    EXPECT_GT(inButton(1, GemBlue), 10) << "the next row's price shows its gem";
    EXPECT_EQ(inButton(1, Green) > 40, true) << "the affordable button is green";

    // The full bar: its right end is filled on the top row and empty at level 0.
    const int barX = 2 + 56 + 4, barY = RowTop(0) + 60 - 14 - 1;
    const long topEnd = Sum(frame, barX + kBarWidth - 20, barY + 3, barX + kBarWidth - 10, barY + 11);
    const long emptyEnd = Sum(frame, barX + kBarWidth - 20, barY + 60 + 3, barX + kBarWidth - 10, barY + 60 + 11);
    // The filled end must be brighter than the empty end by 100 per pixel of the 10 x 8 box.
    EXPECT_GT(topEnd, emptyEnd + 10 * 8 * 100);

    // The glow pulses: brighter at its top than at its bottom.
    top->GlowPulse().value = 0.0f;
    const long dim = Sum(Frame(), barX, barY, barX + kBarWidth, barY + 14);
    top->GlowPulse().value = 255.0f;
    const long lit = Sum(Frame(), barX, barY, barX + kBarWidth, barY + 14);
    EXPECT_GT(lit, dim + kBarWidth * 14 * 20);
}

// With 1 point and every level at 0, type 2's first level (price 1) is affordable, so its button
// takes touches.
TEST_F(BoostsTest, OnlyTheBuyButtonOfAnAffordableRowTakesATouch) {
    Player().m_nBoostPoints = 1;
    SetLevels({0, 0, 0, 0, 0, 0});
    CXUpgradesScreen* screen = Open();
    CXUpgradesScrollItem* row = Row(screen, 2);
    const TCoordRect2D b = row->GetButtonRect();
    const int top = RowTop(2);
    struct TPoint {
        int x, y;
        bool in;
    } points[] = {
        {b.x, top + b.y, true},
        {b.x + b.width, top + b.y + b.height, true},
        {b.x - 1, top + b.y + 5, false},
        {b.x + b.width + 1, top + b.y + 5, false},
        {b.x + 5, top + b.y - 1, false},
        {b.x + 5, top + b.y + b.height + 1, false},
        {100, top + 30, false},
    };
    for (const TPoint& p : points) EXPECT_EQ(row->Contains(p.x, p.y), p.in) << p.x << "," << p.y;

    // A tap on the caption buys nothing; a tap on the button buys, and the next, now short of
    // points, takes no touch.
    Tap(100, top + 20);
    EXPECT_EQ(Levels()[2], 0);
    // After this purchase no points are left, and type 2's next price is 1. The tick lets the row
    // see that it is now short, so the button stops taking touches.
    Tap(b.x + 10, top + b.y + 10);
    EXPECT_EQ(Levels()[2], 1);
    EXPECT_EQ(Player().m_nBoostPoints, 0);
    Ticks(1);
    EXPECT_FALSE(row->Contains(b.x + 10, top + b.y + 10));
}

// Each row's highlight bounces between 32 and 192, and its glow between 0 and 255.
TEST_F(BoostsTest, ABuyRestartsEveryHighlightAndTheIconsBreatheOnTheirOwnPhases) {
    Player().m_nBoostPoints = 3;
    CXUpgradesScreen* screen = Open();
    for (int t = 0; t < kUpgradeTypeCount; ++t) {
        const Bouncer& h = Row(screen, t)->HighlightPulse();
        EXPECT_EQ(h.minimum, 32.0f);
        EXPECT_EQ(h.maximum, 192.0f);
        const Bouncer& g = Row(screen, t)->GlowPulse();
        EXPECT_EQ(g.minimum, 0.0f);
        EXPECT_EQ(g.maximum, 255.0f);
    }
    // Buying type 4 (price 1) puts every row's highlight back at its minimum, rising, not just the
    // row that was bought.
    ASSERT_TRUE(screen->BuyUpgrade(4));
    for (int t = 0; t < kUpgradeTypeCount; ++t) {
        const Bouncer& h = Row(screen, t)->HighlightPulse();
        EXPECT_EQ(h.value, 32.0f) << t;
        EXPECT_GT(h.velocity, 0.0f) << t;
    }
    // A phase moves on by 2621 a frame and wraps below 2.0 (131072).
    CXUpgradesScrollDlg* list = screen->GetList();
    // Icon phases are 16.16 fixed point in [0, 131072). Example: a phase of 130000 would step to
    // 132621 and wrap to 1549.
    std::vector<FIXED_FLOAT_16> before;
    for (int t = 0; t < kUpgradeTypeCount; ++t) {
        before.push_back(list->GetIconPhase(t));
        EXPECT_GE(before.back(), 0);
        EXPECT_LT(before.back(), 131072);
    }
    list->RunProcess();
    for (int t = 0; t < kUpgradeTypeCount; ++t) {
        FIXED_FLOAT_16 expected = before[t] + 2621;
        if (expected > 131071) expected -= 131072;
        EXPECT_EQ(list->GetIconPhase(t), expected) << t;
    }
}

TEST_F(BoostsTest, BoughtBoostPointsTakeTheBuyMoreButtonAwayAndCloseUpUndoAndReset) {
    CXUpgradesScreen* screen = Open();
    XWidget* more = screen->FindChildWithWidgetId("btn_upgrades_more");
    XWidget* undo = screen->FindChildWithWidgetId("btn_upgrades_undo");
    XWidget* reset = screen->FindChildWithWidgetId("btn_upgrades_reset");
    ASSERT_TRUE(more != nullptr && undo != nullptr && reset != nullptr);
    const int undoX = undo->GetDrawingRect().x, resetX = reset->GetDrawingRect().x;
    // A purchases-changed message for some other product is not handled (0) and leaves the
    // buy-more button in place.
    EXPECT_EQ(screen->OnMessage(&game, MSG_PURCHASES_CHANGED, XIdParam("coins_pouch"), 0), 0)
        << "another product is not the screen's";
    EXPECT_TRUE(more->IsVisible());
    EXPECT_EQ(screen->OnMessage(&game, MSG_PURCHASES_CHANGED, XIdParam("inapp_upgrade_points"), 0), 1);
    EXPECT_FALSE(more->IsVisible());
    // With the buy-more button gone, undo moves right by 48 - 2 = 46 and reset by 48 + 2 = 50,
    // closing up around the space it left.
    EXPECT_EQ(undo->GetDrawingRect().x, undoX + kSmallButtonW / 2 - 2);
    EXPECT_EQ(reset->GetDrawingRect().x, resetX + kSmallButtonW / 2 + 2);
    // A second call must not move the buttons again.
    screen->RearrangeForNoBuyButton();
    EXPECT_EQ(undo->GetDrawingRect().x, undoX + kSmallButtonW / 2 - 2) << "only once";
}

TEST_F(BoostsTest, TheBoostPointDialogHidesItsAnchorAndDrawsThePackOnIt) {
    CXUpgradesScreen* screen = Open();
    Click(screen, "btn_upgrades_more");
    auto* dialog = dynamic_cast<CXUpgradePointsAddDialog*>(screen->FindChildWithWidgetId("dlg_upgrade_coins_add"));
    ASSERT_NE(dialog, nullptr);
    XWidget* anchor = dialog->FindChildWithWidgetId("txt_upgrade_coins_add_x");
    ASSERT_NE(anchor, nullptr);
    // The anchor text is hidden as soon as the offer opens. The 12 ticks let the dialog fade in
    // before the frame is drawn.
    EXPECT_FALSE(anchor->IsVisible());
    Ticks(12);
    const mediatest::TImage frame = Frame();
    KeepPicture(frame, "boosts", "boost_point_dialog.png");
    // The pack's gem stands on the anchor's centre (the icon is centred on it).
    const TCoordRect2D r = anchor->GetDrawingRect();
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // More than 30 gem-blue pixels must lie within 12 pixels of the anchor's centre.
    EXPECT_GT(Count(frame, cx - 12, cy - 12, cx + 12, cy + 12, GemBlue), 30);
    Click(screen, "btn_upgrade_coins_add_no");
    Ticks(10);
    // The no answer closes the offer, which is removed once its 10-tick fade has run.
    EXPECT_EQ(screen->FindChildWithWidgetId("dlg_upgrade_coins_add"), nullptr);
}

struct TPointsPurchaseCase {
    const char* why;
    platform::TPayAnswerPlan pay;
    bool refuseRequest;
    int points;
    bool achievement;
    std::vector<TBanner> banners;
};

TEST_F(BoostsTest, BuyingBoostPointsThroughThePaymentStandIn) {
    using platform::PayOutcome;
    const TPointsPurchaseCase cases[] = {
        {"accepted", {PayOutcome::Accept, 0, {}}, false, 3 + 40, true,
         {{kAwardAchievement + 17, "", ""}, {kAwardBoostPoints, "40 Boost Points added!", ""}}},
        {"cancelled", {PayOutcome::Cancel, 0, {}}, false, 3, false,
         {{kAwardPurchaseFailed, "In-App Purchase Cancelled!", ""}}},
        {"failed", {PayOutcome::Fail, 2, "busy"}, false, 3, false,
         {{kAwardPurchaseFailed, "In-App Purchase Error!", ""}}},
        {"the request cannot be made", {PayOutcome::Accept, 0, {}}, true, 3, false,
         {{kAwardPurchaseFailed, "In-App Purchase Error!", ""}}},
    };
    for (const TPointsPurchaseCase& c : cases) {
        SCOPED_TRACE(c.why);
        Platform(c.pay);
        Player().m_nBoostPoints = 3;
        Player().m_AchievementFlags[17] = 0;
        CXUpgradesScreen* screen = Open();
        // Marks the banner queue's current position so BannersFrom returns only this case's
        // banners.
        const int from = Queued();
        Click(screen, "btn_upgrades_more");
        Ticks(10);
        if (c.refuseRequest) platform::FailNextCall("paymentservice_purchase_request");
        ::testing::internal::CaptureStderr();
        Click(screen, "btn_upgrade_coins_add_yes");
        ::testing::internal::GetCapturedStderr();
        XWidget* wait = screen->FindChildWithWidgetId("dlg_InAppWait");
        ASSERT_NE(dynamic_cast<CXInAppWaitDlg*>(wait), nullptr) << "the wait dialog shows while the service answers";
        DrainAnswers();
        Ticks(12);
        EXPECT_EQ(screen->FindChildWithWidgetId("dlg_InAppWait"), nullptr) << "and is gone with the answer";
        EXPECT_EQ(screen->FindChildWithWidgetId("dlg_upgrade_coins_add"), nullptr) << "the offer closed";
        EXPECT_EQ(Player().m_nBoostPoints, c.points);
        EXPECT_EQ(Player().IsAchievementAwarded(17), c.achievement);
        std::vector<TBanner> banners = BannersFrom(from);
        // Only the kind of the achievement banner is compared, so its two texts are blanked; every
        // other banner keeps its texts.
        for (TBanner& b : banners) std::get<1>(b) = std::get<0>(b) == kAwardAchievement + 17 ? "" : std::get<1>(b);
        for (TBanner& b : banners) std::get<2>(b) = std::get<0>(b) == kAwardAchievement + 17 ? "" : std::get<2>(b);
        EXPECT_EQ(banners, c.banners);
        // Only an accepted purchase awards achievement 17 and hides the buy-more button, so the
        // button stays visible exactly when no achievement was given.
        EXPECT_EQ(screen->FindChildWithWidgetId("btn_upgrades_more")->IsVisible(), !c.achievement)
            << "bought points take the buy-more button away";
        Click(screen, "btn_upgrades_undo");
        EXPECT_EQ(Player().m_nBoostPoints, c.points) << "an undo keeps bought points";
    }
}

TEST_F(BoostsTest, TheScreenDoesNotOpenWithoutItsSprites) {
    for (const char* name : {"boost_combo", "boost_bomb", "boost_nest", "upgrade_arrow", "btn_buy_boost",
                             "upgrades_progress", "ScrollerEdge"}) {
        SCOPED_TRACE(name);
        // The set is hidden from look-ups by name for this case.
        CSpriteSet* set = game.m_pSpriteSetManager->GetSpriteSetNamed(name);
        ASSERT_NE(set, nullptr);
        const CommonString kept = set->m_Name;
        set->m_Name = CommonString("hidden");
        game.m_pSpriteSetManager->IndexNames();
        EXPECT_FALSE(game.RunUpgradesScreen());
        EXPECT_EQ(game.m_pUpgradesScreen, nullptr);
        EXPECT_EQ(game.GetChildCount(), 0);
        // The name is restored and the index rebuilt before the next name, so each case is missing
        // exactly one set.
        set->m_Name = kept;
        game.m_pSpriteSetManager->IndexNames();
    }
    EXPECT_TRUE(game.RunUpgradesScreen()) << "with every set it opens";
}

// The hint is of kind 6 and points at the img_upgrades_dummy10 widget.
TEST_F(BoostsTest, TheHintReturnsEachVisitUntilClosedThenNeverForThatPlayer) {
    CXUpgradesScreen* screen = Open();
    CFocusedTutorial* hint = screen->GetHint();
    ASSERT_NE(hint, nullptr) << "on the first frame after the curtain";
    EXPECT_EQ(hint->GetKind(), 6);
    EXPECT_EQ(hint->GetFocusWidget(), screen->FindChildWithWidgetId("img_upgrades_dummy10"));
    EXPECT_TRUE(hint->IsShown());

    // Left open, it is there again on the next visit.
    screen = Open();
    ASSERT_NE(screen->GetHint(), nullptr);
    Ticks(30);
    KeepPicture(Frame(), "boosts", "hint.png");

    // A press elsewhere goes on to the screen: the buy button under the hint still buys.
    Player().m_nBoostPoints = 1;
    Ticks(1);
    const TCoordRect2D b = Row(screen, 2)->GetButtonRect();
    Tap(b.x + 10, RowTop(2) + b.y + 10);
    EXPECT_EQ(Levels()[2], 1);
    EXPECT_TRUE(screen->GetHint()->IsShown());

    // Its close button closes it for good.
    hint = screen->GetHint();
    // Tapping the close button hides the hint and sets the player's flag 6. The hint is deleted
    // once its 10-tick fade is over, and a later visit never starts it.
    Tap(static_cast<int>(hint->GetCloseX()), static_cast<int>(hint->GetCloseY()));
    EXPECT_FALSE(hint->IsShown());
    EXPECT_TRUE(Player().m_HintFlags[6]);
    Ticks(10);
    EXPECT_EQ(screen->GetHint(), nullptr) << "deleted once faded out";
    screen = Open();
    Ticks(5);
    EXPECT_EQ(screen->GetHint(), nullptr);
    EXPECT_FALSE(screen->IsHintStarted());
}

TEST_F(BoostsTest, TheHintWaitsForAnOpenDialogAndPointsAtTheCounter) {
    // The screen is not ticked before the reset question opens, so the hint has had no chance to
    // start before the dialog is up.
    ASSERT_TRUE(game.RunUpgradesScreen());
    CXUpgradesScreen* screen = game.m_pUpgradesScreen;
    EXPECT_EQ(screen->DoAction(CommonString("ui_main.txt"), CommonString("acn_reset_upgrades_on")), 1);
    // Forty ticks with the question open bring no hint. The hint appears only after the no answer
    // and the question's 12-tick fade.
    Ticks(40);
    EXPECT_EQ(screen->GetHint(), nullptr) << "not over a dialog";
    EXPECT_FALSE(screen->IsHintStarted());
    Click(screen, "btn_reset_upgrades_no");
    Ticks(12);
    CFocusedTutorial* hint = screen->GetHint();
    ASSERT_NE(hint, nullptr);
    // The text box is the screen's width less 8 at each side (a fortieth of 320) and 100 high,
    // 64 below the anchor's middle; the panel is centred on it.
    const TCoordRect2D anchor = screen->FindChildWithWidgetId("img_upgrades_dummy10")->GetDrawingRect();
    // The text box is 320 - 2 * 8 = 304 wide and 100 high, so its centre lies 50 below its top.
    const double boxY = anchor.y + anchor.height / 2 + 64;
    const TCoordRect2D panel = static_cast<CTiledBGTutorial*>(hint)->GetPanel();
    EXPECT_NEAR(panel.x + panel.width / 2.0, 160, 1.0);
    EXPECT_GE(panel.x, 0);
    EXPECT_LE(panel.x + panel.width, 320);
    EXPECT_NEAR(panel.y + panel.height / 2.0, boxY + 50, 8.0);
    // The anchor lies under the boost-point counter at the top right, right of the centred title;
    // the arrow stands on the panel's right part and points up at it.
    EXPECT_GE(anchor.x, 240);
    EXPECT_LE(anchor.x + anchor.width, 320);
    EXPECT_GE(hint->GetArrowX(), 200);
    EXPECT_LT(hint->GetArrowY(), panel.y);
    // Each line of the text keeps to one line of the panel; only the last, longest one may break,
    // into two.
    CBitmapFontText* font = game.GetGameFont(kGameFontSmall);
    ASSERT_NE(font, nullptr);
    // Text width and height are 24.8 fixed point, so shifting right by 8 gives pixels.
    const int width = hint->GetTextWidth() >> 8;
    for (const char* line : {"You will earn", "one Boost Coin each time", "you gain new XP Level."})
        EXPECT_LE(font->Length2(line), width) << line;
    const bool lastFits = font->Length2("Spend Boost Coins to enable and upgrade Boosts!") <= width;
    // Four lines when the last one fits; if it breaks into two, the height holds 5 character
    // heights.
    EXPECT_EQ((hint->GetTextHeight() >> 8) / font->GetCharHeight(), lastFits ? 4 : 5);
}

TEST_F(BoostsTest, WithoutItsAnchorTheHintIsNotShownThisVisit) {
    ASSERT_TRUE(game.RunUpgradesScreen());
    CXUpgradesScreen* screen = game.m_pUpgradesScreen;
    XWidget* anchor = screen->FindChildWithWidgetId("img_upgrades_dummy10");
    ASSERT_NE(anchor, nullptr);
    // The anchor is removed from the screen before it is deleted, so the screen no longer lists it
    // when the hint looks for it.
    screen->RemoveWidget(CommonString("img_upgrades_dummy10"));
    delete anchor;
    EXPECT_FALSE(screen->RunBoostPointsTutorial());
    Ticks(20);
    EXPECT_EQ(screen->GetHint(), nullptr);
    // The failed attempt still counts as this visit's start, so the hint is not tried again during
    // the next 20 ticks.
    EXPECT_TRUE(screen->IsHintStarted()) << "tried once this visit";
}

TEST_F(BoostsTest, Pictures) {
    Player().m_nBoostPoints = 3;
    // The rows cover all three looks: tops (combo 4, bomb 5), part-filled rows and empty ones.
    // With 3 points, some next levels are affordable and some are not.
    SetLevels({4, 1, 0, 2, 0, 5});
    Open();
    Ticks(30);
    KeepPicture(Frame(), "boosts", "rows.png");
}

// On a screen wider than 320 pixels the rows keep to the central 320.
class WideBoostsTest : public BoostsTest {
protected:
    // A 480-wide screen centres the 320 column at (480 - 320) / 2 = 80, so rows run from x 80 to
    // 400.
    WideBoostsTest() : BoostsTest(480, 480) {}
};

TEST_F(WideBoostsTest, RowsKeepToTheCentralColumnAndTakeTouchesWhereTheButtonIs) {
    Player().m_nBoostPoints = 5;
    CXUpgradesScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    CXUpgradesScrollItem* row = Row(screen, 0);
    const TUpgradeRowLook look = row->Look();
    EXPECT_EQ(look.left, 80);
    EXPECT_EQ(look.right, 400);
    const TCoordRect2D b = row->GetButtonRect();
    // The button is drawn 80 further right than its row-relative x, and Contains tests touches at
    // that drawn place.
    EXPECT_EQ(look.buttonCentreX, 80 + b.x + b.width / 2);
    const int y = RowTop(0) + b.y + 5;
    EXPECT_TRUE(row->Contains(80 + b.x + 2, y)) << "where the button is drawn";
    EXPECT_FALSE(row->Contains(b.x + 2, y)) << "not where it would be in a column at the left";

    const mediatest::TImage frame = Frame();
    KeepPicture(frame, "boosts", "wide.png");
    // Nothing of the rows lies outside the column but the separators, which run from x = 0.
    const int top = RowTop(1);
    // At row 1's top line, the strip x 0 to 60 must be brighter than the same strip 3 pixels lower
    // by 40 per pixel. This shows the separator reaching the left edge, outside the column.
    EXPECT_GT(Sum(frame, 0, top, 60, top + 1), Sum(frame, 0, top + 3, 60, top + 4) + 60 * 40);
    // The area right of the column must hold no gem-blue pixel, while the button inside the column
    // shows its price gem.
    EXPECT_EQ(Count(frame, 400, RowTop(0) + 20, 480, RowTop(0) + 55, GemBlue), 0) << "no button right of the column";
    EXPECT_GT(Count(frame, 80 + b.x, RowTop(0) + b.y, 80 + b.x + b.width, RowTop(0) + 59, GemBlue), 10);
}

}  // namespace
