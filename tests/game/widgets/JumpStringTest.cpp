// Floating texts: the animations of the styles, the delay, the style table, the fonts, drawing,
// and the saved list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>

#include "../gameplay/GameplayTestGame.h"
#include "../gameplay/RecordBytes.h"
#include "core/Serializer.h"
#include "game/widgets/JumpString.h"

namespace {

using gameplaytest::Bytes;
using gameplaytest::GameplayTest;
using gameplaytest::ReadFrom;
using gameplaytest::Vec;
using gameplaytest::WrittenBy;

// One pixel in 16.16 fixed point: positions, speeds and scales below are whole pixels or units
// times this. For example, 300 * kPx is row 300, and 58982 is a scale of 0.9.
constexpr FIXED_FLOAT_16 kPx = 65536;

// The ease curve written out: (sin(180 t - 90 degrees) + 1) / 2 in 16.16.
double Ease(double t) { return (std::sin((180.0 * t - 90.0) * M_PI / 180.0) + 1.0) / 2.0 * 65536.0; }

// Builds on GameplayTest, which supplies the game, the field and the two fonts. The styles' fonts
// are checked against those fonts by pointer.
class JumpStringTest : public GameplayTest {
protected:
    // Shows the text "123" in the given style at a pixel position, with an optional delay in
    // frames. It expects the manager to accept the call.
    CJumpString* Show(const char* style, int colourType = 0, int x = 160, int y = 240, int delay = 0) {
        // The count is taken before the call so a text that was not added can be told apart from
        // the last one already in the list.
        const int count = texts.m_Texts.count;
        // The pixel coordinates are turned into 16.16 here, so every caller passes plain pixels.
        EXPECT_EQ(texts.ShowJumpString(CommonString("123"), CommonString(style), colourType, x * kPx, y * kPx, delay),
                  1)
            << style;
        // A new text lands at the end of the list. Returning nullptr when the count did not grow
        // lets callers stop with ASSERT_NE instead of reading another text.
        return texts.m_Texts.count > count ? texts.m_Texts.data[texts.m_Texts.count - 1] : nullptr;
    }

    // Takes the base fixture's game and field by address; the base is built first, so both already
    // exist.
    CJumpStringManager texts{&game, &field};
};

TEST_F(JumpStringTest, AScoreGrowsInFourteenFramesHoldsAndWidensAwayWhileRising) {
    CJumpString* text = Show("score", kMarbleBlue, 100, 300);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_nAppearStep, 4464) << "16 x ((16 x 0.9) / 3379)";
    // A score starts with no width; growing covers the way from 0 to 0.9.
    EXPECT_EQ(text->m_nScaleX, 0);
    // Growing: the eased share of the way to 0.9 that the grown value has covered.
    for (int frame = 1; frame <= 13; ++frame) {
        text->RunProcess();
        ASSERT_EQ(text->m_nState, kJumpAppear) << frame;
        // The elapsed share of the growth in 16.16. The step times the frames, times 16, is
        // divided by the target cut to 256ths (58982 >> 8 = 230), then multiplied by 16. Frame 13
        // gives 928512 / 230 = 4037, so 64592, just under 1.0. Frame 14 gives 4347, so 69552, past
        // 1.0, which is why growing ends on frame 14.
        const long long t16 = ((4464LL * frame * 16) / (58982 >> 8)) * 16;
        // A tolerance of 3 units leaves room for the engine's own sine and rounding against
        // std::sin.
        EXPECT_NEAR(text->m_nScaleX, Ease(t16 / 65536.0) * 58982 / 65536.0, 3) << frame;
        EXPECT_EQ(text->m_nScaleY, text->m_nScaleX);
        EXPECT_EQ(text->m_nAlpha, 255);
        // The score style's speed is -kPx in y, so the text climbs one row each frame from row
        // 300.
        EXPECT_EQ(text->m_Position.y, (300 - frame) * kPx) << "rising a pixel a frame";
        EXPECT_EQ(text->m_Position.x, 100 * kPx);
    }
    // Frame 14 reaches 0.9 and starts holding in the same frame; the hold of 6 frames runs out
    // on frame 19, which already widens; eight widening frames take the alpha below 0.
    for (int frame = 14; frame <= 18; ++frame) {
        text->RunProcess();
        ASSERT_EQ(text->m_nState, kJumpHold) << frame;
        EXPECT_EQ(text->m_nScaleX, 58982);
        EXPECT_EQ(text->m_nScaleY, 58982);
        // The counter starts at 6 and already drops once on frame 14, the frame growing ends.
        // Frame 14 leaves 5 and frame 18 leaves 1.
        EXPECT_EQ(text->m_nHoldCounter, 19 - frame);
    }
    // The first widening adds 9830 (0.15) and each later one adds 9830 more, so the width speeds
    // up. Frame 19 gives 58982 + 9830 = 68812, and frame 20 gives 68812 + 19660 = 88472.
    FIXED_FLOAT_16 widening = 9830, width = 58982;
    // The height is 0.9 over the width in the engine's 16.16 division: the width cut to 256ths,
    // 0.9 x 16 divided by it, times 16. Frame 19: 68812 is 268 256ths, 943712 / 268 = 3521, so
    // 56336 (exactly 0.9 / 1.05 would be 56174); then 88472 (345), 117962 (460), 157282 (614),
    // 206432 (806), 265412 (1036) and 334222 (1305).
    const FIXED_FLOAT_16 heights[] = {56336, 43760, 32816, 24576, 18720, 14560, 11568};
    for (int frame = 19; frame <= 26; ++frame) {
        // The manager runs the frame, not the text, so the text's removal shows in the count.
        texts.RunProcess();
        ASSERT_EQ(texts.m_Texts.count, frame < 26 ? 1 : 0) << frame;
        // On frame 26 the text has been removed and freed, so the loop stops before reading
        // through the pointer.
        if (frame == 26) break;
        EXPECT_EQ(text->m_nState, kJumpVanish);
        width += widening;
        widening += 9830;
        EXPECT_EQ(text->m_nScaleX, width) << frame;
        EXPECT_EQ(text->m_nScaleY, heights[frame - 19]) << frame << ": narrower as it widens";
        // Each widening frame takes 32 off the alpha. Frame 19 gives 223 and frame 25 gives 31;
        // frame 26 would give -1, which is why the text goes then.
        EXPECT_EQ(text->m_nAlpha, 255 - 32 * (frame - 18)) << frame;
        EXPECT_EQ(text->m_Position.y, (300 - frame) * kPx);
    }
}

TEST_F(JumpStringTest, ALevelTextZoomsInSettlesBetween18And22AndFadesFrom150) {
    CJumpString* text = Show("level");
    ASSERT_NE(text, nullptr);
    // A level text starts at 16 times its size and fully transparent, then zooms down toward its
    // style's 2.0.
    EXPECT_EQ(text->m_nScaleX, 16 * kPx);
    EXPECT_EQ(text->m_nAlpha, 0);
    FIXED_FLOAT_16 previous = text->m_nScaleX;
    for (int frame = 1; frame <= 10; ++frame) {
        text->RunProcess();
        ASSERT_EQ(text->m_nState, kJumpAppear) << frame;
        // Zooming only shrinks, and it never gets down to 2.0 within the first ten frames.
        EXPECT_LT(text->m_nScaleX, previous) << frame;
        EXPECT_GT(text->m_nScaleX, 2 * kPx) << frame;
        previous = text->m_nScaleX;
        // The alpha rises 32 a frame until it meets the style's peak. Frame 4 gives 128, and frame
        // 5 would give 160, so it stops at 150.
        EXPECT_EQ(text->m_nAlpha, std::min(32 * frame, 150)) << "a peak alpha of 150";
        EXPECT_EQ(text->m_Position.x, 160 * kPx) << "it stays where it is";
    }
    // Frame 11 reaches 2.0 and settles for 26 frames (11 .. 36), narrowing to 1.8 and
    // stretching to 2.2 of its size.
    FIXED_FLOAT_16 narrow = 2 * kPx, tall = 2 * kPx;
    for (int frame = 11; frame <= 35; ++frame) {
        text->RunProcess();
        ASSERT_EQ(text->m_nState, kJumpSettle) << frame;
        EXPECT_EQ(text->m_nAlpha, 150);
        EXPECT_LE(text->m_nScaleX, narrow) << frame;
        EXPECT_GE(text->m_nScaleY, tall) << frame;
        // The width and height always add up to 4.0, so whatever the width loses the height gains.
        EXPECT_EQ(text->m_nScaleX + text->m_nScaleY, 4 * kPx) << "narrowing as much as it stretches";
        narrow = text->m_nScaleX;
        tall = text->m_nScaleY;
    }
    // After 25 settling frames the shape is within 0.005 of 1.8 wide and 2.2 tall.
    EXPECT_NEAR(text->m_nScaleX, 1.8 * kPx, 0.005 * kPx);
    EXPECT_NEAR(text->m_nScaleY, 2.2 * kPx, 0.005 * kPx);
    text->RunProcess();
    // The last settling frame also starts the vanish, so the alpha falls by 32 on that same frame.
    EXPECT_EQ(text->m_nState, kJumpVanish) << "the 26th settling frame begins the vanish";
    EXPECT_EQ(text->m_nAlpha, 150 - 32);
    // The remaining frames take 118 to 86, 54, 22 and then -10, which removes the text on frame
    // 40.
    for (int frame = 37; frame <= 40; ++frame) texts.RunProcess();
    EXPECT_EQ(texts.m_Texts.count, 0) << "150 fades out in five frames";
}

TEST_F(JumpStringTest, ADelayKeepsATextStillAndUnseen) {
    // Each style runs on its own: the list is cleared at the end of every pass.
    for (const char* style : {"score", "level", "coin"}) {
        // A delay of 99 frames.
        CJumpString* text = Show(style, 0, 100, 200, 99);
        ASSERT_NE(text, nullptr);
        const TVector2D_16 start = text->m_Position;
        for (int frame = 1; frame <= 99; ++frame) {
            texts.RunProcess();
            // While delayed, a text is neither shown nor moved.
            ASSERT_FALSE(text->IsShown()) << style << " " << frame;
            ASSERT_EQ(text->m_Position.x, start.x);
            ASSERT_EQ(text->m_Position.y, start.y);
        }
        // The scale is taken at the end of the delay, so any change on the next frame proves the
        // animation has begun.
        const FIXED_FLOAT_16 still = text->m_nScaleX;
        texts.RunProcess();
        EXPECT_NE(text->m_nScaleX, still) << style << ": it starts on frame 100";
        // Removing all texts keeps the next style's text from sharing the list with this one.
        texts.RemoveAll();
    }
}

TEST_F(JumpStringTest, AnEmptyStyleMakesNothingAndAnUnknownOneIsGoneUnseen) {
    // Both an empty style and a default-constructed string give 0 and add no text.
    EXPECT_EQ(texts.ShowJumpString(CommonString("x"), CommonString(""), 0, 0, 0, 0), 0);
    EXPECT_EQ(texts.ShowJumpString(CommonString("x"), CommonString(), 0, 0, 0, 0), 0);
    EXPECT_EQ(texts.m_Texts.count, 0);
    // An unknown style is still accepted and added, but it gets no font and a scale of 0.
    CJumpString* odd = Show("sparkly");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->m_pParams->font, nullptr);
    EXPECT_EQ(odd->m_pParams->scale, 0);
    EXPECT_FALSE(odd->IsShown());
    texts.RunProcess();
    // A text that cannot be shown is dropped on its first frame instead of running its animation.
    EXPECT_EQ(texts.m_Texts.count, 0) << "removed in its first frame";
}

// The parameters each style gives a shown text. The two stage rows show that the colour type
// changes the stage's red (0 against 96). The level row keeps the lower peak alpha of 150 and the
// shorter hold of 26.
TEST_F(JumpStringTest, TheStyleTable) {
    struct TCase {
        const char* style;
        int colourType;
        CBitmapFontText* font;
        FIXED_FLOAT_16 vx, vy, scale;
        int r, g, b, peak, hold, appear, vanish;
    } cases[] = {
        {"score", 2, buttonFont.get(), 0, -kPx, 58982, 0, 255, 255, 255, 6, 2, 1},
        {"clear", 10, buttonFont.get(), 0, -kPx, 98304, 255, 255, 255, 255, 6, 2, 1},
        {"coin", 0, buttonFont.get(), -kPx, kPx, 58982, 255, 255, 64, 255, 6, 2, 1},
        {"stage", 0, buttonFont.get(), 0, 0, 144179, 0, 96, 255, 255, 66, 1, 1},
        {"stage", 3, buttonFont.get(), 0, 0, 144179, 96, 96, 255, 255, 66, 1, 1},
        {"stage_desc", 1, smallFont.get(), 0, 0, 98304, 200, 200, 200, 255, 66, 1, 1},
        {"level", 0, buttonFont.get(), 0, 0, 131072, 255, 255, 255, 150, 26, 1, 1},
        {"life_lost", 0, buttonFont.get(), 0, 0, 98304, 255, 50, 0, 255, 66, 1, 1},
        {"new_star", 0, smallFont.get(), 0, 0, 98304, 255, 64, 0, 255, 66, 1, 1},
    };
    for (const TCase& c : cases) {
        // Right of the area's centre (x 160) and above its middle (y 267): heading left and down.
        CJumpString* text = Show(c.style, c.colourType, 200, 150);
        ASSERT_NE(text, nullptr);
        const TJumpStringParams& p = *text->m_pParams;
        EXPECT_STREQ(p.style.GetDataConst(), c.style);
        EXPECT_EQ(p.font, c.font) << c.style;
        // Each style keeps the start position it was shown at in its parameters.
        EXPECT_EQ(p.position.x, 200 * kPx);
        EXPECT_EQ(p.velocity.x, c.vx) << c.style;
        EXPECT_EQ(p.velocity.y, c.vy) << c.style;
        EXPECT_EQ(p.scale, c.scale) << c.style;
        EXPECT_EQ(p.red, c.r) << c.style;
        EXPECT_EQ(p.green, c.g) << c.style;
        EXPECT_EQ(p.blue, c.b) << c.style;
        EXPECT_EQ(p.peakAlpha, c.peak) << c.style;
        EXPECT_EQ(p.hold, c.hold) << c.style;
        EXPECT_EQ(p.appearMode, c.appear) << c.style;
        EXPECT_EQ(p.vanishMode, c.vanish) << c.style;
        EXPECT_EQ(p.effect, 0);
        EXPECT_FALSE(p.flag);
    }
}

TEST_F(JumpStringTest, ACoinTextDriftsTowardsTheAreasMiddle) {
    // The fake area: x 12 .. 308 (centre 160), y 66 .. 469 (centre 267).
    struct TCase {
        int x, y;
        FIXED_FLOAT_16 vx, vy;
    } cases[] = {{161, 267, -kPx, kPx}, {160, 268, kPx, -kPx}, {20, 100, kPx, kPx}, {300, 460, -kPx, -kPx}};
    for (const TCase& c : cases) {
        CJumpString* text = Show("coin", 0, c.x, c.y);
        EXPECT_EQ(text->m_Velocity.x, c.vx) << c.x << "," << c.y;
        EXPECT_EQ(text->m_Velocity.y, c.vy) << c.x << "," << c.y;
    }
}

TEST_F(JumpStringTest, StageDescriptionsCarryCoinDecorations) {
    struct TCase {
        const char* style;
        int colourType, left, right;
    } cases[] = {{"stage_desc", 1, 2, 1}, {"stage_desc", 2, 3, 1}, {"stage_desc", 0, 0, 0}, {"stage", 1, 0, 0}};
    for (const TCase& c : cases) {
        CJumpString* text = Show(c.style, c.colourType);
        EXPECT_EQ(text->m_nLeftDecoration, c.left) << c.style << " " << c.colourType;
        EXPECT_EQ(text->m_nRightDecoration, c.right) << c.style << " " << c.colourType;
    }
}

// A stored text written out from its layout.
struct TTextFields {
    // The text and the style are written as strings: a 4-byte length, then the characters.
    std::string text, style;
    std::int64_t params[4] = {};  // position x, y, velocity x, y
    // The style's own values, in the order the list writes them after the two vectors.
    std::int64_t scale = 0, peak = 0, hold = 0, appear = 0, vanish = 0, r = 0, g = 0, b = 0, effect = 0;
    // The two flags take one byte each in the layout.
    bool flag = false, alive = true;
    std::int64_t state = 0;
    std::int64_t motion[4] = {};  // position x, y, velocity x, y
    std::int64_t scaleX = 0, scaleY = 0, alpha = 0, holdCounter = 0, delay = 0;
    // Nine ints carry the animation's progress. Their meanings follow the order in the comment,
    // from the appear values through the settle values.
    std::int64_t animation[9] = {};  // appear start, range, value, step, vanish step, settle target, step, value, range
    std::int64_t left = 0, right = 0;
};

// Writes one text in the list's field order. Each Int takes 4 bytes, each Vec two of them, and
// each Bool one byte. So all fields after the two strings come to 138 bytes: 16 + 36 + 2 + 4 + 16
// + 20 + 36 + 8.
CByteBuilder& AppendText(CByteBuilder& b, const TTextFields& t) {
    b.Str(t.text).Str(t.style);
    Vec(b, t.params[0], t.params[1]);
    Vec(b, t.params[2], t.params[3]);
    b.Int(t.scale).Int(t.peak).Int(t.hold).Int(t.appear).Int(t.vanish).Int(t.r).Int(t.g).Int(t.b).Int(t.effect);
    b.Bool(t.flag).Bool(t.alive).Int(t.state);
    Vec(b, t.motion[0], t.motion[1]);
    Vec(b, t.motion[2], t.motion[3]);
    b.Int(t.scaleX).Int(t.scaleY).Int(t.alpha).Int(t.holdCounter).Int(t.delay);
    for (std::int64_t v : t.animation) b.Int(v);
    return b.Int(t.left).Int(t.right);
}

// A coin's text caught growing.
TTextFields GrowingCoinText() {
    // The coin's parameters as the style table gives them at (150, 200): heading left and down,
    // scale 0.9, hold 6, appear mode 2, vanish mode 1 and a blue of 64.
    TTextFields coin{"+2", "coin", {150 * kPx, 200 * kPx, -kPx, kPx}, 58982, 255, 6, 2, 1, 255, 255, 64};
    // Four frames of drift at one pixel a frame: 150 - 4 = 146 and 200 + 4 = 204.
    coin.motion[0] = 146 * kPx;
    coin.motion[1] = 204 * kPx;
    coin.motion[2] = -kPx;
    coin.motion[3] = kPx;
    coin.scaleX = coin.scaleY = 20000;
    coin.alpha = 255;
    coin.holdCounter = 6;
    // The appear value is 4 x 4464 = 17856, four growing steps in, which matches the drift.
    const std::int64_t grow[9] = {0, 58982, 17856, 4464, 0, 0, 0, 0, 0};
    std::copy(std::begin(grow), std::end(grow), coin.animation);
    return coin;
}

// Two texts caught mid-animation: a coin's text growing, a stage description settling.
Bytes TwoTextsMidAnimation() {
    const TTextFields coin = GrowingCoinText();
    // The stage description's values: no speed, scale 1.5, hold 66, appear mode 1 and grey 200.
    TTextFields desc{"= 2 x ", "stage_desc", {160 * kPx, 260 * kPx, 0, 0}, 98304, 255, 66, 1, 1, 200, 200, 200};
    desc.state = kJumpSettle;
    desc.motion[0] = 160 * kPx;
    desc.motion[1] = 260 * kPx;
    desc.scaleX = 96000;
    desc.scaleY = 100608;
    desc.alpha = 255;
    desc.holdCounter = 40;
    // Caught settling. The appear range is negative because zooming runs from 16.0 down to the
    // style's 1.5.
    const std::int64_t settle[9] = {16 * kPx, 98304 - 16 * kPx, 98000, 91750, 0, 88473, 148, 101000, 9831};
    std::copy(std::begin(settle), std::end(settle), desc.animation);
    desc.left = 2;
    desc.right = 1;
    CByteBuilder b;
    // The count comes first, ahead of the texts.
    b.Int(2);
    AppendText(b, coin);
    AppendText(b, desc);
    return b.bytes;
}

TEST_F(JumpStringTest, ATextListMidAnimationReadsFromItsLayoutAndWritesBackTheSameBytes) {
    const Bytes golden = TwoTextsMidAnimation();
    // A text already in the list shows that reading replaces what was there, leaving a count of 2
    // and not 3.
    Show("score");  // whatever was there goes first
    int consumed = 0;
    ASSERT_EQ(ReadFrom(
                  golden, [&](IFile* f) { return texts.Serialize(f, false); }, &consumed),
              1);
    // Every byte is consumed, so the reader leaves nothing unread after the second text.
    EXPECT_EQ(consumed, static_cast<int>(golden.size()));
    ASSERT_EQ(texts.m_Texts.count, 2);
    const CJumpString& coin = *texts.m_Texts.data[0];
    EXPECT_STREQ(coin.m_Text.GetDataConst(), "+2");
    EXPECT_STREQ(coin.m_pParams->style.GetDataConst(), "coin");
    // The layout stores no font. The read finds it again from the style, the same font a shown
    // coin text gets.
    EXPECT_EQ(coin.m_pParams->font, buttonFont.get()) << "a coin's text keeps the font it was shown in";
    EXPECT_EQ(coin.m_pParams->blue, 64);
    EXPECT_EQ(coin.m_Position.x, 146 * kPx);
    EXPECT_EQ(coin.m_nScaleX, 20000);
    EXPECT_EQ(coin.m_nAppearValue, 17856);
    const CJumpString& desc = *texts.m_Texts.data[1];
    EXPECT_EQ(desc.m_pParams->font, smallFont.get());
    EXPECT_EQ(desc.m_nState, kJumpSettle);
    EXPECT_EQ(desc.m_nSettleRange, 9831);
    EXPECT_EQ(desc.m_nHoldCounter, 40);
    EXPECT_EQ(desc.m_nLeftDecoration, 2);
    EXPECT_EQ(desc.m_nRightDecoration, 1);
    // Writing the read list gives back exactly the bytes it was read from.
    EXPECT_EQ(WrittenBy([&](IFile* f) { return texts.Serialize(f, true); }), golden);
}

TEST_F(JumpStringTest, ReloadedTextsRunOnAsTheOriginalsDo) {
    // Five texts: two of them delayed (5 and 12 frames), one coin and one decorated description.
    Show("score", 1, 100, 300);
    Show("level", 0, 160, 240, 5);
    Show("coin", 0, 250, 400);
    Show("stage_desc", 2, 160, 280);
    Show("life_lost", 0, 160, 240, 12);
    // After nine frames the texts are in different states, one of them still in its delay of 12.
    for (int i = 0; i < 9; ++i) texts.RunProcess();
    const Bytes saved = WrittenBy([&](IFile* f) { return texts.Serialize(f, true); });
    // A second list is loaded from the first one's bytes. It must then match the first field for
    // field on every frame.
    CJumpStringManager again(&game, &field);
    ASSERT_EQ(ReadFrom(saved, [&](IFile* f) { return again.Serialize(f, false); }), 1);
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_EQ(again.m_Texts.count, texts.m_Texts.count) << frame;
        for (int i = 0; i < texts.m_Texts.count; ++i) {
            const CJumpString& a = *texts.m_Texts.data[i];
            const CJumpString& b = *again.m_Texts.data[i];
            ASSERT_EQ(a.m_nState, b.m_nState) << frame << " text " << i;
            ASSERT_EQ(a.m_nScaleX, b.m_nScaleX) << frame << " text " << i;
            ASSERT_EQ(a.m_nScaleY, b.m_nScaleY) << frame << " text " << i;
            ASSERT_EQ(a.m_nAlpha, b.m_nAlpha) << frame << " text " << i;
            ASSERT_EQ(a.m_Position.x, b.m_Position.x) << frame << " text " << i;
            ASSERT_EQ(a.m_Position.y, b.m_Position.y) << frame << " text " << i;
            ASSERT_EQ(a.m_pParams->font, b.m_pParams->font) << frame << " text " << i;
            ASSERT_EQ(a.IsShown(), b.IsShown()) << frame << " text " << i;
        }
        texts.RunProcess();
        again.RunProcess();
    }
    // Within 120 frames each text in the original list has run out.
    EXPECT_EQ(texts.m_Texts.count, 0) << "every text ran out";
}

TEST_F(JumpStringTest, DamagedListsFailBeforeAnythingIsMade) {
    const Bytes golden = TwoTextsMidAnimation();
    // Overwrites four bytes at an offset with a value, lowest byte first, the order the layout's
    // ints use.
    const auto withInt = [&](std::size_t offset, std::int64_t value) {
        Bytes b = golden;
        for (int i = 0; i < 4; ++i)
            b[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        return b;
    };
    // Offsets in the first text: count 0, text length 4, style length 10, ..., state at 4 + 72.
    const std::size_t kState = 4 + (4 + 2) + (4 + 4) + 16 + 4 + 32 + 1 + 1;
    struct TCase {
        Bytes bytes;
        const char* why;
    } cases[] = {
        {withInt(0, -1), "a negative count"},
        {withInt(0, 100000), "more texts than the bytes left could hold"},
        {withInt(4, -3), "a negative text length"},
        {withInt(4, 1 << 30), "a text longer than the bytes left"},
        {withInt(10, 99999), "a style longer than the bytes left"},
        {withInt(kState, 7), "a state no text has"},
        {withInt(4 + 6 + 8 + 16 + 4 + 8, 5), "an appear mode no text has"},
        {Bytes(golden.begin(), golden.end() - 3), "the last text cut short"},
    };
    // A new list for each case, so a failed read starts from nothing.
    for (const TCase& c : cases) {
        CJumpStringManager list(&game, &field);
        EXPECT_EQ(ReadFrom(c.bytes, [&](IFile* f) { return list.Serialize(f, false); }), 0) << c.why;
    }
    CJumpStringManager huge(&game, &field);
    ASSERT_EQ(ReadFrom(cases[1].bytes, [&](IFile* f) { return huge.Serialize(f, false); }), 0);
    // The count of 100000 is refused before any list storage is made for it.
    EXPECT_EQ(huge.m_Texts.data, nullptr) << "no list storage for a count the file cannot hold";
}

// Texts loaded with a range or width of 0, or a zoom range below one 256th, must still leave the
// list within 60 frames.
TEST_F(JumpStringTest, LoadedTextsWithNothingToDivideByStillRunOut) {
    struct TCase {
        int state, appear, vanish;
        std::int64_t scale, scaleX, appearRange, settleRange;
        const char* why;
    } cases[] = {
        {kJumpAppear, 2, 1, 65536, 0, 0, 0, "growing over a range of 0"},
        {kJumpAppear, 1, 1, 65536, 16 * kPx, 200, 0, "zooming over a range below one 256th"},
        {kJumpSettle, 1, 1, 65536, 65536, 0, 0, "settling over a range of 0"},
        {kJumpVanish, 1, 1, 65536, 0, 0, 0, "widening from a width of 0"},
        {kJumpVanish, 1, 1, 65536, -9830, 0, 0, "widening through a width of 0"},
    };
    for (const TCase& c : cases) {
        // A score text at the origin with an alpha of 200 and a hold of 3, so it fades out in a
        // few frames once it vanishes.
        TTextFields t{"7", "score", {}, c.scale, 255, 6, c.appear, c.vanish, 255, 255, 255};
        t.state = c.state;
        t.scaleX = t.scaleY = c.scaleX;
        t.alpha = 200;
        t.holdCounter = 3;
        // A zoom (mode 1) starts at 16.0 with a step of 91750; a growth (mode 2) starts at 0 with
        // 4464. The vanish step is 9830, and the settle target and value equal the scale.
        const std::int64_t animation[9] = {c.appear == 1 ? 16 * kPx : 0,
                                           c.appearRange,
                                           c.appear == 1 ? 16 * kPx : 0,
                                           c.appear == 1 ? 91750 : 4464,
                                           9830,
                                           c.scale,
                                           0,
                                           c.scale,
                                           c.settleRange};
        std::copy(std::begin(animation), std::end(animation), t.animation);
        CByteBuilder b;
        b.Int(1);
        AppendText(b, t);
        CJumpStringManager list(&game, &field);
        ASSERT_EQ(ReadFrom(b.bytes, [&](IFile* f) { return list.Serialize(f, false); }), 1) << c.why;
        // The loop stops at 60 frames, so a text that never ran out fails the check below instead
        // of looping forever.
        for (int frame = 0; frame < 60 && list.m_Texts.count > 0; ++frame) list.RunProcess();
        EXPECT_EQ(list.m_Texts.count, 0) << c.why;
    }
}

// Each row changes one field of a growing coin text and says whether the list still reads: the
// largest and smallest values accepted, one past them and the ends of the int.
TEST_F(JumpStringTest, AReadRefusesAValueNoStyleMakes) {
    // The field's edge is the largest start and position accepted, and -kEdge the smallest.
    constexpr std::int64_t kEdge = 16384LL * 65536;  // 16,384 pixels in 16.16
    constexpr std::int64_t kFast = 4 * 65536;        // 4 pixels a frame
    constexpr std::int64_t kLarge = 32 * 65536;      // a scale of 32.0
    struct TRow {
        const char* what;
        std::function<void(TTextFields&)> change;
        bool reads;
    };
    // A text zooming in from 16.0 to a style's 2.0 by the given step.
    const auto zoomingIn = [](int step) {
        return [step](TTextFields& t) {
            t.appear = 1;
            t.scale = 131072;
            t.animation[2] = 16 * kPx;
            t.animation[3] = step;
        };
    };
    const TRow rows[] = {
        {"a start at the field's edge", [](TTextFields& t) { t.params[0] = kEdge; }, true},
        {"a start past it", [](TTextFields& t) { t.params[0] = kEdge + 1; }, false},
        {"a position at the field's top", [](TTextFields& t) { t.motion[1] = -kEdge; }, true},
        {"a position at the lowest int", [](TTextFields& t) { t.motion[1] = INT32_MIN; }, false},
        {"a style moving 4 pixels a frame", [](TTextFields& t) { t.params[2] = -kFast; }, true},
        {"a style moving faster", [](TTextFields& t) { t.params[2] = -kFast - 1; }, false},
        {"a text moving faster", [](TTextFields& t) { t.motion[3] = kFast + 1; }, false},
        {"a style's scale of 32.0", [](TTextFields& t) { t.scale = kLarge; }, true},
        {"a style's scale past it", [](TTextFields& t) { t.scale = kLarge + 1; }, false},
        {"a negative style's scale", [](TTextFields& t) { t.scale = -1; }, false},
        {"a peak alpha past opaque", [](TTextFields& t) { t.peak = 256; }, false},
        {"a negative peak alpha", [](TTextFields& t) { t.peak = -1; }, false},
        {"the longest hold kept", [](TTextFields& t) { t.hold = 3000; }, true},
        {"a hold one past it", [](TTextFields& t) { t.hold = 3001; }, false},
        {"a negative hold", [](TTextFields& t) { t.hold = -1; }, false},
        {"a vanish mode no text has", [](TTextFields& t) { t.vanish = 3; }, false},
        {"red past 255", [](TTextFields& t) { t.r = 256; }, false},
        {"negative blue", [](TTextFields& t) { t.b = -1; }, false},
        {"a negative state", [](TTextFields& t) { t.state = -1; }, false},
        {"a width of 32.0", [](TTextFields& t) { t.scaleX = kLarge; }, true},
        {"a width past it", [](TTextFields& t) { t.scaleX = kLarge + 1; }, false},
        {"a height of -32.0", [](TTextFields& t) { t.scaleY = -kLarge; }, true},
        {"a height below it", [](TTextFields& t) { t.scaleY = -kLarge - 1; }, false},
        {"an alpha past opaque", [](TTextFields& t) { t.alpha = 256; }, false},
        {"a negative alpha", [](TTextFields& t) { t.alpha = -1; }, false},
        {"the longest hold left", [](TTextFields& t) { t.holdCounter = 3000; }, true},
        {"a hold left one past it", [](TTextFields& t) { t.holdCounter = 3001; }, false},
        {"a hold long over", [](TTextFields& t) { t.holdCounter = -3000; }, true},
        {"a hold over for longer", [](TTextFields& t) { t.holdCounter = -3001; }, false},
        {"the longest delay kept", [](TTextFields& t) { t.delay = 3000; }, true},
        {"a delay one past it", [](TTextFields& t) { t.delay = 3001; }, false},
        {"a delay at the highest int", [](TTextFields& t) { t.delay = INT32_MAX; }, false},
        {"a negative delay", [](TTextFields& t) { t.delay = -1; }, false},
        {"a settle range at the lowest int", [](TTextFields& t) { t.animation[8] = INT32_MIN; }, false},
        {"a vanish step past 32.0", [](TTextFields& t) { t.animation[4] = kLarge + 1; }, false},
        {"an appear start of -32.0", [](TTextFields& t) { t.animation[0] = -kLarge; }, true},
        {"the last decoration", [](TTextFields& t) { t.right = 3; }, true},
        {"a decoration past it", [](TTextFields& t) { t.left = 4; }, false},
        {"a negative decoration", [](TTextFields& t) { t.right = -1; }, false},
        {"a style's scale of 0", [](TTextFields& t) { t.scale = 0; }, true},
        {"no hold", [](TTextFields& t) { t.hold = 0; }, true},
        {"an appear mode past the last", [](TTextFields& t) { t.appear = 3; }, false},
        {"a vanish mode of fading only", [](TTextFields& t) { t.vanish = 2; }, true},
        {"a vanish mode of going at once", [](TTextFields& t) { t.vanish = 0; }, true},
        // 41,126 of the scale are left to grow: steps of 14 get there within 3000 frames, 13 not.
        {"a growth that ends in 2938 frames", [](TTextFields& t) { t.animation[3] = 14; }, true},
        {"a growth that would take 3164", [](TTextFields& t) { t.animation[3] = 13; }, false},
        {"a growth that ends in 3000 frames to the unit",
         [](TTextFields& t) {
             // This leaves 39,000 to grow, exactly 13 x 3000, so it ends on the 3000th frame.
             t.animation[2] = 58982 - 13 * 3000;
             t.animation[3] = 13;
         },
         true},
        {"a unit more to grow",
         [](TTextFields& t) {
             // One more unit at 13 a frame needs a 3001st frame, so the read is refused.
             t.animation[2] = 58982 - 13 * 3000 - 1;
             t.animation[3] = 13;
         },
         false},
        {"a unit a frame for 3000 frames",
         [](TTextFields& t) {
             // 3000 left at one unit a frame is exactly the limit.
             t.animation[2] = 58982 - 3000;
             t.animation[3] = 1;
         },
         true},
        {"a growth that never moves", [](TTextFields& t) { t.animation[3] = 0; }, false},
        {"a growth backwards", [](TTextFields& t) { t.animation[3] = -4464; }, false},
        {"a growth done, with no step",
         [](TTextFields& t) {
             // Nothing left to grow, so a zero step cannot stall it.
             t.animation[2] = 58982;
             t.animation[3] = 0;
         },
         true},
        {"a growth past its scale, stepping back less than it is past",
         [](TTextFields& t) {
             // 20 past the target and stepping back 10 reaches the target in two frames.
             t.animation[2] = 58982 + 20;
             t.animation[3] = -10;
         },
         true},
        {"stepping back further than it is past",
         [](TTextFields& t) {
             // Stepping back 30 from 20 past would end 10 below the target, so the read is
             // refused.
             t.animation[2] = 58982 + 20;
             t.animation[3] = -30;
         },
         false},
        {"a text shown at once, with no step",
         [](TTextFields& t) {
             // Mode 0 shows the text at once, so the step is not checked.
             t.appear = 0;
             t.animation[3] = 0;
         },
         true},
        {"a text holding, grown, with no step",
         [](TTextFields& t) {
             // A holding text has finished growing, so its step is not checked either.
             t.state = kJumpHold;
             t.animation[3] = 0;
         },
         true},
        // A zoom from 16.0 down to a level's 2.0 has 917,504 to go: steps of 306 get there within
        // 3000 frames, 305 not.
        {"a zoom that ends in 2999 frames", zoomingIn(306), true},
        {"a zoom that would take 3009", zoomingIn(305), false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from the accepted growing coin and changes just one field, so the
        // change alone decides the read.
        TTextFields text = GrowingCoinText();
        row.change(text);
        CByteBuilder b;
        b.Int(1);
        AppendText(b, text);
        // A new list for each row.
        CJumpStringManager list(&game, &field);
        EXPECT_EQ(ReadFrom(b.bytes, [&](IFile* f) { return list.Serialize(f, false); }), row.reads ? 1 : 0);
    }
}

// Writing is never refused, whatever a text holds; a text without its style has nothing to write.
TEST_F(JumpStringTest, WritingTakesAnyTextThatHasItsStyle) {
    // A style holding values a read would refuse: a scale of INT32_MAX, a negative hold and a zero
    // step below.
    auto* params = new TJumpStringParams();
    params->scale = INT32_MAX;
    params->hold = -5;
    params->appearMode = 2;
    CJumpString odd(&game, CommonString("odd"), params, INT32_MAX);
    odd.m_nState = kJumpAppear;
    odd.m_nAppearStep = 0;
    odd.m_nAlpha = INT32_MIN;
    odd.m_nLeftDecoration = 99;
    CMemoryFile file;
    ASSERT_EQ(file.Create(1024), 1);
    SerializeHelper2 writing{&file, true, true, 0};
    // Writing does not check the values that reading refuses.
    EXPECT_EQ(odd.Serialize(writing), 1);
    EXPECT_EQ(file.GetCurPos(), (4 + 3) + (4 + 0) + 138) << "the text, an empty style and the 138 bytes of fields";

    // A text built with no style parameters has nothing to write.
    CJumpString bare(&game, CommonString("bare"), nullptr, 0);
    SerializeHelper2 again{&file, true, true, 0};
    EXPECT_EQ(bare.Serialize(again), 0);
    // A failed write also marks the helper as not ok.
    EXPECT_FALSE(again.ok);
}

// A text read at the longest delay, growth and hold the list keeps still runs out: 3000 frames of
// delay, 2938 of growth (41,126 in steps of 14), 3000 of hold and 8 of fading (255 by 32).
TEST_F(JumpStringTest, ATextAtEveryCeilingStillRunsOut) {
    TTextFields text = GrowingCoinText();
    // Each of these three is at the largest value the read accepts.
    text.delay = 3000;
    text.animation[3] = 14;
    text.holdCounter = 3000;
    CByteBuilder b;
    b.Int(1);
    AppendText(b, text);
    CJumpStringManager list(&game, &field);
    ASSERT_EQ(ReadFrom(b.bytes, [&](IFile* f) { return list.Serialize(f, false); }), 1);
    int frames = 0;
    // The 10000-frame cap stops a text that never runs out.
    while (list.m_Texts.count > 0 && frames < 10000) {
        list.RunProcess();
        ++frames;
    }
    EXPECT_EQ(list.m_Texts.count, 0);
    // The growth's last frame already holds once, and the hold's last frame already fades once.
    EXPECT_EQ(frames, 3000 + 2938 + 2999 + 7);
}

TEST_F(JumpStringTest, ATextShowsOnlyGrownWithAFontAndText) {
    CJumpString* text = Show("score");
    ASSERT_NE(text, nullptr);
    // Fourteen frames take a score to its full 0.9, where it is shown.
    for (int i = 0; i < 14; ++i) texts.RunProcess();
    EXPECT_TRUE(text->IsShown()) << "shown once grown, with a font and text";
    // The font is taken away, then put back; the text is then emptied, so each missing part is
    // tested alone.
    text->m_pParams->font = nullptr;
    EXPECT_FALSE(text->IsShown()) << "never without a font";
    text->m_pParams->font = buttonFont.get();
    text->m_Text = CommonString();
    EXPECT_FALSE(text->IsShown()) << "never without text";
}

}  // namespace
