// The back key over every hint the game shows, against its close button: the play screen's three
// first-run hints, the yard's three, the boosts' and the round statistics' gift-coins hint. The
// button closes its hint as the finger goes down on it; the key closes the hint as the button does
// (it fades out, and its own flag alone is set), the screen stays, a second key while it fades
// waits, and once it is gone the key is the screen's again.
// Pictures of the yard's and the boosts' hints before and after the key are kept in
// build/<preset>/screens/hint-back-key/.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "FarmScreensTestGame.h"
#include "game/farm/FarmWindow.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/progress/AchievementsManager.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/RoundStatsDialog.h"
#include "game/screens/UpgradesScreen.h"
#include "game/widgets/FocusedTutorial.h"
#include "game/widgets/GameMessages.h"
#include "game/widgets/TiledBGTutorial.h"
#include "testsupport/LoadedGame.h"

namespace {

using farmscreens::FarmScreensTest;
using TFlags = std::array<bool, kHintFlagCount>;

constexpr int kGiftCoinsHintKind = 8;  // the round statistics' hint: no flag of its own

class HintBackKeyTest;

CFocusedTutorial* PlayHint(CTheGame& g) { return g.m_pPlayScreen != nullptr ? g.m_pPlayScreen->GetHint() : nullptr; }
CFocusedTutorial* YardHint(CTheGame& g) { return g.m_pFarmWindow != nullptr ? g.m_pFarmWindow->GetHint() : nullptr; }
CFocusedTutorial* BoostsHint(CTheGame& g) {
    return g.m_pUpgradesScreen != nullptr ? g.m_pUpgradesScreen->GetHint() : nullptr;
}

struct THintCase {
    const char* why;
    std::function<void(HintBackKeyTest&)> open;        // seeds the player and opens the screen
    std::function<CFocusedTutorial*(CTheGame&)> hint;  // the screen's hint now, or null
    int kind;
    const char* pictures;  // a name for the pictures of the key, or null
};

class HintBackKeyTest : public FarmScreensTest {
protected:
    void SetUp() override {
        FarmScreensTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // What "Loading Game" leaves for a round, and every effect the yard may start.
        ASSERT_EQ(loadedgame::LoadSpriteGroups(game, {"gameplay"}), nullptr);
        game.m_bGameplayGroupLoaded = true;
        ASSERT_EQ(loadedgame::ReadParticleEffects(game), nullptr);
        Player().m_CurrentArena = "arena1";
    }

    TFlags Flags() {
        TFlags flags{};
        for (int i = 0; i < kHintFlagCount; ++i) flags[i] = Player().m_HintFlags[i];
        return flags;
    }
    // A player who has seen the hints given and none other, with these coins.
    void Seen(std::initializer_list<int> kinds, int coins) {
        for (bool& flag : Player().m_HintFlags) flag = false;
        for (const int kind : kinds) Player().m_HintFlags[kind] = true;
        Player().m_nCoins = coins;
        Player().m_AchievementFlags[kBoostsUnlockedAchievement] = 0;
    }
    // Opens a screen through the game and lets its curtain rise.
    void OpenScreen(const std::function<bool(CTheGame&)>& run) {
        game.posts.clear();
        ASSERT_TRUE(run(game));
        for (int i = 0; i < 40 && !game.IsCurrentScreenSettled(); ++i) Ticks(1);
    }
    // The round over and its statistics opened by a press, as a player opens them.
    void OpenRoundStats() {
        OpenScreen([](CTheGame& g) { return g.RunGamePlaySurvival(); });
        CXGameplaySurvival* round = game.m_pGameplayScreen;
        ASSERT_NE(round, nullptr);
        round->m_bGameOver = true;
        round->m_nGameOverClock = 5 * 65536;
        Touch(XPOINTER_PRESS, 160, 300);
        Touch(XPOINTER_RELEASE, 160, 300);
        game.posts.clear();
    }
    static CXRoundStatsDialog* Stats(CTheGame& g) {
        return g.m_pGameplayScreen != nullptr
                   ? dynamic_cast<CXRoundStatsDialog*>(g.m_pGameplayScreen->m_pRoundStatsDialog)
                   : nullptr;
    }
    // One row per hint kind: how the player and the screen are set up for it, and where the
    // screen keeps it.
    std::vector<THintCase> Cases() {
        const auto play = [](HintBackKeyTest& t) { t.OpenScreen([](CTheGame& g) { return g.RunPlayScreen(); }); };
        const auto yard = [](HintBackKeyTest& t) { t.OpenScreen([](CTheGame& g) { return g.RunFarmWindowScreen(); }); };
        return {
            {"the play screen's arena hint",
             [=](HintBackKeyTest& t) {
                 t.Seen({}, 0);
                 play(t);
             },
             PlayHint, kHintPlayArenaButton, nullptr},
            {"the play screen's yard hint",
             [=](HintBackKeyTest& t) {
                 t.Seen({kHintPlayArenaButton}, 500);
                 play(t);
             },
             PlayHint, kHintPlayYardButton, nullptr},
            {"the play screen's boosts hint",
             [=](HintBackKeyTest& t) {
                 t.Seen({kHintPlayArenaButton, kHintPlayYardButton}, 0);
                 t.Player().m_AchievementFlags[kBoostsUnlockedAchievement] = 1;
                 play(t);
             },
             PlayHint, kHintPlayBoostsButton, nullptr},
            {"the yard's purchase hint",
             [=](HintBackKeyTest& t) {
                 t.Seen({}, 100);
                 yard(t);
             },
             YardHint, kHintYardPurchase, "yard_purchase_hint"},
            {"the yard's progress hint, after a first purchase",
             [=](HintBackKeyTest& t) {
                 t.Seen({kHintYardPurchase}, 100);
                 t.game.m_PendingPurchaseName = CommonString("bird2");
                 yard(t);
                 t.Ticks(101);
             },
             YardHint, kHintYardProgress, nullptr},
            {"the yard's quests hint, once a purchase unlocks a quest",
             [=](HintBackKeyTest& t) {
                 t.Seen({kHintYardPurchase, kHintYardProgress}, 100);
                 t.game.m_PendingPurchaseName = CommonString("grain_feeder");
                 yard(t);
                 t.Ticks(101);
             },
             YardHint, kHintYardQuests, nullptr},
            {"the boosts' hint",
             [](HintBackKeyTest& t) {
                 t.Seen({}, 0);
                 t.OpenScreen([](CTheGame& g) { return g.RunUpgradesScreen(); });
                 t.Ticks(1);
             },
             BoostsHint, kHintBoosts, "boosts_hint"},
            {"the round statistics' gift-coins hint",
             [](HintBackKeyTest& t) {
                 t.Seen({}, 0);
                 t.OpenRoundStats();
                 CXRoundStatsDialog* stats = HintBackKeyTest::Stats(t.game);
                 ASSERT_NE(stats, nullptr);
                 stats->ShowAll();
                 t.Ticks(30);
                 ASSERT_EQ(stats->OnMessage(stats, XMSG_CLICK, XIdParam("btn_stats_facebook_why"), 0), 1);
             },
             [](CTheGame& g) -> CFocusedTutorial* {
                 CXRoundStatsDialog* stats = HintBackKeyTest::Stats(g);
                 return stats != nullptr ? stats->GetTutorial() : nullptr;
             },
             kGiftCoinsHintKind, nullptr},
        };
    }
};

TEST_F(HintBackKeyTest, EveryHintClosesOnTheBackKeyAsOnItsCloseButtonAndTheScreenStays) {
    for (const THintCase& c : Cases()) {
        for (const bool backKey : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.why << (backKey ? ", the back key" : ", the close button"));
            c.open(*this);
            if (HasFatalFailure()) return;
            Ticks(1);
            CFocusedTutorial* hint = c.hint(game);
            ASSERT_NE(hint, nullptr);
            ASSERT_EQ(hint->GetKind(), c.kind);
            ASSERT_TRUE(hint->IsShown());
            CXElement* screen = game.GetActiveObjectPtr();
            TFlags expected = Flags();
            if (c.kind < kHintFlagCount) expected[c.kind] = true;
            if (backKey) {
                if (c.pictures != nullptr) {
                    Ticks(30);
                    KeepPicture(Frame(), "hint-back-key", std::string(c.pictures) + "_1_before.png");
                }
                EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
            } else {
                Ticks(30);
                // The finger going down on the button closes the hint; the lift only ends the touch.
                const int cx = static_cast<int>(hint->GetCloseX()), cy = static_cast<int>(hint->GetCloseY());
                Touch(XPOINTER_PRESS, cx, cy);
                EXPECT_TRUE(hint->IsFading()) << "closed as the finger goes down";
                Touch(XPOINTER_RELEASE, cx, cy);
            }
            EXPECT_EQ(c.hint(game), hint) << "fading, still there";
            EXPECT_TRUE(hint->IsFading());
            EXPECT_FALSE(hint->IsShown());
            EXPECT_EQ(Flags(), expected) << "its own flag, and no other";
            EXPECT_EQ(game.GetActiveObjectPtr(), screen) << "the screen stays";
            EXPECT_TRUE(game.posts.empty()) << "closing the hint opens nothing";
            if (!backKey) continue;
            // A second key while it fades waits; once it is gone the key is the screen's again.
            EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
            EXPECT_TRUE(game.posts.empty()) << "the screen is not left while the hint goes";
            Ticks(20);
            EXPECT_EQ(c.hint(game), nullptr);
            EXPECT_EQ(game.GetActiveObjectPtr(), screen);
            if (c.pictures != nullptr)
                KeepPicture(Frame(), "hint-back-key", std::string(c.pictures) + "_2_after_back_key.png");
            EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
            EXPECT_FALSE(game.posts.empty()) << "then the screen goes back";
        }
    }
}

}  // namespace
