// The hint overlays' shared protocol: the sets they need, the fade in to 220 and out to finished,
// the base's empty hit test and drawing, the bobbing's turn at either bound, and closing a hint
// by its button or the back key.
#include "game/widgets/FocusedTutorial.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "OverlayTestGame.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/BackKeySight.h"
#include "game/widgets/FullScreenTutorial.h"
#include "game/widgets/TiledBGTutorial.h"

namespace {

using namespace overlaytest;

TEST(ProcessCyclicValueTest, StepsAndTurnsAtEitherBound) {
    const struct {
        const char* why;
        double value, speed, next, nextSpeed;
    } cases[] = {
        {"a step inside", 0.0, 0.5, 0.5, 0.5},
        {"reaching the top stops on it and turns", 1.75, 0.5, 2.0, -0.5},
        {"exactly on the top turns too", 1.5, 0.5, 2.0, -0.5},
        {"reaching the bottom stops on it and turns", -1.75, -0.5, -2.0, 0.5},
        {"a step down inside", 1.0, -0.5, 0.5, -0.5},
    };
    for (const auto& c : cases) {
        double value = c.value, speed = c.speed;
        ProcessCyclicValue(-2.0, value, speed, 2.0);
        EXPECT_DOUBLE_EQ(value, c.next) << c.why;
        EXPECT_DOUBLE_EQ(speed, c.nextSpeed) << c.why;
    }
    // A whole swing from the bottom comes back to it after 2 x 4 / 0.5 steps.
    double value = -2.0, speed = 0.5;
    for (int i = 0; i < 16; ++i) ProcessCyclicValue(-2.0, value, speed, 2.0);
    EXPECT_DOUBLE_EQ(value, -2.0);
    EXPECT_DOUBLE_EQ(speed, 0.5);
}

class FocusedTutorialTest : public OverlayTest {};

// Every overlay needs its sets and a text it can lay out; one that cannot is never shown.
enum class EVariant { Base, FullScreen, Tiled };
struct TSetupCase {
    const char* why;
    EVariant variant;
    const char* leftOut;  // a set not declared, or ""
    bool withFocus;
    const char* text;
    int result;
};

void PrintTo(const TSetupCase& c, std::ostream* os) { *os << c.why; }

class OverlaySetupTest : public OverlayTest, public ::testing::WithParamInterface<TSetupCase> {};

TEST_P(OverlaySetupTest, PostConstructNeedsTheSetsAndAText) {
    const TSetupCase& c = GetParam();
    if (!SetUpArt({c.leftOut})) GTEST_SKIP() << "no headless EGL / GLES1 here";
    XWidget* focus = c.withFocus ? MakeTarget(200, 20, 40, 40) : nullptr;
    std::unique_ptr<CFocusedTutorial> hint;
    if (c.variant == EVariant::Base) hint = std::make_unique<CFocusedTutorial>(&game, 3, 10, 10, c.text, focus);
    if (c.variant == EVariant::FullScreen)
        hint = std::make_unique<CFullScreenTutorial>(&game, 0, 160, 400, c.text, focus);
    if (c.variant == EVariant::Tiled)
        hint = std::make_unique<CTiledBGTutorial>(&game, 4, 0, 0, c.text, TCoordRect2D{40, 200, 240, 60}, focus);
    EXPECT_EQ(hint->PostConstruct(), c.result);
    EXPECT_EQ(hint->IsShown(), c.result == 1);
}

const TSetupCase kSetupCases[] = {
    {"base, everything there", EVariant::Base, "", false, "Tap here", 1},
    {"base without the arrow", EVariant::Base, "tutorial_arrow", false, "Tap here", 0},
    {"base without the close button", EVariant::Base, "tutorial_close", false, "Tap here", 0},
    {"full screen, everything there", EVariant::FullScreen, "tutorial_tiledbg", false, "Tap here", 1},
    {"full screen without the arrow", EVariant::FullScreen, "tutorial_arrow", false, "Tap here", 0},
    {"full screen without the close button", EVariant::FullScreen, "tutorial_close", false, "Tap here", 0},
    {"full screen without the spot", EVariant::FullScreen, "tutorial_focus", false, "Tap here", 0},
    {"full screen with nothing to say", EVariant::FullScreen, "", false, "", 0},
    {"tiled, everything there", EVariant::Tiled, "tutorial_focus", true, "Tap here", 1},
    {"tiled without the arrow", EVariant::Tiled, "tutorial_arrow", false, "Tap here", 0},
    {"tiled without the close button", EVariant::Tiled, "tutorial_close", false, "Tap here", 0},
    {"tiled without its tiles", EVariant::Tiled, "tutorial_tiledbg", false, "Tap here", 0},
    {"tiled pointing at a widget without the black arrow", EVariant::Tiled, "tutorial_black_arrow", true, "Tap", 0},
    {"tiled about no widget needs no black arrow", EVariant::Tiled, "tutorial_black_arrow", false, "Tap", 1},
    {"tiled with nothing to say", EVariant::Tiled, "", false, "", 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, OverlaySetupTest, ::testing::ValuesIn(kSetupCases));

TEST_F(FocusedTutorialTest, DarkensTo220In22FramesAndClearsInAtMost7) {
    if (!SetUpArt()) GTEST_SKIP() << "no headless EGL / GLES1 here";
    const struct {
        int framesShown;                                      // before FadeOut
        int framesToClear;                                    // after it, until finished
    } cases[] = {{22, 7}, {40, 7}, {5, 2}, {1, 1}, {16, 5}};  // 160 reaches exactly 0 on its fifth
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesShown);
        CFocusedTutorial hint(&game, 3, 10, 10, "Tap here", nullptr);
        ASSERT_EQ(hint.PostConstruct(), 1);
        EXPECT_TRUE(hint.IsShown());
        EXPECT_EQ(hint.GetAlpha(), 0.0);
        for (int i = 1; i <= c.framesShown; ++i) {
            hint.RunProcess();
            ASSERT_EQ(hint.GetAlpha(), std::min(10.0 * i, 220.0)) << "frame " << i;
        }
        hint.FadeOut();
        EXPECT_FALSE(hint.IsShown());
        EXPECT_TRUE(hint.IsFading());
        Frames(hint, c.framesToClear - 1);
        EXPECT_FALSE(hint.IsFinished());
        EXPECT_GT(hint.GetAlpha(), 0.0);
        hint.RunProcess();
        EXPECT_TRUE(hint.IsFinished());
        EXPECT_EQ(hint.GetAlpha(), 0.0);
    }
}

TEST_F(FocusedTutorialTest, TheBaseHasNoButtonAndDrawsNothing) {
    if (!SetUpArt()) GTEST_SKIP() << "no headless EGL / GLES1 here";
    CFocusedTutorial hint(&game, 3, 100, 100, "Tap here", nullptr);
    ASSERT_EQ(hint.PostConstruct(), 1);
    Frames(hint, 30);
    for (int x : {-50, 0, 100, 400}) EXPECT_FALSE(hint.HitTestCloseButton(x, 100)) << x;
    const mediatest::TImage img = Drawn(hint, 90);
    EXPECT_TRUE(mediatest::FindBox(img, [](Colour p) { return !mediatest::Near(p, 90, 90, 90, 4); }).Empty());
}

// Every byte of a profile as it stands, padding included.
std::vector<unsigned char> BytesOf(const TUserProfile& profile) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&profile);
    return std::vector<unsigned char>(bytes, bytes + sizeof profile);
}

// A hint's close button and the back key close it alike: it fades out, and only a kind that is
// one of the profile's hint flags is marked, that flag alone. Without a profile nothing is
// marked; without a hint the key is not the hint's; a hint already fading takes the key and is
// left as it is.
TEST_F(FocusedTutorialTest, ClosingMarksOnlyItsOwnFlagAndTheBackKeyClosesAlike) {
    if (!SetUpArt()) GTEST_SKIP() << "no headless EGL / GLES1 here";
    const struct {
        const char* why;
        int kind;
        int flag;  // the flag set, or -1
    } cases[] = {
        {"the first flag", 0, 0},
        {"a yard's", 4, 4},
        {"the last flag", kHintFlagCount - 1, kHintFlagCount - 1},
        {"a kind past the flags", kHintFlagCount, -1},
        {"the gift-coins hint", 8, -1},
        {"a kind below the flags", -1, -1},
    };
    for (const auto& c : cases) {
        for (const bool backKey : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.why << (backKey ? ", the back key" : ", the close button"));
            TUserProfile profile;
            CFocusedTutorial hint(&game, c.kind, 10, 10, "Tap here", nullptr);
            ASSERT_EQ(hint.PostConstruct(), 1);
            const std::vector<unsigned char> before = BytesOf(profile);
            // The key is the hint's once the player sees it: faded all the way in.
            Frames(hint, 22);
            if (backKey)
                EXPECT_TRUE(AnswerBackKeyOverHint(&hint, &profile));
            else
                CloseHintAsSeen(hint, &profile);
            EXPECT_FALSE(hint.IsShown());
            EXPECT_TRUE(hint.IsFading());
            for (int flag = 0; flag < kHintFlagCount; ++flag)
                EXPECT_EQ(profile.m_HintFlags[flag], flag == c.flag) << "flag " << flag;
            // Not a byte of the profile beside that flag is written: a kind just past the flags
            // would land on the byte after them.
            const std::vector<unsigned char> after = BytesOf(profile);
            const auto* base = reinterpret_cast<const unsigned char*>(&profile);
            const std::ptrdiff_t flagAt =
                c.flag >= 0 ? reinterpret_cast<const unsigned char*>(&profile.m_HintFlags[c.flag]) - base : -1;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (static_cast<std::ptrdiff_t>(i) != flagAt) {
                    EXPECT_EQ(after[i], before[i]) << "byte " << i;
                }
            }
        }
    }
    TUserProfile profile;
    CFocusedTutorial hint(&game, 2, 10, 10, "Tap here", nullptr);
    ASSERT_EQ(hint.PostConstruct(), 1);
    Frames(hint, 22);
    CloseHintAsSeen(hint, nullptr);
    EXPECT_TRUE(hint.IsFading()) << "closed without a profile";
    EXPECT_FALSE(AnswerBackKeyOverHint(nullptr, &profile)) << "no hint: the key goes on";
    // Fading, it takes the key and is left alone: the profile stays as it was.
    EXPECT_TRUE(AnswerBackKeyOverHint(&hint, &profile));
    EXPECT_TRUE(hint.IsFading());
    EXPECT_FALSE(profile.m_HintFlags[2]);
}

// The back key meets a hint by what the player sees of it. Fading in by 10 a frame towards 220,
// it is passed over (the key is the screen's) until it is half way in, 110, on its 11th frame,
// and from then closes as its close button does. Fading out (32 a frame) it takes the key and is
// left alone until it is gone; a finished hint is passed over again.
TEST_F(FocusedTutorialTest, TheBackKeyMeetsAHintOnceItIsHalfWayIn) {
    if (!SetUpArt()) GTEST_SKIP() << "no headless EGL / GLES1 here";
    const struct {
        const char* why;
        int framesIn;   // frames of fade-in before the key
        int framesOut;  // then closed by its button and that many frames of fade-out; -1: not closed
        ESight sight;
        bool takesKey;
        bool closedByKey;  // the key set its flag
    } cases[] = {
        {"made, not drawn yet", 0, -1, ESight::Unseen, false, false},
        {"the first frame of its fade", 1, -1, ESight::Unseen, false, false},
        {"one frame short of half way", 10, -1, ESight::Unseen, false, false},
        {"half way in", 11, -1, ESight::Seen, true, true},
        {"most of the way", 15, -1, ESight::Seen, true, true},
        {"standing", 40, -1, ESight::Seen, true, true},
        {"closed, not yet faded", 40, 0, ESight::Leaving, true, false},
        {"closed, almost gone", 40, 6, ESight::Leaving, true, false},
        {"closed and gone", 40, 7, ESight::Unseen, false, false},
        {"closed while coming in, gone", 3, 1, ESight::Unseen, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TUserProfile profile;
        CFocusedTutorial hint(&game, 1, 10, 10, "Tap here", nullptr);
        ASSERT_EQ(hint.PostConstruct(), 1);
        Frames(hint, c.framesIn);
        if (c.framesOut >= 0) {
            CloseHintAsSeen(hint, nullptr);
            Frames(hint, c.framesOut);
        }
        EXPECT_EQ(SightOfHint(&hint), c.sight);
        const bool wasShown = hint.IsShown();
        EXPECT_EQ(AnswerBackKeyOverHint(&hint, &profile), c.takesKey);
        EXPECT_EQ(profile.m_HintFlags[1], c.closedByKey);
        EXPECT_EQ(hint.IsShown(), wasShown && !c.closedByKey) << "a hint passed over stays as it was";
    }
    EXPECT_EQ(SightOfHint(nullptr), ESight::Unseen);
    EXPECT_EQ(SightOfDialog(nullptr), ESight::Unseen);
    EXPECT_EQ(TopSightedDialog(nullptr), nullptr);
}

}  // namespace
