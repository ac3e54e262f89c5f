// The round's life cycle: the start of a round (boosted lives, the first marbles, the start
// texts, the counters), lost lives with their texts and the pause that follows, the tutorial's
// mercy, game over with what it writes into the profile and the game object, the press that
// opens the statistics, and the screen's pause panel and sliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "RoundTestGame.h"
#include "core/LocManager2.h"
#include "core/MemFile.h"
#include "core/QuorvanStorage.h"
#include "game/gameplay/MarblePowerup.h"
#include "game/progress/HighScoreTable.h"
#include "render/DrawingHelpers.h"
#include "testsupport/ScratchSaveFolder.h"

namespace gameplaytest {
namespace {

// Drives the round screen through its life cycle on top of the RoundTest fixture, which supplies
// screen, profile, game and helpers such as Put, GivePath, Arrange, Texts and Played. Most tests
// set fields of the screen and profile directly, call one processing step
// (RunProcessEnemyCollisions, GameOver, RunProcessLifeLostPause, Difficulty_AdvanceLevel, Pause)
// or whole frames through RunProcess, and then compare counters, texts and halo values. Positions,
// directions, speeds and clocks are 16.16 fixed point, so one pixel or 1.0 is 65536. Each test
// starts from a fresh fixture, but tests that loop over cases restore the shared fields themselves
// between cases. A second fixture builds the round with its own translation table.
class RoundLivesTest : public RoundTest {
protected:
    // Two touching marbles of different colours and one more away from them.
    void WrongPairAndOneMore() {
        // The first two sit 20 pixels apart on one row, so a collision pass finds them as a pair;
        // the third, at (200, 400), is the marble the tests expect to keep a halo of 0 and to
        // burst last.
        Put(0, 100, 200);
        Put(1, 120, 200);
        Put(2, 200, 400);
    }
    // Frames of the whole screen.
    void Frames(int n) {
        // Each RunProcess is one frame, so frame counts map straight onto counter steps: Frames(5)
        // adds 5 x 6554 to the game-over clock.
        for (int i = 0; i < n; ++i) screen->RunProcess();
    }
};

// A level past the boost table (in a profile not read from a file, where the reader holds it) is
// taken as the nearest level of the table: the round never carries a level its reader refuses.
TEST_F(RoundLivesTest, TheExtraLivesBoostAddsToTheOneLife) {
    struct TLivesCase {
        int boost;  // the profile's level
        int level;  // the round's
        int lives;
    };
    // Profile levels 9 and 127 lie past the life table's top of 3 and clamp to it, giving 1 + 3 =
    // 4 lives; -1 and -128 become level 0 and leave the one life. 127 and -128 are the ends of the
    // signed char range.
    const TLivesCase cases[] = {{0, 0, 1}, {1, 1, 2}, {3, 3, 4}, {9, 3, 4}, {127, 3, 4}, {-1, 0, 1}, {-128, 0, 1}};
    for (const TLivesCase& c : cases) {
        SCOPED_TRACE(c.boost);
        // Lives go back to 1 before each case so the boost adds to one life, not to the previous
        // case's count.
        screen->m_nLives = 1;
        // Every boost type gets the same level, so one OnNewGame checks all six tables at once.
        for (int type = 0; type < kUpgradeTypeCount; ++type)
            profile->m_BoostLevels[type] = static_cast<signed char>(c.boost);
        screen->OnNewGame();
        EXPECT_EQ(screen->m_nLives, c.lives);
        EXPECT_EQ(screen->m_BoostLevels[kUpgradeLife], c.level);
        // The other boosts the same way, each to its own table (tops: 4, 3, 4, 4, 4, 5).
        const int tops[kUpgradeTypeCount] = {4, 3, 4, 4, 4, 5};
        for (int type = 0; type < kUpgradeTypeCount; ++type)
            EXPECT_EQ(screen->m_BoostLevels[type], c.boost < 0 ? 0 : std::min(c.boost, tops[type])) << type;
    }
}

TEST_F(RoundLivesTest, TheFirstArenaStartsWithAMarbleNearEachCorner) {
    // The four queued randoms come back as the colours of the four start marbles, in the order of
    // the third column below.
    game.randoms.assign({1, 2, 3, 0});
    screen->OnNewGame();
    ASSERT_EQ(screen->m_Marbles.count, 4);
    // The area spans x 12 .. 308 and y 66 .. 469; 60 pixels in from each corner, clockwise.
    const int expected[4][3] = {{72, 126, 1}, {248, 126, 2}, {248, 409, 3}, {72, 409, 0}};
    for (int i = 0; i < 4; ++i) {
        const CMarble* m = screen->m_Marbles.data[i];
        EXPECT_EQ(m->m_Position.x, expected[i][0] * 65536) << i;
        EXPECT_EQ(m->m_Position.y, expected[i][1] * 65536) << i;
        EXPECT_EQ(m->m_nColorType, expected[i][2]) << i;
    }
}

TEST_F(RoundLivesTest, EachArenaShowsItsStartTexts) {
    struct TCase {
        int arena;
        std::vector<std::string> texts;
        int marbles;
    };
    // Arena 0 lays out four start marbles; arenas 1 and 2 start empty and add the gem's name and
    // its score factor to the texts.
    const TCase cases[] = {
        {0, {"Go!", "Level 1"}, 4},
        {1, {"Go!", "The Ruby!", "= 2 x ", "Level 1"}, 0},
        {2, {"Go!", "The Diamond!", "= 3 x ", "Level 1"}, 0},
    };
    for (const TCase& c : cases) {
        // Marbles left by the previous case go first, so the count reflects only this start.
        screen->m_Marbles.RemoveAll();
        Arrange(c.arena);
        // A stale text shown before the start must be gone from the list afterwards, which proves
        // OnNewGame clears earlier texts.
        screen->m_pJumpStrings->ShowJumpString(CommonString("old"), CommonString("score"), 0, 0, 0, 0);
        screen->OnNewGame();
        EXPECT_EQ(Texts(), c.texts) << c.arena;
        EXPECT_EQ(screen->m_Marbles.count, c.marbles) << c.arena;
        // The last text is the level text; on the first level its delay is 99.
        EXPECT_EQ(screen->m_pJumpStrings->m_Texts.data[c.texts.size() - 1]->m_nDelay, 99) << "the first level waits";
    }
    // The arena's coins stand beside the factor.
    EXPECT_EQ(screen->m_pJumpStrings->m_Texts.data[2]->m_nLeftDecoration, 3);
    EXPECT_EQ(screen->m_pJumpStrings->m_Texts.data[2]->m_nRightDecoration, 1);
}

TEST_F(RoundLivesTest, ARoundStartCountsForTheProfileButNotInTheTutorial) {
    // Starting from 4, the first start makes 5 and the second 6; the coin shop flag stays off at 5
    // and turns on at 6.
    profile->m_nRoundsStarted = 4;
    screen->OnNewGame();
    EXPECT_EQ(profile->m_nRoundsStarted, 5);
    EXPECT_FALSE(profile->m_bCoinShopButtonShown);
    screen->OnNewGame();
    EXPECT_EQ(profile->m_nRoundsStarted, 6);
    EXPECT_TRUE(profile->m_bCoinShopButtonShown) << "from the sixth round on";
    EXPECT_EQ(profile->m_RoundsPerArena[0], 2);
    // The marbles are cleared so a count of 0 afterwards shows the tutorial start places none.
    screen->m_Marbles.RemoveAll();
    screen->m_bTutorial = true;
    screen->OnNewGame();
    EXPECT_EQ(profile->m_nRoundsStarted, 6);
    EXPECT_EQ(screen->m_Marbles.count, 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(RoundLivesTest, ALostLifeSaysHowManyAreLeft) {
    struct TCase {
        int livesBefore;
        const char* text;
    };
    // Each case loses one life: 4 leaves 3, 3 leaves 2, and 2 leaves one, for which the text is
    // "Last life!" rather than a count.
    const TCase cases[] = {{4, "3 lives left"}, {3, "2 lives left"}, {2, "Last life!"}};
    for (const TCase& c : cases) {
        screen->m_Marbles.RemoveAll();
        screen->m_nLives = c.livesBefore;
        // A lost life starts the pause at 0, and -1 is the value it returns to when the pause
        // ends, so each case starts from play.
        screen->m_nPauseCounter = -1;
        screen->m_pJumpStrings->RemoveAll();
        // This stale score text must not survive the lost life.
        screen->m_pJumpStrings->ShowJumpString(CommonString("10"), CommonString("score"), 0, 0, 0, 0);
        WrongPairAndOneMore();
        screen->RunProcessEnemyCollisions();
        EXPECT_EQ(screen->m_nLives, c.livesBefore - 1);
        ASSERT_EQ(Texts(), std::vector<std::string>{c.text}) << "earlier texts go";
        const CJumpString* text = screen->m_pJumpStrings->m_Texts.data[0];
        EXPECT_STREQ(text->m_pParams->style.GetDataConst(), "life_lost");
        EXPECT_EQ(text->m_nDelay, 15);
        // The life text stands at pixel (160, 240), stored in 16.16.
        EXPECT_EQ(text->m_Position.x, 160 * 65536);
        EXPECT_EQ(text->m_Position.y, 240 * 65536);
        EXPECT_FALSE(screen->m_bGameOver);
    }
    // One sound per case, three cases.
    EXPECT_EQ(Played("SFX_LIFELOST"), 3);
}

TEST_F(RoundLivesTest, APathsMarbleLeavesItsPathWhenItCostsALife) {
    CMarble* a = Put(0, 100, 200);
    Put(1, 120, 200);
    GivePath(a, 300, 300);
    screen->m_nLives = 2;
    screen->RunProcessEnemyCollisions();
    EXPECT_FALSE(a->m_bOnPath);
    // The path count must fall along with the flag, so it never stays above the number of marbles
    // actually on paths.
    EXPECT_EQ(screen->m_nMarblesOnPath, 0);
    // The later marble of the pair, and both.
    for (bool both : {false, true}) {
        screen->m_Marbles.RemoveAll();
        // The path counter is reset by hand along with the marbles, so each run starts from zero.
        screen->m_nMarblesOnPath = 0;
        screen->m_nPauseCounter = -1;
        screen->m_nLives = 3;
        CMarble* first = Put(0, 100, 200);
        CMarble* second = Put(1, 120, 200);
        GivePath(second, 300, 300);
        if (both) GivePath(first, 20, 100);
        screen->RunProcessEnemyCollisions();
        EXPECT_FALSE(second->m_bOnPath) << both;
        EXPECT_FALSE(first->m_bOnPath) << both;
        EXPECT_EQ(screen->m_nMarblesOnPath, 0) << both;
    }
}

TEST_F(RoundLivesTest, AWrongColourLeavesTheHaloOnThatPairOnly) {
    // A blue marble heading for the red one from 60 pixels above gets a halo first in the pass;
    // the wrong pair then takes every halo but its own.
    CMarble* c = Put(2, 100, 140);
    // Direction (0, 1.0) points straight down, toward the pair at y 200.
    c->m_Direction = TVector2D_16{0, 65536};
    CMarble* a = Put(0, 100, 200);
    CMarble* b = Put(1, 120, 200);
    screen->m_nLives = 3;
    screen->RunProcessEnemyCollisions();
    EXPECT_EQ(screen->m_nLives, 2);
    // The approaching marble's halo is taken back to 0, while each marble of the wrong pair holds
    // the full 255.
    EXPECT_EQ(c->m_nDanger, 0);
    EXPECT_EQ(a->m_nDanger, 255);
    EXPECT_EQ(b->m_nDanger, 255);
}

TEST_F(RoundLivesTest, TheLevelStopsAtTheLargestNumber) {
    screen->m_nLevel = INT_MAX;
    screen->Difficulty_AdvanceLevel();
    EXPECT_EQ(screen->m_nLevel, INT_MAX);
    // The target is still set even though the level cannot rise.
    EXPECT_EQ(screen->m_nLevelTarget, 35);
    // The shown number also stops at INT_MAX instead of wrapping to a negative value.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Level 2147483647"});
}

TEST_F(RoundLivesTest, TheLevelTextStandsAtTheTextCentre) {
    screen->m_nLevel = 3;
    screen->Difficulty_AdvanceLevel();
    // The intro text names one above the stored level (the last test shows 2 becoming "Level 3"),
    // so advancing from 3 reads "Level 5".
    ASSERT_EQ(Texts(), std::vector<std::string>{"Level 5"});
    const CJumpString* text = screen->m_pJumpStrings->m_Texts.data[0];
    // The target position is the text centre from GC, in 16.16.
    EXPECT_EQ(text->m_pParams->position.x, GC.m_nTextCenterX * 65536);
    EXPECT_EQ(text->m_pParams->position.y, GC.m_nTextCenterY * 65536);
    EXPECT_EQ(text->m_nDelay, 0) << "only the first level waits";
}

// Without the floating texts, or without the translations, a level passed with a life lost after
// it, and a field cleared, go on as ever: the counts change, and the only text shown is the clear
// bonus's points, which need no translation.
TEST_F(RoundLivesTest, LevelsLivesAndTheClearBonusGoOnWithoutTextsOrTranslations) {
    enum EPlay { kLevelThenWrongPair, kLastMarbleCleared };
    struct TCase {
        const char* what;
        EPlay play;
        bool noTexts;  // else no translations
        int lives, score;
        std::vector<std::string> texts;
    };
    // The clear bonus case scores 10 for the last marble plus 100 for clearing the field, 110 in
    // all; without translations those two amounts still show as plain numbers.
    const TCase cases[] = {
        {"a level and a life, no floating texts", kLevelThenWrongPair, true, 2, 0, {}},
        {"a level and a life, no translations", kLevelThenWrongPair, false, 2, 0, {}},
        {"the clear bonus, no floating texts", kLastMarbleCleared, true, 3, 110, {}},
        {"the clear bonus, no translations: the points, not the words", kLastMarbleCleared, false, 3, 110,
         {"10", "100"}},
    };
    CLocManager2* loc = game.m_pLocManager;
    // Kept so that each case can restart on the first level.
    const int level = screen->m_nLevel, target = screen->m_nLevelTarget;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on the first level: the points of a marble grow with the level.
        screen->m_nLevel = level;
        screen->m_nLevelTarget = target;
        screen->m_nCleared = 0;
        screen->m_Marbles.RemoveAll();
        screen->m_nPauseCounter = -1;
        screen->m_nLives = 3;
        screen->m_nScore = 0;
        // The manager is kept in a local and put back after the step, before Texts() reads it.
        CJumpStringManager* texts = screen->m_pJumpStrings;
        texts->RemoveAll();
        // noTexts takes away the floating-text manager; otherwise the translation manager goes.
        if (c.noTexts)
            screen->m_pJumpStrings = nullptr;
        else
            game.m_pLocManager = nullptr;
        if (c.play == kLevelThenWrongPair) {
            // The level advances, then a wrong pair costs a life: 3 becomes 2 and no points are
            // scored.
            screen->Difficulty_AdvanceLevel();
            Put(0, 100, 200);
            Put(1, 120, 200);
            screen->RunProcessEnemyCollisions();
        } else {
            // A single marble flagged removed is the last on the field, so deleting it clears the
            // field and pays the bonus.
            Put(0, 100, 100)->m_bRemoved = true;
            screen->RunProcessDeleteObjects();
        }
        // Both are restored before the checks, so Texts() and later cases see a normal screen.
        screen->m_pJumpStrings = texts;
        game.m_pLocManager = loc;
        EXPECT_EQ(screen->m_nLives, c.lives);
        EXPECT_EQ(screen->m_nScore, c.score);
        EXPECT_EQ(Texts(), c.texts);
    }
}

TEST_F(RoundLivesTest, TheTutorialsWrongColourSetsTwoLivesAndClearsTheTexts) {
    screen->m_bTutorial = true;
    // Five lives become exactly two, not one fewer.
    screen->m_nLives = 5;
    screen->m_pJumpStrings->ShowJumpString(CommonString("old"), CommonString("score"), 0, 0, 0, 0);
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    EXPECT_EQ(screen->m_nLives, 2);
    // The stale text is gone and only the tutorial's hint remains.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Wrong colour!"});
}

// After game over the halo pulses with the game-over clock c (1.0 when the round ends, 6554 / 65536
// more each frame): 1 + 254 x S(c), S rising from 0 at c = 0 through one half at 0.5 to its top
// at 1.0 and back down to 0 at 2.0 (S(c) = (1 + sin((c - 0.5) x 180 degrees)) / 2, in 16.16).
TEST_F(RoundLivesTest, GameOverPulsesTheHaloAndForgetsANearMiss) {
    // With one life the wrong pair ends the round at once.
    screen->m_nLives = 1;
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    ASSERT_TRUE(screen->m_bGameOver);
    ASSERT_EQ(screen->m_nGameOverClock, 65536);
    // The first frames from the top of the pulse: 1.0, 1.1, ... 1.5 (a step is a hair over 0.1,
    // so the sixth stands just past the middle, 127 rather than 128).
    const int fromTheTop[] = {254, 248, 230, 202, 167, 127};
    for (int frame = 0; frame < 6; ++frame) {
        const FIXED_FLOAT_16 clock = screen->m_nGameOverClock;
        // The flag is set again before every frame, so each frame has to clear it.
        screen->m_bNearMiss = true;
        screen->RunProcess();
        EXPECT_FALSE(screen->m_bNearMiss);
        EXPECT_EQ(screen->m_Marbles.data[0]->m_nDanger, fromTheTop[frame]) << frame;
        // data[2] is the lone marble, away from the pair.
        EXPECT_EQ(screen->m_Marbles.data[2]->m_nDanger, 0) << "the marble without a halo keeps none";
        // 6554 / 65536 is a hair over 0.1, the clock's step per frame.
        EXPECT_EQ(screen->m_nGameOverClock, clock + 6554);
    }
    // The ends and the middle of the pulse, and of the next one, at clocks set by hand.
    const std::pair<FIXED_FLOAT_16, int> points[] = {
        {0, 1}, {32768, 128}, {65536, 254}, {98304, 128}, {131072, 1}, {163840, 128}, {196608, 254}};
    for (const auto& [clock, danger] : points) {
        screen->m_nGameOverClock = clock;
        screen->RunProcess();
        EXPECT_EQ(screen->m_Marbles.data[0]->m_nDanger, danger) << clock;
        EXPECT_EQ(screen->m_Marbles.data[1]->m_nDanger, danger) << clock;
    }
    // At its cap the clock stays.
    const FIXED_FLOAT_16 cap = 16383 * 131072;
    screen->m_nGameOverClock = cap;
    screen->RunProcess();
    EXPECT_EQ(screen->m_nGameOverClock, cap);
}

TEST_F(RoundLivesTest, GameOverStillEndsWithoutQuestsProfileOrArena) {
    struct TCase {
        const char* why;
        bool noQuests, noProfile, noArena;
        int coinsAfter;
    };
    // 25000 points make 25 coins; without the quest manager no quest bonus is added, so the
    // profile's 100 becomes 125; without a current profile it stays at 100.
    const TCase cases[] = {{"no quest manager: a coin a thousand points", true, false, false, 125},
                           {"no current player: nothing is written", false, true, false, 100},
                           {"no arena: no table to enter", false, false, true, 125}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Arrange(0);
        profile->m_nCoins = 100;
        screen->m_nScore = 25000;
        CMiniQuestManager* quests = game.m_pMiniQuestManager;
        // Saved so each case can put back what it takes away before the checks.
        const int current = game.GetAppData()->m_nCurrentProfile;
        Arena* arena = screen->m_pArena;
        if (c.noQuests) game.m_pMiniQuestManager = nullptr;
        if (c.noProfile) game.GetAppData()->m_nCurrentProfile = -1;
        if (c.noArena) screen->m_pArena = nullptr;
        // Primed with -1 so an untouched value shows that no table was entered.
        game.m_nNewHighScoreRow = -1;
        screen->GameOver();
        game.m_pMiniQuestManager = quests;
        game.GetAppData()->m_nCurrentProfile = current;
        screen->m_pArena = arena;
        EXPECT_TRUE(screen->m_bGameOver);
        EXPECT_EQ(screen->m_nCoinsFromScore, 25);
        EXPECT_EQ(profile->m_nCoins, c.coinsAfter);
        if (c.noArena || c.noProfile) {
            EXPECT_EQ(game.m_nNewHighScoreRow, -1);
        }
    }
}

TEST_F(RoundLivesTest, ExperienceMayReachTheLargestCountAndABestScoreTheTopRow) {
    // UINT_MAX - 100 plus a score of 100 lands exactly on UINT_MAX; a sum that would pass it is
    // tested with the ranks below.
    profile->m_uExperiencePoints = UINT_MAX - 100;
    screen->m_nScore = 100;
    screen->GameOver();
    EXPECT_EQ(profile->m_uExperiencePoints, UINT_MAX);
    // Default data resets the high score tables, so 2,000,000,000 beats every row and takes row 0.
    game.GetAppData()->SetDefaultApplicationData();
    screen->m_nScore = 2000000000;
    screen->GameOver();
    EXPECT_EQ(game.m_nNewHighScoreRow, 0) << "the best score of the table";
}

TEST_F(RoundLivesTest, ThePauseForgetsANearMissEveryFrame) {
    Put(2, 200, 400);
    // A counter of 5 means the pause is running.
    screen->m_nPauseCounter = 5;
    screen->m_bNearMiss = true;
    screen->RunProcessLifeLostPause();
    EXPECT_FALSE(screen->m_bNearMiss);
}

TEST_F(RoundLivesTest, ThePauseAfterALostLifeLetsGoOfTheDraggedMarble) {
    CMarble* m = Put(2, 200, 400);
    screen->m_nPauseCounter = 5;
    screen->m_pDraggedMarble = m;
    screen->RunProcessLifeLostPause();
    EXPECT_EQ(screen->m_pDraggedMarble, nullptr);
}

TEST_F(RoundLivesTest, ThePauseAfterALostLifePulsesThenBurstsTheFieldThenPlays) {
    screen->m_nLives = 3;
    WrongPairAndOneMore();
    // The collision happens in this first frame and starts the pause at 0.
    Frames(1);
    ASSERT_EQ(screen->m_nPauseCounter, 0);
    // The danger halo of the pair pulses, 1 + 254 x S(0.1 x frame), every 20 frames.
    const int pulse[] = {7, 25, 53, 88, 128, 167, 202, 230, 248, 254, 248};
    for (int frame = 1; frame <= 11; ++frame) {
        Frames(1);
        EXPECT_EQ(screen->m_Marbles.data[0]->m_nDanger, pulse[frame - 1]) << frame;
        EXPECT_EQ(screen->m_Marbles.data[1]->m_nDanger, pulse[frame - 1]) << frame;
        EXPECT_EQ(screen->m_Marbles.data[2]->m_nDanger, 0);
    }
    // The screen reports the press as handled.
    EXPECT_FALSE(screen->NotifyPointerEvent(100, 200, XPOINTER_PRESS) == 0) << "a touch is taken and does nothing";
    // The counter rises by one each frame: 0 at the first frame, 11 after eleven more, 65 after 54
    // more.
    Frames(54);
    ASSERT_EQ(screen->m_nPauseCounter, 65);
    EXPECT_EQ(screen->m_Marbles.count, 3) << "nothing leaves before frame 66";
    // At 66 the marbles are flagged by delay: the two with delays 0 and 1 now, the third one frame
    // later.
    Frames(1);
    EXPECT_EQ(screen->m_nEasingCounter, 495);
    EXPECT_TRUE(screen->m_Marbles.data[0]->m_bRemoved) << "delay 0";
    EXPECT_TRUE(screen->m_Marbles.data[1]->m_bRemoved) << "delay 1";
    EXPECT_FALSE(screen->m_Marbles.data[2]->m_bRemoved) << "delay 2";
    // The flagged marbles leave the list on the following frame, leaving one.
    Frames(1);
    EXPECT_EQ(screen->m_Marbles.count, 1);
    EXPECT_EQ(screen->m_nPauseCounter, 67);
    Frames(1);
    // The third leaves and the pause ends, returning the counter to -1.
    EXPECT_EQ(screen->m_Marbles.count, 0);
    EXPECT_EQ(screen->m_nPauseCounter, -1);
    EXPECT_EQ(screen->m_nScore, 0) << "bursts score nothing";
    EXPECT_EQ(screen->m_nCleared, 0);
    EXPECT_EQ(profile->m_nClearBonuses, 0);
    EXPECT_EQ(screen->m_Explosions.count, 3) << "one burst each";
    // The life text stays, and "Get ready!" follows with a delay of 15.
    ASSERT_EQ(Texts(), (std::vector<std::string>{"2 lives left", "Get ready!"}));
    EXPECT_EQ(screen->m_pJumpStrings->m_Texts.data[1]->m_nDelay, 15);
    // Play again: the spawn timer runs, easing counts down.
    Frames(1);
    EXPECT_EQ(screen->m_nEasingCounter, 494);
}

TEST_F(RoundLivesTest, TheTutorialNeverTakesALifeNorWritesTheProfile) {
    screen->m_bTutorial = true;
    screen->m_nLives = 2;
    profile->m_nCoins = 40;
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    EXPECT_EQ(screen->m_nLives, 2);
    // The pause still starts, though no life is taken.
    EXPECT_EQ(screen->m_nPauseCounter, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Wrong colour!"});
    EXPECT_EQ(Played("SFX_LIFELOST"), 0);
    EXPECT_EQ(Played("SFX_WRONG_BALL"), 1);
    // Long enough for the pause to run out; in the pause test it ends 68 frames after it starts.
    Frames(69);
    EXPECT_EQ(screen->m_nPauseCounter, -1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Wrong colour!"}) << "no \"Get ready\" in the tutorial";
    // Pops, coins and statistics change nothing of the profile.
    Put(0, 100, 100)->m_bRemoved = true;
    // SpawnPowerUp returns the coin, and Activate collects it at once.
    screen->SpawnPowerUp(200, 200, kPowerUpCoin)->Activate();
    screen->RunProcessDeleteObjects();
    EXPECT_EQ(screen->m_nScore, 0);
    EXPECT_EQ(screen->m_nCleared, 0);
    EXPECT_EQ(profile->m_nCoins, 40);
    EXPECT_EQ(profile->m_nClearBonuses, 0);
    // The tutorial start does not count as a round.
    EXPECT_EQ(profile->m_nRoundsStarted, 0);
}

TEST_F(RoundLivesTest, LosingTheLastLifeEndsTheRound) {
    screen->m_nLives = 1;
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    EXPECT_TRUE(screen->m_bGameOver);
    EXPECT_EQ(screen->m_nGameOverClock, 65536);
    EXPECT_EQ(Played("SFX_GAMEOVER"), 1);
    // The game-over sound replaces the life-lost sound, and no pause starts.
    EXPECT_EQ(Played("SFX_LIFELOST"), 0);
    EXPECT_EQ(screen->m_nPauseCounter, -1);
    // The field stands still: marbles keep their places and their removed flags are taken back.
    screen->m_Marbles.data[2]->m_bRemoved = true;
    Frames(5);
    EXPECT_EQ(screen->m_Marbles.count, 3);
    // The clock keeps running while the field stands still: 5 steps of 6554.
    EXPECT_EQ(screen->m_nGameOverClock, 65536 + 5 * 6554);
}

TEST_F(RoundLivesTest, GameOverPaysTheRoundsCoins) {
    struct TCase {
        int score, pickedUp;
        bool coinQuest;
        int fromScore, round, tenth;
        const char* why;
    };
    // 25000 points give 25 coins, and the coin quest adds 25 x 100 / 1000 = 2.5, rounded down to
    // 2, for 27; adding 3 picked-up coins makes 30 for the round, and the tally takes a tenth, 3.
    // 60000 gives 60 + 30 = 90 and a tenth of 9.
    const TCase cases[] = {
        {999, 2, false, 0, 2, 0, "999 points earn no coins"},
        {25000, 3, true, 27, 30, 3, "25 + 25 x 100 / 1000"},
        {25000, 0, false, 25, 25, 2, "one coin a thousand points"},
        {1999, 0, true, 1, 1, 0, "1 + 1 x 100 / 1000 rounds down"},
        {19000, 0, false, 19, 19, 1, "the tally takes a tenth, rounded down"},
        {60000, 30, false, 60, 90, 9, "a tenth of the coins from score and picked up"},
    };
    for (const TCase& c : cases) {
        Arrange(0);
        // Quest states are cleared each case so only this case's quest counts, and the
        // recalculation lets the manager see the change.
        profile->m_MiniQuestStates.RemoveAll();
        if (c.coinQuest) profile->MiniQuestCompleted(CommonString("yard1"), CommonString("q_coins"));
        game.m_pMiniQuestManager->RecalcMiniQuestResultsForCurrentArena();
        profile->m_nCoins = 100;
        // Non-zero starting values show that each one is added to rather than overwritten.
        profile->m_CoinsPerArena[0] = 10;
        profile->m_nCoinTally = 1;
        profile->m_nTotalScore = 5;
        screen->m_nScore = c.score;
        screen->m_nCoinsPickedUp = c.pickedUp;
        screen->GameOver();
        EXPECT_EQ(screen->m_nCoinsFromScore, c.fromScore) << c.why;
        EXPECT_EQ(screen->m_nRoundCoins, c.round) << c.why;
        EXPECT_EQ(screen->m_nRoundCoinsTenth, c.tenth) << c.why;
        // Only the coins from score are added here.
        EXPECT_EQ(profile->m_nCoins, 100 + c.fromScore) << c.why << ": picked-up coins were paid as they came";
        EXPECT_EQ(profile->m_CoinsPerArena[0], 10 + c.fromScore) << c.why;
        EXPECT_EQ(profile->m_nCoinTally, 1 + c.tenth) << c.why;
        EXPECT_EQ(profile->m_nTotalScore, 5 + c.score) << c.why;
    }
}

TEST_F(RoundLivesTest, GameOverAddsTheScoreAsExperienceAndRanks) {
    struct TCase {
        unsigned int before;
        int score;
        unsigned int after;
        int ranksGained;
        bool firstRankUp;
        const char* why;
    };
    // Rank 2 takes 30,000 points, rank 3 62,822.
    const TCase cases[] = {
        {0, 29999, 29999, 0, false, "still rank 1"},
        {500, 0, 500, 0, false, "a round of no points adds no experience"},
        {0, 30000, 30000, 1, true, "the first rank-up"},
        {0, 62822, 62822, 2, true, "two at once"},
        {30000, 40000, 70000, 1, false, "from rank 2"},
        {UINT_MAX - 10, 100, UINT_MAX - 10, 0, false, "a sum past the range stays where it was"},
    };
    for (const TCase& c : cases) {
        profile->m_uExperiencePoints = c.before;
        // Both boost counters start above zero, so the checks show ranks are added to them.
        profile->m_nBoostPoints = 2;
        profile->m_nBoostPointsEarned = 7;
        profile->m_bFirstRankUpSeen = false;
        screen->m_nScore = c.score;
        screen->GameOver();
        EXPECT_EQ(screen->m_uExperienceBefore, c.before) << c.why;
        EXPECT_EQ(profile->m_uExperiencePoints, c.after) << c.why;
        EXPECT_EQ(profile->m_nBoostPoints, 2 + c.ranksGained) << c.why;
        EXPECT_EQ(profile->m_nBoostPointsEarned, 7 + c.ranksGained) << c.why;
        EXPECT_EQ(profile->m_bFirstRankUpSeen, c.firstRankUp) << c.why;
    }
}

TEST_F(RoundLivesTest, GameOverEntersTheHighScoreAndDeletesTheKeptRound) {
    // Gives the save storage a scratch folder for this test.
    CScratchSaveFolder saves;
    ASSERT_TRUE(game.InitSaveResumeStorage());
    const int id = game.SR_GetRecordId_OfArena(game.GetAppData()->m_nCurrentProfile, CommonString("arena1"));
    ASSERT_GE(id, 0);
    IMemFile* record = game.CreateMemoryFileObject();
    // A small memory file holding one int (4 bytes written) is stored as arena1's record, so there
    // is a kept round for GameOver to delete.
    ASSERT_EQ(record->Create(16), 1);
    ASSERT_EQ(record->WriteInt(1), 4);
    ASSERT_EQ(game.m_pSaveResumeStorage->WriteRecord(id, record, CommonString("arena_arena1")), 1);
    // The test owns the object CreateMemoryFileObject returned.
    delete record;
    ASSERT_EQ(game.m_pSaveResumeStorage->IsRecordEmpty(id), 0);

    game.GetAppData()->SetDefaultApplicationData();
    const int table = game.GetAppData()->GetHighScoreTableIndex(CommonString("arena1"));
    ASSERT_GE(table, 0);
    screen->m_nScore = 25000;
    screen->GameOver();
    EXPECT_EQ(game.m_nNewHighScoreTable, table);
    const int row = game.m_nNewHighScoreRow;
    const THighScoreTable* scores = game.GetAppData()->m_HighScoreTables.data[table];
    ASSERT_GE(row, 0);
    ASSERT_LT(row, scores->GetCount());
    EXPECT_EQ(scores->m_Scores.data[row], 25000);
    EXPECT_STREQ(scores->m_Names.data[row]->GetDataConst(), "Ann");
    for (int i = 0; i < scores->GetCount(); ++i)
        EXPECT_TRUE(i < row ? scores->m_Scores.data[i] >= 25000 : scores->m_Scores.data[i] <= 25000) << i;
    int best = 0;
    EXPECT_TRUE(profile->GetMyScoreOnLevel(CommonString("arena1"), best));
    EXPECT_EQ(best, 25000);
    EXPECT_EQ(game.m_pSaveResumeStorage->IsRecordEmpty(id), 1) << "a finished round is never resumed";
}

TEST_F(RoundLivesTest, APressOpensTheStatisticsOnlyThirtyFramesAfterGameOver) {
    screen->m_nLives = 1;
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    ASSERT_TRUE(screen->m_bGameOver);
    // After 29 frames the clock is 65536 + 29 x 6554 = 255602, under 4.0 (262144); after 30 it is
    // 262156, just past 4.0.
    Frames(29);
    EXPECT_EQ(screen->NotifyPointerEvent(50, 50, XPOINTER_PRESS), 1);
    EXPECT_EQ(screen->m_pRoundStatsDialog, nullptr) << "clock 3.9: too early";
    Frames(1);
    // A move is also reported as handled but opens nothing.
    EXPECT_EQ(screen->NotifyPointerEvent(50, 50, XPOINTER_MOVE), 1);
    EXPECT_EQ(screen->m_pRoundStatsDialog, nullptr) << "only a press";
    EXPECT_EQ(screen->NotifyPointerEvent(50, 50, XPOINTER_PRESS), 1);
    ASSERT_NE(screen->m_pRoundStatsDialog, nullptr);
    EXPECT_EQ(screen->m_pRoundStatsDialog, screen->FindChildWithWidgetId("dlg_level_failed2"));
}

TEST_F(RoundLivesTest, TheGameOverClockStopsInsteadOfWrapping) {
    screen->m_nLives = 1;
    WrongPairAndOneMore();
    screen->RunProcessEnemyCollisions();
    // Hours of idling later.
    screen->m_nGameOverClock = INT_MAX - 10000;
    Frames(3);
    // The clock stays past 4.0, so a press is still accepted.
    EXPECT_GT(screen->m_nGameOverClock, 4 * 65536);
    EXPECT_LE(screen->m_nGameOverClock, INT_MAX);
    const int danger = screen->m_Marbles.data[0]->m_nDanger;
    EXPECT_GE(danger, 1);
    EXPECT_LE(danger, 255);
    EXPECT_EQ(screen->NotifyPointerEvent(50, 50, XPOINTER_PRESS), 1);
    EXPECT_NE(screen->m_pRoundStatsDialog, nullptr) << "a press still opens the statistics";
}

TEST_F(RoundLivesTest, ThePausePanelHoldsTheRound) {
    screen->Pause();
    XWidget* panel = screen->FindChildWithWidgetId("dlg_pause");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(screen->FindModalChild(), panel);
    CMarble* m = Put(0, 100, 100);
    // Speed 1.0 along x would move the marble a pixel a frame if the round ran.
    m->m_nSpeed = 65536;
    m->m_Direction = TVector2D_16{65536, 0};
    // A spawn counter that does not change shows that no spawn step ran.
    screen->m_nSpawnCounter = 100;
    Frames(3);
    EXPECT_EQ(m->m_Position.x, 100 * 65536) << "no movement";
    EXPECT_EQ(screen->m_nSpawnCounter, 100) << "no spawning";
    EXPECT_FALSE(screen->m_bRoundStarted) << "not even its first frame";
}

TEST_F(RoundLivesTest, PauseAfterGameOverOpensTheStatisticsAndTheTutorialNeverPauses) {
    screen->m_bTutorial = true;
    // In the tutorial Pause opens no panel.
    screen->Pause();
    EXPECT_EQ(screen->FindModalChild(), nullptr);
    screen->m_bTutorial = false;
    screen->m_bGameOver = true;
    // Once the round is over, Pause opens the statistics dialog instead of the pause panel.
    screen->Pause();
    EXPECT_NE(screen->m_pRoundStatsDialog, nullptr);
    EXPECT_EQ(screen->FindChildWithWidgetId("dlg_pause"), nullptr);
}

TEST_F(RoundLivesTest, ThreeMarblesOnPathsAtOnceEarnTheirAchievement) {
    // Three marbles at x 60, each given a path along its own row to x 200.
    CMarble* runners[3] = {Put(0, 60, 100), Put(1, 60, 200), Put(2, 60, 300)};
    GivePath(runners[0], 200, 100);
    GivePath(runners[1], 200, 200);
    screen->RunProcessCheckNumEggsMoving();
    EXPECT_FALSE(profile->IsAchievementAwarded(22)) << "two are not enough";
    GivePath(runners[2], 200, 300);
    // A marble flagged removed is not counted as moving, so two remain.
    runners[2]->m_bRemoved = true;
    screen->RunProcessCheckNumEggsMoving();
    EXPECT_FALSE(profile->IsAchievementAwarded(22)) << "one of them is leaving";
    runners[2]->m_bRemoved = false;
    screen->RunProcessCheckNumEggsMoving();
    EXPECT_TRUE(profile->IsAchievementAwarded(22));
    EXPECT_EQ(QueuedAchievementBanners(), 1);
    // A second check with the achievement already held queues no new banner.
    screen->RunProcessCheckNumEggsMoving();
    EXPECT_EQ(QueuedAchievementBanners(), 1) << "awarded once";
}

TEST_F(RoundLivesTest, TheScreenDoesNotBuildWithoutItsArenaOrItsImages) {
    for (const char* arena : {"nowhere", "arena1"}) {
        profile->m_CurrentArena = arena;
        // A second screen is built from scratch for the arena named in the profile.
        auto* other = new CXGameplaySurvival(&game);
        // The suite's pak holds neither an arena called "nowhere" nor the frame's images.
        EXPECT_EQ(other->OnInitElement(), 0) << arena;
        // The screen is freed whether or not it built.
        SAFE_FREE_XELEMENT(other);
    }
}

// Translations are data: a stray conversion in one is shown as it stands, never read as a value.
class RoundHostileTextsTest : public RoundTest {
protected:
    // Both texts hold stray conversions: %d is filled with the number while %n and %s are expected
    // to stay as written.
    RoundHostileTextsTest() : RoundTest(RoundTextsCsv("Level %d %n%s", "%d lives left%s%n")) {}
};

TEST_F(RoundHostileTextsTest, TheLevelAndLivesTextsAreFilledInNotUsedAsFormats) {
    screen->m_nLevel = 1;
    screen->ShowNewLevelIntro();
    screen->m_nLives = 4;
    Put(0, 100, 200);
    Put(1, 120, 200);
    // The lost life removes the first level text, as any lost life removes earlier texts, so only
    // two texts remain.
    screen->RunProcessEnemyCollisions();
    screen->m_nLevel = 2;
    screen->ShowNewLevelIntro();
    // 4 lives minus one fills %d with 3, and level 2 shows as 3; both %n and %s come through as
    // plain characters.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"3 lives left%s%n", "Level 3 %n%s"}));
}

}  // namespace
}  // namespace gameplaytest
