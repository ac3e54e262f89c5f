// Marbles: free movement and the walls, the activation countdown, the entry indicator, colours,
// the animation frame, what a marble draws, and its saved record and list.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "GameplayFakeGame.h"
#include "RecordBytes.h"
#include "core/QuorvanUtils.h"
#include "game/gameplay/Marble.h"
#include "game/widgets/RecordReading.h"

namespace {

using gameplaytest::AppendMarble;
using gameplaytest::Bytes;
using gameplaytest::GameplayTest;
using gameplaytest::ReadFrom;
using gameplaytest::TMarbleFields;
using gameplaytest::WrittenBy;

// Checks, against a fake game and field from the GameplayTest fixture, how CMarble moves, counts
// down, animates, draws, and reads and writes its saved record and list. Most tests place marbles
// through the fixture, call one method such as RunMovement, RunProcess, Draw or Serialize, and
// then compare fields or the fixture recorder's draw list with values worked out by hand. Records
// are built field by field with TMarbleFields and AppendMarble and fed back through ReadFrom, so
// one changed field shows whether a read accepts it. kPx is one pixel in 16.16 fixed point, the
// unit of positions and speeds.
constexpr FIXED_FLOAT_16 kPx = 65536;

// Fixture for the marble tests; its helper places a marble that already counts as inside the area,
// so the wall checks apply to it from the first step.
class MarbleTest : public GameplayTest {
protected:
    // A marble of the round that has come into the area, standing still at (x, y) pixels.
    CMarble* Entered(int type, int x, int y) {
        CMarble* marble = AddMarble(type, x, y);
        // Only an entered marble bounces off the walls; a marble left unentered just rolls until
        // it crosses into the widened area, as the outside-the-area test shows.
        marble->m_bEntered = true;
        return marble;
    }
};

// Counts its activations.
class CCountingMarble : public CMarble {
public:
    using CMarble::CMarble;
    // Counts first and then runs the base activation, so removal and the other effects stay as
    // they are while the test reads how many times activation ran.
    void Activate() override {
        ++activations;
        CMarble::Activate();
    }
    int activations = 0;
};

// Each step adds direction x speed, a 16.16 product, cut down to the 1/65536 below it (so a move
// up or left of a fraction takes one unit more than a move down or right of the same fraction).
TEST_F(MarbleTest, FreeMovementAddsTheDirectionTimesTheSpeedIn64Bits) {
    struct TCase {
        TVector2D_16 position, direction;
        FIXED_FLOAT_16 speed;
        TVector2D_16 moved;
        const char* why;
    } cases[] = {
        // 46341 x 16384 = 759,250,944, 11585.25 units: 11585 right, 11586 up.
        {{100 * kPx, 200 * kPx}, {46341, -46341}, 16384, {100 * kPx + 11585, 200 * kPx - 11586},
         "a quarter pixel up and right"},
        // -60547 x 78643 = -4,761,597,721, -72656.2 units: -72657; 25080 x 78643 = 1,972,366,440,
        // 30095.8 units: 30095.
        {{150 * kPx + 123, 300 * kPx + 7}, {-60547, 25080}, 78643, {150 * kPx - 72534, 300 * kPx + 30102},
         "fractions on both sides"},
        // 65536 x 40 x 65536 = 40 x 2^32, past 32 bits: 40 pixels right.
        {{160 * kPx, 240 * kPx}, {65536, 0}, 40 * kPx, {200 * kPx, 240 * kPx}, "a product that 32 bits cannot hold"},
        // -15 and -5 are a fraction of a unit below 0: one unit each.
        {{160 * kPx, 240 * kPx}, {-3, -1}, 5, {160 * kPx - 1, 240 * kPx - 1}, "products below one unit round down"},
        {{160 * kPx, 240 * kPx}, {0, 65536}, 0, {160 * kPx, 240 * kPx}, "no speed, no move"},
    };
    // Each case takes a new marble and overwrites its position, heading and speed, so no state
    // carries over from one row to the next; the roll distance starts at 3 so the added amount can
    // be seen.
    for (const TCase& c : cases) {
        CMarble* marble = Entered(kMarbleRed, 0, 0);
        marble->m_Position = c.position;
        marble->m_Direction = c.direction;
        marble->m_nSpeed = c.speed;
        marble->m_fRollDistance = 3.0f;
        marble->RunMovement();
        EXPECT_EQ(marble->m_Position.x, c.moved.x) << c.why;
        EXPECT_EQ(marble->m_Position.y, c.moved.y) << c.why;
        // The roll distance grows by the speed in pixels; for example 78643 / 65536 adds about
        // 1.2, and a speed of 0 leaves it at 3.
        EXPECT_FLOAT_EQ(marble->m_fRollDistance, 3.0f + c.speed / 65536.0f) << c.why;
    }
}

TEST_F(MarbleTest, AMarbleOnAPathDoesNotMoveFreely) {
    CMarble* marble = Entered(kMarbleGreen, 100, 100);
    // One spline segment puts the marble on a path, and that alone must stop free movement even
    // with a speed of one pixel and a heading to the right.
    ASSERT_EQ(marble->m_Path.AddSpline({0, 0}, {256, 0}, {512, 0}, {768, 0}), 1);
    marble->m_Direction = {65536, 0};
    marble->m_nSpeed = kPx;
    marble->RunMovement();
    EXPECT_EQ(marble->m_Position.x, 100 * kPx);
    EXPECT_FLOAT_EQ(marble->m_fRollDistance, 0.0f);
}

TEST_F(MarbleTest, WallsStandFourteenPixelsInsideAndTurnOnlyTheComponentPastThem) {
    // The field: x 12 .. 308, y 66 .. 469; its walls at x 26 and 294, y 80 and 455.
    constexpr int kRight = 65536, kLeft = -65536, kDown = 40000, kUp = -40000;
    struct TCase {
        int x, y;
        TVector2D_16 direction, expected;
        const char* why;
    } cases[] = {
        {26, 200, {kLeft, kDown}, {kLeft, kDown}, "exactly on the left wall: no bounce"},
        {25, 200, {kLeft, kDown}, {kRight, kDown}, "one pixel past the left wall: x turns, y stays"},
        {25, 200, {kRight, kUp}, {kRight, kUp}, "past the wall but already heading back"},
        {294, 200, {kRight, kUp}, {kRight, kUp}, "exactly on the right wall"},
        {295, 200, {kRight, kUp}, {kLeft, kUp}, "one pixel past the right wall"},
        {150, 80, {kRight, kUp}, {kRight, kUp}, "exactly on the top wall"},
        {150, 79, {kRight, kUp}, {kRight, 40000}, "one pixel past the top wall"},
        {150, 455, {kLeft, kDown}, {kLeft, kDown}, "exactly on the bottom wall"},
        {150, 456, {kLeft, kDown}, {kLeft, -40000}, "one pixel past the bottom wall"},
        {25, 456, {kLeft, kDown}, {kRight, -40000}, "past a corner: both turn"},
    };
    for (const TCase& c : cases) {
        CMarble* marble = Entered(kMarbleBlue, c.x, c.y);
        marble->m_Direction = c.direction;
        // With no speed the marble stays on the tested pixel, so only the wall check acts and the
        // position can be compared unchanged afterwards.
        marble->m_nSpeed = 0;
        marble->RunMovement();
        EXPECT_EQ(marble->m_Direction.x, c.expected.x) << c.why;
        EXPECT_EQ(marble->m_Direction.y, c.expected.y) << c.why;
        EXPECT_EQ(marble->m_Position.x, c.x * kPx) << c.why << ": the position is not corrected";
    }
}

TEST_F(MarbleTest, OutsideTheAreaAMarbleOnlyRollsUntilItComesIn) {
    CMarble* leaving = AddMarble(kMarbleYellow, -20, 200);
    leaving->m_Direction = {-65536, 0};
    leaving->m_nSpeed = kPx;
    // An unentered marble going left from -20 never reaches the area: 100 moves of one pixel end
    // at -120, and the heading never flips.
    for (int i = 0; i < 100; ++i) leaving->RunMovement();
    EXPECT_FALSE(leaving->m_bEntered);
    EXPECT_EQ(leaving->m_Direction.x, -65536) << "never bounces on its way out";
    EXPECT_EQ(leaving->m_Position.x, -120 * kPx);

    // From x -10 heading right it is inside the widened area (x > -2) at -1, after nine moves.
    CMarble* coming = AddMarble(kMarbleYellow, -10, 200);
    coming->m_Direction = {65536, 0};
    coming->m_nSpeed = kPx;
    // After eight moves the marble is at -2, not yet past -2, so it has not entered; the ninth
    // move brings it to -1.
    for (int i = 0; i < 8; ++i) coming->RunMovement();
    EXPECT_FALSE(coming->m_bEntered);
    coming->RunMovement();
    EXPECT_TRUE(coming->m_bEntered);
    // Entered, a marble left of the wall turns back in.
    coming->m_Direction = {-65536, 0};
    // Now that it has entered, x -1 is left of the wall at 26, so a leftward heading flips to the
    // right.
    coming->RunMovement();
    EXPECT_EQ(coming->m_Direction.x, 65536);
}

TEST_F(MarbleTest, TheCountdownActivatesAfterItsFramesOnlyAnEffectiveMarble) {
    struct TCase {
        int delay;
        bool effective;
        int frames;  // RunProcess calls until removed
        int activations;
        const char* why;
    } cases[] = {
        {1, true, 1, 1, "one frame: the next RunProcess"},
        {3, true, 3, 1, "after three"},
        {0, true, 1, 1, "no delay still waits for the next frame"},
        {1, false, 1, 0, "a marble that is not effective leaves without activating"},
        {1024, true, 1023, 1, "the 'no countdown' value is held just below, so it still bursts"},
        {5000, true, 1023, 1, "longer delays too"},
    };
    for (const TCase& c : cases) {
        // Built directly rather than through AddMarble, so only its own RunProcess calls drive the
        // countdown.
        CCountingMarble marble(&game, &field);
        marble.SetColorType(kMarbleRed);
        marble.m_bEffective = c.effective;
        marble.ActivateWithDelay(c.delay);
        // Runs one call fewer than the expected count and checks that the marble is still present,
        // so the final call is shown to be the one that removes it.
        for (int i = 1; i < c.frames; ++i) marble.RunProcess();
        EXPECT_FALSE(marble.m_bRemoved) << c.why;
        marble.RunProcess();
        EXPECT_TRUE(marble.m_bRemoved) << c.why;
        EXPECT_EQ(marble.activations, c.activations) << c.why;
    }
    // Without ActivateWithDelay the countdown stays at kNoCountdown; 2000 frames, well past the
    // 1023 a held countdown takes, show that it never runs.
    CCountingMarble untimed(&game, &field);
    for (int i = 0; i < 2000; ++i) untimed.RunProcess();
    EXPECT_FALSE(untimed.m_bRemoved) << "without a countdown a marble stays";
    EXPECT_EQ(untimed.m_nActivationCountdown, CMarble::kNoCountdown);
}

TEST_F(MarbleTest, TheEntryIndicatorRisesIn13FramesOutsideAndFallsIn85Inside) {
    CMarble* marble = AddMarble(kMarbleRed, -10, 100);
    // Outside the area the indicator rises by 20 x 256 a frame from 0: twelve frames give 240 x
    // 256, and the thirteenth is clamped to 255 x 256 instead of reaching 260.
    for (int i = 0; i < 12; ++i) marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 240 * 256);
    marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 255 * 256);
    for (int i = 0; i < 20; ++i) marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 255 * 256) << "held at 255";
    marble->m_bEntered = true;
    // Inside the area it falls by 3 x 256 a frame: 84 frames take 255 down to 3, and the 85th
    // frame reaches 0.
    for (int i = 0; i < 84; ++i) marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 3 * 256);
    marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 0);
    marble->RunProcess();
    EXPECT_EQ(marble->m_nEntryIndicator, 0) << "held at 0";
}

TEST(MarbleColours, RgbAndNameOfEachColourType) {
    struct TCase {
        int type, r, g, b;
        const char* name;
    } cases[] = {
        {0, 255, 0, 0, "Red"},        {1, 0, 255, 0, "Green"}, {2, 0, 255, 255, "Blue"}, {3, 255, 255, 0, "Yellow"},
        {10, 255, 255, 255, nullptr}, {7, 0, 0, 0, nullptr},   {100, 0, 0, 0, nullptr},  {-1, 0, 0, 0, nullptr},
    };
    for (const TCase& c : cases) {
        // The outputs start at -5, so a row that expects 0 shows the function wrote every channel,
        // even for types with no colour.
        int r = -5, g = -5, b = -5;
        GetRGBColorBasedOnType(c.type, r, g, b);
        EXPECT_EQ(r, c.r) << c.type;
        EXPECT_EQ(g, c.g) << c.type;
        EXPECT_EQ(b, c.b) << c.type;
        // The name starts as "unchanged"; types without a name must leave it untouched, while
        // types 0 to 3 overwrite it.
        CommonString name("unchanged");
        GetColorNameBasedOnType(c.type, nullptr, name);
        EXPECT_STREQ(name.GetDataConst(), c.name != nullptr ? c.name : "unchanged") << c.type;
    }
}

TEST_F(MarbleTest, AColourTakesItsBallSetAndEveryMarbleTheFirstAsShadow) {
    const char* sets[4] = {"Ball1", "Ball2", "Ball3", "Ball4"};
    for (int type = 0; type < 4; ++type) {
        CMarble marble(&game, &field);
        // A non-zero angle offset before the call shows that choosing one of the four colours
        // resets it to 0.
        marble.m_nAngleOffset = 77;
        marble.SetColorType(type);
        EXPECT_EQ(marble.m_pSprite, Set(sets[type])) << type;
        EXPECT_EQ(marble.m_pShadowSprite, Set("Ball1")) << type;
        EXPECT_EQ(marble.m_nAngleOffset, 0) << type;
        marble.m_nAngleOffset = 77;
        // A type outside 0 .. 3 changes only the colour type number, and the sprite, shadow and
        // angle offset stay as the previous colour left them.
        marble.SetColorType(7);
        EXPECT_EQ(marble.m_nColorType, 7);
        EXPECT_EQ(marble.m_pSprite, Set(sets[type])) << "another type keeps the sprite";
        EXPECT_EQ(marble.m_nAngleOffset, 77);
    }
    CMarble plain(&game, &field);
    // A marble that never had a colour sprite gets neither a sprite nor a shadow from type 7.
    plain.SetColorType(7);
    EXPECT_EQ(plain.m_pSprite, nullptr);
    EXPECT_EQ(plain.m_pShadowSprite, nullptr) << "no sprite, no shadow";
}

TEST_F(MarbleTest, TheAnimationFrameNeverPassesTheSetsFrames) {
    // The fixture's strips: red 12 frames, green 8 (drawing assumes 32), blue 16 (assumes 64),
    // yellow 32.
    struct TCase {
        int type;
        float roll;
        int frame;
        const char* why;
    } cases[] = {
        {kMarbleRed, 10.0f, 20 % 12, "red counts its set's own frames"},
        {kMarbleGreen, 10.0f, 20 % 8, "green: 20 would lie past an 8-frame set"},
        {kMarbleBlue, 20.25f, 40 % 16, "blue: 40 would lie past a 16-frame set"},
        {kMarbleYellow, 20.25f, 40 % 32, "yellow: a full set of 32"},
        {kMarbleYellow, 100.0f, 200 % 32, "far along"},
        {kMarbleRed, 0.4f, 0, "the product is cut towards zero"},
    };
    for (const TCase& c : cases) {
        CMarble* marble = AddMarble(c.type, 100, 100);
        marble->m_fRollDistance = c.roll;
        EXPECT_EQ(marble->GetAnimationFrame(), c.frame) << c.why;
        // Clearing the recorder and drawing checks that the first draw uses the same frame that
        // GetAnimationFrame returns.
        recorder.draws.clear();
        marble->Draw();
        ASSERT_FALSE(recorder.draws.empty()) << c.why;
        EXPECT_EQ(recorder.draws[0].src, marble->m_pSprite->GetFrame(c.frame)) << c.why;
    }
    // A blue strip longer than 64 frames still turns over every 64.
    Mount({{"Ball3_80", 80}});
    CMarble* blue = AddMarble(kMarbleBlue, 100, 100);
    blue->m_pSprite = Set("Ball3_80");
    blue->m_fRollDistance = 40.0f;
    EXPECT_EQ(blue->GetAnimationFrame(), 80 % 64);
}

TEST_F(MarbleTest, DrawingTheSpriteTrailGlowShadowAndHalo) {
    CMarble* marble = AddMarble(kMarbleRed, 0, 0);
    marble->m_Position = {100 * kPx + 32768, 200 * kPx};
    marble->m_PrevPosition = {96 * kPx, 190 * kPx};
    marble->m_Direction = {-30000, 50000};
    marble->m_fRollDistance = 2.0f;  // frame 4
    // The expected angle is 180 degrees plus the heading's angle, in 1/256 degree, wrapped below
    // 360 x 256.
    const FIXED_FLOAT angle = (180 + fast_atan2(-30000, 50000)) * 256 % (360 * 256);
    // The main sprite is drawn at the marble's scale multiplied by itself in 16.16, while the
    // shadow below uses the scale unchanged.
    const FIXED_FLOAT_16 drawnScale = (58982LL * 58982) >> 16;
    CSpriteSet* ball = Set("Ball1");

    marble->Draw();
    ASSERT_EQ(recorder.draws.size(), 1u) << "free and without a catch: the sprite alone";
    TRotatedDraw d = recorder.draws[0];
    EXPECT_EQ(d.kind, TRotatedDraw::kTransparent);
    EXPECT_EQ(d.src, ball->GetFrame(4));
    // Draw coordinates are the 16.16 position shifted down by 8: the half pixel 32768 becomes 128.
    EXPECT_EQ(d.x, 100 * 256 + 128);
    EXPECT_EQ(d.y, 200 * 256);
    EXPECT_EQ(d.angle, angle);
    EXPECT_EQ(d.scale, drawnScale);
    EXPECT_EQ(d.alphaOffset, 0);

    recorder.draws.clear();
    // On a path with a catch of two, Draw adds a trail and a glow after the sprite, for three
    // draws in total.
    marble->m_bOnPath = true;
    marble->m_nCollected = 2;
    marble->m_nGlowAngle = 358 * 256;
    marble->m_fRollDistance = 0.5f;  // frame 1: the trail shows frame 1 - 3, wrapped to 10 of 12
    marble->Draw();
    ASSERT_EQ(recorder.draws.size(), 3u);
    d = recorder.draws[1];
    EXPECT_EQ(d.src, ball->GetFrame(10)) << "the trail is three frames behind, wrapped";
    EXPECT_EQ(d.x, 96 * 256);
    EXPECT_EQ(d.y, 190 * 256);
    // The trail sits at the previous position with alpha lowered by 128 and the same scale as the
    // sprite.
    EXPECT_EQ(d.alphaOffset, -128);
    EXPECT_EQ(d.scale, drawnScale);
    d = recorder.draws[2];
    EXPECT_EQ(d.kind, TRotatedDraw::kAdditive);
    EXPECT_EQ(d.src, field.glow);
    // The glow is drawn at its angle before the turn, and the field then advances by 5 degrees:
    // 358 + 5 = 363, which wraps to 3.
    EXPECT_EQ(d.angle, 358 * 256);
    EXPECT_EQ(d.scale, 32768);
    EXPECT_EQ(d.alphaOffset, -64);
    EXPECT_EQ(marble->m_nGlowAngle, 3 * 256) << "the glow turns 5 degrees a draw, wrapping at 360";

    recorder.draws.clear();
    marble->DrawMarbleShadow();
    ASSERT_EQ(recorder.draws.size(), 1u);
    d = recorder.draws[0];
    EXPECT_EQ(d.kind, TRotatedDraw::kMultiply);
    EXPECT_EQ(d.src, ball->GetFrame(0));
    // The shadow is frame 0 of Ball1, drawn black, multiplied, half transparent and 3 pixels right
    // of and below the marble: 100.5 becomes 103.5 and 200 becomes 203.
    EXPECT_EQ(d.x, 103 * 256 + 128);
    EXPECT_EQ(d.y, 203 * 256);
    EXPECT_EQ(d.scale, 58982) << "the shadow has the marble's own scale";
    EXPECT_EQ(d.r + d.g + d.b, 0);
    EXPECT_EQ(d.alphaOffset, -128);

    recorder.draws.clear();
    marble->DrawDanger();
    // With danger at 0 no halo is drawn; with danger 100 the halo is a red multiply of the field's
    // danger sprite at scale 49152, its alpha offset 100 - 255 = -155.
    EXPECT_TRUE(recorder.draws.empty()) << "no danger, no halo";
    marble->m_nDanger = 100;
    marble->DrawDanger();
    ASSERT_EQ(recorder.draws.size(), 1u);
    d = recorder.draws[0];
    EXPECT_EQ(d.kind, TRotatedDraw::kMultiply);
    EXPECT_EQ(d.src, field.danger);
    EXPECT_EQ(d.angle, 0);
    EXPECT_EQ(d.scale, 49152);
    EXPECT_EQ(d.r, 255);
    EXPECT_EQ(d.g + d.b, 0);
    EXPECT_EQ(d.alphaOffset, 100 - 255);

    recorder.draws.clear();
    // A stack marble with no colour set has no sprite, so all three draw calls must add nothing,
    // even with danger at 200.
    CMarble bare(&game, &field);
    bare.m_nDanger = 200;
    bare.Draw();
    bare.DrawDanger();
    bare.DrawMarbleShadow();
    EXPECT_TRUE(recorder.draws.empty()) << "a marble without a sprite draws nothing";
}

TEST_F(MarbleTest, OffsetMovesTheMarbleItsTrailAndItsPath) {
    CMarble* marble = AddMarble(kMarbleGreen, 50, 60);
    marble->m_PrevPosition = {40 * kPx, 55 * kPx};
    ASSERT_EQ(marble->m_Path.AddSpline({0, 0}, {2560, 0}, {5120, 0}, {7680, 0}), 1);
    // Positions move in 16.16, while path points are in 24.8, so 3 x kPx + 256 becomes 3 x 256 + 1
    // on the path and -2 x kPx becomes -512.
    marble->Offset(3 * kPx + 256, -2 * kPx);
    EXPECT_EQ(marble->m_Position.x, 53 * kPx + 256);
    EXPECT_EQ(marble->m_Position.y, 58 * kPx);
    EXPECT_EQ(marble->m_PrevPosition.x, 43 * kPx + 256);
    EXPECT_EQ(marble->m_PrevPosition.y, 53 * kPx);
    EXPECT_EQ(marble->m_Path.GetSegment(0)->m_Points[3].x, 7680 + 3 * 256 + 1);
    EXPECT_EQ(marble->m_Path.GetSegment(0)->m_Points[3].y, -2 * 256);
}

// A blue marble half way along a two-segment path with a catch of two, written by hand.
TMarbleFields MarbleOnAPath() {
    // Path points are in 24.8: the first segment runs along y 200 from x 100 to 160 pixels, 60
    // pixels long, and the second starts where it ends; 30 pixels along, the path lies at x 130.
    TMarbleFields m;
    m.id = 7;
    m.x = 120 * kPx + 5000;
    m.y = 210 * kPx;
    m.prevX = 118 * kPx;
    m.prevY = 209 * kPx + 40000;
    m.glowAngle = 45 * 256;
    m.dirX = 52429;
    m.dirY = -39322;
    m.path = {{25600, 51200, 30720, 51200, 35840, 51200, 40960, 51200},
              {40960, 51200, 46080, 40960, 51200, 30720, 56320, 25600}};
    m.pathDistance = 30 * kPx;
    m.entered = true;
    m.collected = 2;
    m.danger = 40;
    m.speed = 8 * kPx + 1234;
    m.roll = 12.5f;
    m.onPath = true;
    m.pathFrames = 9;
    return m;
}

// The record of that marble with one change made to its fields.
Bytes MarbleOnAPathWith(const std::function<void(TMarbleFields&)>& change) {
    // Starts from a new copy of the marble each time, so each row changes exactly one field
    // compared with the golden record.
    TMarbleFields fields = MarbleOnAPath();
    change(fields);
    CByteBuilder b;
    AppendMarble(b, fields);
    return b.bytes;
}

TEST_F(MarbleTest, AMarbleOnAPathReadsFromItsLayoutAndWritesBackTheSameBytes) {
    CByteBuilder b;
    const Bytes golden = AppendMarble(b, MarbleOnAPath()).bytes;
    CMarble marble(&game, &field);
    marble.SetColorType(kMarbleBlue);
    int consumed = 0;
    // Reading returns 1 and must consume every byte; a shorter consumption would leave the next
    // record misaligned.
    ASSERT_EQ(ReadFrom(
                  golden, [&](IFile* f) { return marble.Serialize(f, false); }, &consumed),
              1);
    EXPECT_EQ(consumed, static_cast<int>(golden.size()));
    EXPECT_EQ(marble.m_uSavedId, 7u);
    EXPECT_EQ(marble.m_Position.x, 120 * kPx + 5000);
    EXPECT_EQ(marble.m_PrevPosition.y, 209 * kPx + 40000);
    EXPECT_EQ(marble.m_nGlowAngle, 45 * 256);
    EXPECT_EQ(marble.m_Direction.y, -39322);
    ASSERT_EQ(marble.m_Path.GetNumSegments(), 2);
    EXPECT_NEAR(marble.m_Path.GetSegment(0)->GetLength(), 60 * 256, 4);
    EXPECT_EQ(marble.m_nPathDistance, 30 * kPx);
    // The stored 16.16 distance shifted down by 8 gives the path's 24.8 units, and the read-back
    // path answers it at x 130 pixels.
    const TVector2D along = marble.m_Path.GetPos(marble.m_nPathDistance >> 8, nullptr);
    EXPECT_NEAR(along.x, 130 * 256, 4) << "the path answers the stored distance again";
    EXPECT_EQ(along.y, 200 * 256);
    EXPECT_TRUE(marble.m_bEntered);
    EXPECT_EQ(marble.m_nCollected, 2);
    EXPECT_FALSE(marble.m_bRemoved);
    EXPECT_EQ(marble.m_nDanger, 40);
    EXPECT_EQ(marble.m_nSpeed, 8 * kPx + 1234);
    EXPECT_FLOAT_EQ(marble.m_fRollDistance, 12.5f);
    EXPECT_FLOAT_EQ(marble.m_fRollRate, 2.0f);
    EXPECT_EQ(marble.m_nActivationCountdown, CMarble::kNoCountdown);
    EXPECT_TRUE(marble.m_bOnPath);
    EXPECT_TRUE(marble.m_bEffective);
    EXPECT_EQ(marble.m_nPathFrames, 9);
    EXPECT_EQ(marble.m_nScoreFactor, 1);
    EXPECT_EQ(marble.m_pSprite, Set("Ball3")) << "the sprite comes from the type, not the record";
    // Writing the marble that was read must give back exactly the golden bytes, so no field is
    // lost or reordered.
    EXPECT_EQ(WrittenBy([&](IFile* f) { return marble.Serialize(f, true); }), golden);

    // Every shorter record fails.
    for (std::size_t cut : {golden.size() - 1, golden.size() - 4, std::size_t{40}, std::size_t{3}}) {
        CMarble again(&game, &field);
        EXPECT_EQ(ReadFrom(Bytes(golden.begin(), golden.begin() + static_cast<long>(cut)),
                           [&](IFile* f) { return again.Serialize(f, false); }),
                  0)
            << cut;
    }
}

// Each row changes one field of a marble a round makes and says whether the record still reads:
// the largest and smallest values accepted, one past them, the ends of the int, and for the two
// floats NaN, the infinities and negative numbers.
TEST_F(MarbleTest, AReadRefusesAValueNoRoundGivesAMarble) {
    // The position bound is 16,384 pixels either way in 16.16; one 65536th past it is refused.
    constexpr std::int64_t kEdge = 16384LL * 65536;  // 16,384 pixels in 16.16
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct TRow {
        const char* what;
        std::function<void(TMarbleFields&)> change;
        bool reads;
    };
    const TRow rows[] = {
        {"at the field's right edge", [](TMarbleFields& m) { m.x = kEdge; }, true},
        {"a 65536th past it", [](TMarbleFields& m) { m.x = kEdge + 1; }, false},
        {"at the field's top edge", [](TMarbleFields& m) { m.y = -kEdge; }, true},
        {"a 65536th above it", [](TMarbleFields& m) { m.y = -kEdge - 1; }, false},
        {"a trail at the highest int", [](TMarbleFields& m) { m.prevX = INT32_MAX; }, false},
        {"a trail at the lowest int", [](TMarbleFields& m) { m.prevY = INT32_MIN; }, false},
        {"a glow just short of a full turn", [](TMarbleFields& m) { m.glowAngle = 360 * 256 - 1; }, true},
        {"a glow of a full turn", [](TMarbleFields& m) { m.glowAngle = 360 * 256; }, false},
        {"a negative glow", [](TMarbleFields& m) { m.glowAngle = -1; }, false},
        {"heading 1.0 across", [](TMarbleFields& m) { m.dirX = 65536; }, true},
        {"a heading past 1.0", [](TMarbleFields& m) { m.dirX = 65537; }, false},
        {"a heading past -1.0", [](TMarbleFields& m) { m.dirY = -65537; }, false},
        {"a heading at the lowest int", [](TMarbleFields& m) { m.dirY = INT32_MIN; }, false},
        {"a path ending off the field",
         [](TMarbleFields& m) {
             m.path = {{0, 0, 256, 0, 512, 0, 16384 * 256 + 1, 0}};
         },
         false},
        {"a path ending at its edge",
         [](TMarbleFields& m) {
             m.path = {{0, 0, 256, 0, 512, 0, 16384 * 256, 0}};
         },
         true},
        {"the largest combo kept", [](TMarbleFields& m) { m.collected = 10000; }, true},
        {"a combo one past it", [](TMarbleFields& m) { m.collected = 10001; }, false},
        {"a negative combo", [](TMarbleFields& m) { m.collected = -1; }, false},
        {"full danger", [](TMarbleFields& m) { m.danger = 255; }, true},
        {"danger past 255", [](TMarbleFields& m) { m.danger = 256; }, false},
        {"danger at the lowest int", [](TMarbleFields& m) { m.danger = INT32_MIN; }, false},
        {"the highest speed an int holds", [](TMarbleFields& m) { m.speed = INT32_MAX; }, true},
        {"a negative speed", [](TMarbleFields& m) { m.speed = -1; }, false},
        {"the longest roll a float holds", [](TMarbleFields& m) { m.roll = std::numeric_limits<float>::max(); }, true},
        {"a roll that is no number", [](TMarbleFields& m) { m.roll = kNaN; }, false},
        {"an endless roll", [](TMarbleFields& m) { m.roll = kInf; }, false},
        {"a roll backwards", [](TMarbleFields& m) { m.roll = -1.0f; }, false},
        {"no roll rate", [](TMarbleFields& m) { m.rollRate = 0.0f; }, true},
        {"a roll rate that is no number", [](TMarbleFields& m) { m.rollRate = kNaN; }, false},
        {"an endless negative roll rate", [](TMarbleFields& m) { m.rollRate = -kInf; }, false},
        {"a negative roll rate", [](TMarbleFields& m) { m.rollRate = -0.5f; }, false},
        {"a countdown ending now", [](TMarbleFields& m) { m.countdown = 0; }, true},
        {"a countdown one past none", [](TMarbleFields& m) { m.countdown = 1025; }, false},
        // A marble the life-lost pause bursts with no delay runs its countdown to -1 and is flagged
        // removed on that frame; the next frame sweeps it. A save in between writes it so.
        {"a countdown that ran out on a removed marble",
         [](TMarbleFields& m) {
             m.countdown = -1;
             m.removed = true;
         },
         true},
        {"a countdown that ran out on a marble kept", [](TMarbleFields& m) { m.countdown = -1; }, false},
        {"a countdown past running out",
         [](TMarbleFields& m) {
             m.countdown = -2;
             m.removed = true;
         },
         false},
        {"a countdown at the lowest int",
         [](TMarbleFields& m) {
             m.countdown = INT32_MIN;
             m.removed = true;
         },
         false},
        {"the largest scale kept", [](TMarbleFields& m) { m.scale = 4 * 65536; }, true},
        {"a scale one past it", [](TMarbleFields& m) { m.scale = 4 * 65536 + 1; }, false},
        {"a negative scale", [](TMarbleFields& m) { m.scale = -1; }, false},
        {"a scale of 0", [](TMarbleFields& m) { m.scale = 0; }, true},
        {"a turned sprite of a full turn", [](TMarbleFields& m) { m.angleOffset = 360 * 256; }, false},
        {"a full entry indicator", [](TMarbleFields& m) { m.entry = 255 * 256; }, true},
        {"an entry indicator past full", [](TMarbleFields& m) { m.entry = 255 * 256 + 1; }, false},
        {"a negative entry indicator", [](TMarbleFields& m) { m.entry = -1; }, false},
        {"the longest path time kept", [](TMarbleFields& m) { m.pathFrames = 1 << 24; }, true},
        {"a path time one past it", [](TMarbleFields& m) { m.pathFrames = (1 << 24) + 1; }, false},
        {"a path time at the highest int", [](TMarbleFields& m) { m.pathFrames = INT32_MAX; }, false},
        {"a negative path time", [](TMarbleFields& m) { m.pathFrames = -1; }, false},
        {"a caught marble's score factor", [](TMarbleFields& m) { m.scoreFactor = 2; }, true},
        {"a score factor of 3", [](TMarbleFields& m) { m.scoreFactor = 3; }, false},
        {"no score factor", [](TMarbleFields& m) { m.scoreFactor = 0; }, false},
    };
    // Each row reads into a new red marble, and SCOPED_TRACE names the row when a read result
    // differs.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        CMarble marble(&game, &field);
        marble.SetColorType(kMarbleRed);
        EXPECT_EQ(ReadFrom(MarbleOnAPathWith(row.change), [&](IFile* f) { return marble.Serialize(f, false); }),
                  row.reads ? 1 : 0);
    }
}

// A refused record says which value was refused, so that a record the game wrote and then refused
// can be traced: the first value out of its bounds, with its field and range, and nothing when the
// record was only cut short.
TEST_F(MarbleTest, ARefusalNamesTheFieldTheValueAndItsRange) {
    struct TRow {
        const char* what;
        std::function<void(TMarbleFields&)> change;
        bool cut;
        const char* said;
    };
    const TRow rows[] = {
        {"a countdown past running out",
         [](TMarbleFields& m) {
             m.countdown = -2;
             m.removed = true;
         },
         false, "the body: the marble's activation countdown -2 outside -1 .. 1024"},
        {"a countdown run out on a marble kept", [](TMarbleFields& m) { m.countdown = -1; }, false,
         "the body: the activation countdown of a marble kept -1 outside 0 .. 1024"},
        {"a danger past its top", [](TMarbleFields& m) { m.danger = 300; }, false,
         "the body: the marble's danger 300 outside 0 .. 255"},
        {"a negative scale", [](TMarbleFields& m) { m.scale = -5; }, false,
         "the body: the marble's scale -5 outside 0 .. 262144"},
        {"a roll that is no number", [](TMarbleFields& m) { m.roll = std::numeric_limits<float>::quiet_NaN(); }, false,
         "the body: the marble's roll nan outside 0 .. 3.40282347e+38"},
        {"a record cut short", [](TMarbleFields&) {}, true, "the body"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes bytes = MarbleOnAPathWith(row.change);
        // Dropping the last 6 bytes makes the read fail on length, not on a value, so only the
        // prefix is expected back.
        if (row.cut) bytes.resize(bytes.size() - 6);
        CMarble marble(&game, &field);
        // Clears the refusal first, so the text checked belongs to this read and not to an earlier
        // row.
        gameplay::ClearValueRefusal();
        EXPECT_EQ(ReadFrom(bytes, [&](IFile* f) { return marble.Serialize(f, false); }), 0);
        // WithValueRefusal appends the refused field, value and range to the given prefix, and a
        // read cut short adds nothing after it.
        EXPECT_STREQ(gameplay::WithValueRefusal("the body"), row.said);
    }
}

TEST_F(MarbleTest, AListGivesEachMarbleOfTheSaveItsOwnIdentityNeverZero) {
    CMarble* a = AddMarble(kMarbleRed, 50, 100);
    CMarble* b = AddMarble(kMarbleYellow, 60, 100);
    CMarblePowerup* c = AddPowerup(kPowerUpBomb, 70, 100);
    // Duplicate and zero identities must not survive: writing numbers the marbles 1, 2, 3 in list
    // order.
    a->m_uSavedId = b->m_uSavedId = 5;  // what an address cut to 32 bits could give two marbles
    c->m_uSavedId = 0;
    const Bytes written =
        WrittenBy([&](IFile* f) { return CMarble::SerializeList(f, true, field.marbles, &game, &field); });
    EXPECT_EQ(a->m_uSavedId, 1u);
    EXPECT_EQ(b->m_uSavedId, 2u);
    EXPECT_EQ(c->m_uSavedId, 3u);

    CQuorvanObjPtrArray<CMarble*> loaded;
    int consumed = 0;
    ASSERT_EQ(
        ReadFrom(
            written, [&](IFile* f) { return CMarble::SerializeList(f, false, loaded, &game, &field); }, &consumed),
        1);
    EXPECT_EQ(consumed, static_cast<int>(written.size()));
    ASSERT_EQ(loaded.count, 3);
    // A power-up is stored as kPowerUpTypeBase plus its kind, so reading the list must rebuild it
    // as a CMarblePowerup and the others as plain marbles.
    const int types[3] = {kMarbleRed, kMarbleYellow, kPowerUpTypeBase + kPowerUpBomb};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.data[i]->m_nColorType, types[i]) << i;
        EXPECT_EQ(loaded.data[i]->m_uSavedId, static_cast<std::uint32_t>(i + 1)) << i;
        EXPECT_EQ(loaded.data[i]->m_Position.x, (50 + 10 * i) * kPx) << i;
    }
    EXPECT_NE(dynamic_cast<CMarblePowerup*>(loaded.data[2]), nullptr) << "a power-up type makes a power-up";
    EXPECT_EQ(dynamic_cast<CMarblePowerup*>(loaded.data[0]), nullptr);
}

TEST_F(MarbleTest, AListWithAnUnknownTypeOrAnImpossibleCountFails) {
    CByteBuilder unknown;
    // A count of 1, then a colour type of 7, then a record of defaults; the type alone must fail
    // the read.
    unknown.Int(1).Int(7);
    AppendMarble(unknown, TMarbleFields{});
    CByteBuilder power;
    power.Int(1).Int(104);
    AppendMarble(power, TMarbleFields{});
    struct TCase {
        Bytes bytes;
        const char* why;
    } cases[] = {
        {unknown.bytes, "a colour type no marble has"},
        {power.bytes, "a power-up kind that does not exist"},
        {CByteBuilder().Int(-2).bytes, "a negative count"},
        {CByteBuilder().Int(50000).Int(0).Zeros(88).bytes, "more marbles than the bytes left could hold"},
    };
    for (const TCase& c : cases) {
        CQuorvanObjPtrArray<CMarble*> loaded;
        // The list starts with one owned marble; after every failed read it must be empty, with
        // its storage released and nothing allocated for the refused count.
        ASSERT_EQ(loaded.AddOwned(new CMarble(&game, &field)), 1);  // what the list held goes first
        EXPECT_EQ(ReadFrom(c.bytes, [&](IFile* f) { return CMarble::SerializeList(f, false, loaded, &game, &field); }),
                  0)
            << c.why;
        EXPECT_EQ(loaded.count, 0) << c.why;
        EXPECT_EQ(loaded.capacity, 0) << c.why << ": nothing made for it";
    }
}

}  // namespace
