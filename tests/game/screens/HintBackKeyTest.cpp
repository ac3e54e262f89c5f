// The back key over every hint the game shows, against its close button: the play screen's three
// first-run hints, the yard's three, the boosts' and the round statistics' gift-coins hint. The
// button closes its hint as the finger goes down on it; the key closes the hint as the button does
// (it fades out, and its own flag alone is set), the screen stays, a second key while it fades
// waits, and once it is gone the key is the screen's again. In the yard the key goes to the
// topmost of the hint and the sale's question that the player sees, passing over one on its way in.
// Pictures of the yard's and the boosts' hints before and after the key are kept in
// build/<preset>/screens/hint-back-key/.
#include <gtest/gtest.h>

#include <algorithm>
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
            // Both close a hint the player sees: one that has faded in.
            Ticks(30);
            if (backKey) {
                if (c.pictures != nullptr)
                    KeepPicture(Frame(), "hint-back-key", std::string(c.pictures) + "_1_before.png");
                EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
            } else {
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

// The back key in the yard goes to the topmost layer the player sees: the progress hint (drawn
// over the yard's dialogs) and the sale's question come with fades, and one that is not yet half
// way in is passed over. Each row sets the layers up in order: the question opened (and standing)
// before the hint is made; the hint's frames of fade-in (10 of 220 a frame), closed or not; the
// question opened after it, with some ticks of its fade; the question closed. Then one key.
enum class EYardKey { Leaves, ClosesHint, ClosesQuestion, Waits };

TEST_F(HintBackKeyTest, TheBackKeyInTheYardGoesToTheTopmostLayerThePlayerSees) {
    constexpr int kNone = -1;
    const struct {
        const char* why;
        bool hint;               // the progress hint is due in this visit
        bool questionBefore;     // the sale's question stands before the hint is made
        int hintFrames;          // frames of the hint's fade-in before the rest (kNone: no hint made yet)
        bool hintClosed;         // then closed by its button
        int questionAfterTicks;  // the question opened after that, and these ticks of its fade (kNone: not)
        bool questionClosed;     // then closed by its No
        EYardKey expected;
    } cases[] = {
        {"nothing over the yard", false, false, kNone, false, kNone, false, EYardKey::Leaves},
        {"the hint made, not drawn yet", true, false, 0, false, kNone, false, EYardKey::Leaves},
        {"the hint a quarter in", true, false, 5, false, kNone, false, EYardKey::Leaves},
        {"the hint one frame short of half way", true, false, 10, false, kNone, false, EYardKey::Leaves},
        {"the hint half way in", true, false, 11, false, kNone, false, EYardKey::ClosesHint},
        {"the hint standing", true, false, 30, false, kNone, false, EYardKey::ClosesHint},
        {"the hint fading out", true, false, 30, true, kNone, false, EYardKey::Waits},
        {"the question just opening", false, false, kNone, false, 1, false, EYardKey::Leaves},
        {"the question standing", false, false, kNone, false, 30, false, EYardKey::ClosesQuestion},
        {"the question fading out", false, false, kNone, false, 30, true, EYardKey::Waits},
        {"the question standing, the hint coming over it", true, true, 3, false, kNone, false,
         EYardKey::ClosesQuestion},
        {"the question standing, the hint standing over it", true, true, 30, false, kNone, false, EYardKey::ClosesHint},
        {"the hint standing, the question just opening", true, false, 30, false, 1, false, EYardKey::ClosesHint},
        {"the hint gone, the question standing", true, false, 30, true, 30, false, EYardKey::ClosesQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.hint) {
            Seen({kHintYardPurchase}, 100);
            game.m_PendingPurchaseName = CommonString("bird2");
        } else {
            Seen({kHintYardPurchase, kHintYardProgress, kHintYardQuests}, 100);
        }
        OpenScreen([](CTheGame& g) { return g.RunFarmWindowScreen(); });
        if (HasFatalFailure()) return;
        CXFarmWindow* yard = game.m_pFarmWindow;
        ASSERT_NE(yard, nullptr);
        const auto openQuestion = [&] {
            ASSERT_EQ(yard->OnMessage(yard, XMSG_CLICK, XIdParam("btn_SellItem"), 0), 1);
            ASSERT_NE(yard->FindChildWithWidgetId("dlg_confirm_sell"), nullptr);
        };
        if (c.questionBefore) {
            openQuestion();
            Ticks(30);
        }
        if (c.hintFrames != kNone) {
            // The hint is made some hundred frames into the visit, and starts from nothing.
            for (int i = 0; i < 200 && YardHint(game) == nullptr; ++i) Ticks(1);
            ASSERT_NE(YardHint(game), nullptr);
            ASSERT_EQ(YardHint(game)->GetAlpha(), 0.0);
            Ticks(c.hintFrames);
            ASSERT_EQ(YardHint(game)->GetAlpha(), std::min(10.0 * c.hintFrames, kTutorialMaxAlpha));
            if (c.hintClosed) {
                CloseHintAsSeen(*YardHint(game), &Player());
                Ticks(1);
            }
            if (c.hintClosed && c.questionAfterTicks != kNone) Ticks(20);  // gone
        }
        XWidget* question = nullptr;
        if (c.questionAfterTicks != kNone) {
            openQuestion();
            Ticks(c.questionAfterTicks);
        }
        question = yard->FindChildWithWidgetId("dlg_confirm_sell");
        if (question != nullptr && c.questionAfterTicks == 1) {
            ASSERT_LT(question->GetOpacity(), kOpacityFull / 2) << "the question is less than half way in";
        }
        if (c.questionClosed) {
            ASSERT_NE(question, nullptr);
            ASSERT_EQ(yard->OnMessage(question, XMSG_CLICK, XIdParam("btn_confirm_buy_no"), 0), 1);
            Ticks(1);
            ASSERT_TRUE(question->IsFadingOut());
        }
        CFocusedTutorial* hint = YardHint(game);
        const bool hintShown = hint != nullptr && hint->IsShown();
        const bool questionFading = question != nullptr && question->IsFadingOut();
        const TFlags flags = Flags();
        game.posts.clear();

        EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);

        const bool left = !game.posts.empty();
        const bool hintClosed = hintShown && YardHint(game) == hint && !hint->IsShown();
        const bool questionClosed =
            question != nullptr && !questionFading &&
            (yard->FindChildWithWidgetId("dlg_confirm_sell") == nullptr || question->IsFadingOut());
        EXPECT_EQ(left, c.expected == EYardKey::Leaves) << "the yard left";
        EXPECT_EQ(hintClosed, c.expected == EYardKey::ClosesHint) << "the hint closed";
        EXPECT_EQ(questionClosed, c.expected == EYardKey::ClosesQuestion) << "the question closed";
        if (c.expected == EYardKey::ClosesHint) {
            EXPECT_TRUE(Player().m_HintFlags[kHintYardProgress]);
        } else {
            EXPECT_EQ(Flags(), flags) << "no hint marked seen";
        }
    }
}

}  // namespace
