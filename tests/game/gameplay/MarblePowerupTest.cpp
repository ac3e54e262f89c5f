// Power-ups: their kinds, life and blink, colour-bomb colours, rays, blast radius, the coin's hop,
// what each kind appends when set off, their drawing, sparkles, and their saved records.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "GameplayFakeGame.h"
#include "RecordBytes.h"
#include "game/gameplay/MarblePowerup.h"
#include "game/widgets/EffectRecords.h"
#include "game/widgets/RecordReading.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemShape.h"

namespace {

using gameplaytest::AppendMarble;
using gameplaytest::Bytes;
using gameplaytest::GameplayTest;
using gameplaytest::ReadFrom;
using gameplaytest::TMarbleFields;
using gameplaytest::Vec;
using gameplaytest::WrittenBy;

constexpr FIXED_FLOAT_16 kPx = 65536;

// Each TEST_F gets a fresh fixture, so the field's lists, the fake game's queued randoms and the
// draw recorder start empty in every test.
class PowerupTest : public GameplayTest {};

TEST_F(PowerupTest, EachKindIsMadeOfItsSetAndSettings) {
    // The fake hands these out in order. The bomb and the coin draw nothing, so 1 becomes the
    // colour bomb's first colour and 17 the 8-way bomb's first ray angle in degrees, held as 17 *
    // 256.
    game.randoms = {1, 17};  // the colour bomb's colour, then the 8-way bomb's first ray
    CMarblePowerup* bomb = AddPowerup(kPowerUpBomb, 100, 100);
    CMarblePowerup* colour = AddPowerup(kPowerUpColorBomb, 100, 100);
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 100, 100);
    CMarblePowerup* rays = AddPowerup(kPowerUpEightWay, 100, 100);
    struct TCase {
        CMarblePowerup* p;
        int type;
        CSpriteSet* sprite;
        FIXED_FLOAT frameStep;
        FIXED_FLOAT_16 scale;
        bool collides, spins, shape;
        const char* why;
    } cases[] = {
        {bomb, 100, Set("BONUS_BOMB"), 192, 58982, false, true, false, "bomb"},
        {colour, 101, Set("ColorBombGreen"), 256, 65536, false, false, true, "colour bomb"},
        {coin, 102, field.coinSet, 256, 65536, true, false, false, "coin"},
        {rays, 103, Set("BONUS_8WAY"), 256, 65536, false, true, true, "8-way bomb"},
    };
    // Every kind shares a shadow, both triggers and a life of 990 frames; only the sprite, the
    // frame step, the scale, collision, spin and the particle shape differ by kind.
    for (const TCase& c : cases) {
        EXPECT_EQ(c.p->m_nColorType, c.type) << c.why;
        EXPECT_TRUE(c.p->IsPowerUp()) << c.why;
        EXPECT_EQ(c.p->m_pSprite, c.sprite) << c.why;
        EXPECT_EQ(c.p->m_nFrameStep, c.frameStep) << c.why;
        EXPECT_EQ(c.p->m_nScale, c.scale) << c.why;
        EXPECT_EQ(c.p->m_bCollides, c.collides) << c.why;
        EXPECT_EQ(c.p->m_bSpins, c.spins) << c.why;
        EXPECT_TRUE(c.p->m_bShadow) << c.why;
        EXPECT_TRUE(c.p->m_bSetOffByMarble && c.p->m_bSetOffByFinger) << c.why;
        EXPECT_EQ(c.p->m_pParticleShape != nullptr, c.shape) << c.why;
        EXPECT_EQ(c.p->m_nLife, 990) << c.why;
    }
    // 128 pixels in 24.8, the same 128 that GetRadius gives with no bomb boost.
    EXPECT_EQ(bomb->m_nBaseRadius, 128 * 256);
    EXPECT_EQ(colour->m_nFirstColor, 1);
    EXPECT_EQ(rays->m_nRayAngle, 17 * 256);
    // The bounds passed to the random draws, in order: 4 for the colour bomb's colour and 45 for
    // the 8-way angle. With no colour boost, no chance out of 1000 is drawn.
    EXPECT_EQ(game.asked, (std::vector<int>{4, 45}));
}

TEST_F(PowerupTest, NobodySetsItOffItBlinksItsLast144FramesAndGoes) {
    CMarblePowerup* p = AddPowerup(kPowerUpBomb, 100, 100);
    // The blink from the frame its life reaches 144 (frame 846): a triangle between 0 and -255
    // in steps of 16, turning at -255 and at 0.
    const int blink[] = {0,    -16,  -32,  -48,  -64,  -80,  -96,  -112, -128, -144, -160, -176,
                         -192, -208, -224, -240, -255, -239, -223, -207, -191, -175, -159, -143,
                         -127, -111, -95,  -79,  -63,  -47,  -31,  -15,  0,    -16,  -32};
    // Each RunProcess takes one from the life. The power-up survives all 990 calls and is only
    // removed on the call after its life reaches 0.
    for (int frame = 1; frame <= 990; ++frame) {
        p->RunProcess();
        ASSERT_FALSE(p->m_bRemoved) << frame;
        ASSERT_EQ(p->m_nLife, 990 - frame);
        // While the life is still above 144, the blink stays at 0.
        if (frame < 846) {
            ASSERT_EQ(p->m_nBlinkAlpha, 0) << frame;
        }
        // Frame 846 is where the life reaches 144. The table covers its first 35 blink frames;
        // after that, only the -255 .. 0 range is checked.
        const int i = frame - 846;
        if (i >= 0 && i < static_cast<int>(std::size(blink))) {
            EXPECT_EQ(p->m_nBlinkAlpha, blink[i]) << frame;
        }
        ASSERT_GE(p->m_nBlinkAlpha, -255);
        ASSERT_LE(p->m_nBlinkAlpha, 0);
    }
    // The 991st call finds the life at 0 and removes the power-up. Expiring this way appends no
    // explosion and no blast.
    p->RunProcess();
    EXPECT_TRUE(p->m_bRemoved) << "gone after its 990 frames";
    EXPECT_TRUE(field.explosions.count == 0 && field.bombs.count == 0) << "without any effect";
}

TEST_F(PowerupTest, ItFadesInOverItsFirstSixteenFrames) {
    CMarblePowerup* p = AddPowerup(kPowerUpCoin, 100, 100);
    struct TCase {
        int life, alpha;
    } cases[] = {{990, -255}, {989, -239}, {982, -127}, {975, -15}, {974, 0}, {500, 0}};
    for (const TCase& c : cases) {
        p->m_nLife = c.life;
        recorder.draws.clear();
        p->Draw();
        // A coin does not spin, so it has no glow draw: only the shadow, then the body.
        ASSERT_EQ(recorder.draws.size(), 2u) << c.life;
        EXPECT_EQ(recorder.draws[1].alphaOffset, c.alpha) << c.life;
        // The shadow is always drawn 128 fainter than the body.
        EXPECT_EQ(recorder.draws[0].alphaOffset, c.alpha - 128) << c.life << ": the shadow";
    }
}

TEST_F(PowerupTest, ColourBombColoursFollowTheTwoColourBoost) {
    const std::vector<int> tenTimes3(10, 3), tenTimes1(10, 1);
    struct TCase {
        int level, top;
        std::vector<int> randoms;
        int first;
        bool two;
        int second;
        std::vector<int> asked;
        const char* why;
    } cases[] = {
        {0, 4, {2}, 2, false, 0, {4}, "no boost: one colour and no chance drawn"},
        {4, 4, {1, 1, 1, 3}, 1, true, 3, {4, 4, 4, 4}, "top level: always two, redrawn until they differ"},
        {4, 4, {0, 2}, 0, true, 2, {4, 4}, "top level, a different colour at once"},
        {2, 4, {0, 500, 2}, 0, true, 2, {4, 1000, 4}, "half way: 500 lies within 1000 x 2 / 4"},
        {2, 4, {0, 501}, 0, false, 0, {4, 1000}, "half way: 501 does not"},
        {1, 4, {3, 0, 1}, 3, true, 1, {4, 1000, 4}, "the lowest level still can"},
        {2, 0, {1}, 1, false, 0, {4}, "a boost table without levels counts as no boost"},
        {3, -1, {1}, 1, false, 0, {4}, "nor does a negative top level divide"},
    };
    // Each case resets the boost tables and the fake's queue and builds the power-up directly, so
    // only SetPowerUpType draws randoms.
    for (const TCase& c : cases) {
        field.boostLevels[kUpgradeColorBomb] = c.level;
        field.topLevels[kUpgradeColorBomb] = c.top;
        game.randoms.assign(c.randoms.begin(), c.randoms.end());
        game.asked.clear();
        CMarblePowerup p(&game, &field);
        p.SetPowerUpType(kPowerUpColorBomb);
        EXPECT_EQ(p.m_nFirstColor, c.first) << c.why;
        EXPECT_EQ(p.m_bTwoColors, c.two) << c.why;
        if (c.two) {
            EXPECT_EQ(p.m_nSecondColor, c.second) << c.why;
        }
        EXPECT_EQ(game.asked, c.asked) << c.why;
        // One bit per colour, for example colours 0 and 2 give 1 | 4 = 5. The sprite is the set
        // that colorBombSets holds at that mask.
        const int mask = (1 << c.first) | (c.two ? 1 << c.second : 0);
        EXPECT_EQ(p.GetColorMask(), mask) << c.why;
        EXPECT_EQ(p.m_pSprite, field.colorBombSets[mask]) << c.why;
    }
}

// With the boost at the top level, two colours are always chosen, and the second is redrawn while
// it equals the first.
TEST_F(PowerupTest, TenEqualDrawsGiveTheColourAfterTheFirst) {
    field.boostLevels[kUpgradeColorBomb] = field.topLevels[kUpgradeColorBomb];
    struct TCase {
        int first, second;
    } cases[] = {{3, 0}, {1, 2}, {0, 1}};
    for (const TCase& c : cases) {
        // Eleven equal values: one for the first colour and ten redraws that all repeat it.
        game.randoms.assign(11, c.first);
        game.asked.clear();
        CMarblePowerup p(&game, &field);
        p.SetPowerUpType(kPowerUpColorBomb);
        EXPECT_TRUE(p.m_bTwoColors);
        // After ten failed redraws, the colour after the first is taken, wrapping from 3 to 0: 1
        // gives 2, and 0 gives 1.
        EXPECT_EQ(p.m_nSecondColor, c.second) << c.first;
        // The draws stop at eleven, so no further random is asked for.
        EXPECT_EQ(game.asked.size(), 11u) << "the first colour and ten draws for the second";
    }
}

TEST_F(PowerupTest, TheEightWayBombFiresItsRaysEvenlyFromItsAngle) {
    struct TCase {
        int level, rays, spacing;
    } cases[] = {{0, 4, 90}, {1, 6, 60}, {2, 8, 45}, {3, 10, 36}, {4, 12, 30}, {5, 4, 90}, {-1, 4, 90}};
    // Level 0 gives 4 rays 90° apart, and each level adds two rays: level 4 gives 12 rays 30°
    // apart. Levels 5 and -1 fall back to the 4 rays of level 0.
    for (const TCase& c : cases) {
        field.boostLevels[kUpgradeRay] = c.level;
        // Cleared so that field.rays[0] is this case's first ray.
        field.rays.count = 0;
        CMarblePowerup* p = AddPowerup(kPowerUpEightWay, 150, 220);
        p->m_nRayAngle = 10 * 256;
        p->Activate();
        EXPECT_TRUE(p->m_bRemoved);
        ASSERT_EQ(field.rays.count, c.rays) << c.level;
        for (int i = 0; i < c.rays; ++i) {
            const CRay& ray = field.rays[i];
            // Ray i leaves at 10 + i * spacing degrees. Its step has sin(a) on x and cos(a) on y,
            // so an angle of 0 points along +y.
            const double a = (10.0 + i * c.spacing) * M_PI / 180.0;
            EXPECT_EQ(ray.position.x, 150 * kPx);
            EXPECT_EQ(ray.position.y, 220 * kPx);
            EXPECT_NEAR(ray.step.x, std::sin(a) * 65536, 2) << c.level << " ray " << i;
            EXPECT_NEAR(ray.step.y, std::cos(a) * 65536, 2) << c.level << " ray " << i;
            EXPECT_NEAR(std::hypot(ray.step.x, ray.step.y), 65536, 3) << "a step of one pixel";
        }
    }
    // A fresh 8-way bomb at angle 0: one RunProcess turns it back by one degree, to 359 * 256
    // rather than -256.
    CMarblePowerup* turning = AddPowerup(kPowerUpEightWay, 100, 100);
    turning->m_nRayAngle = 0;
    turning->RunProcess();
    EXPECT_EQ(turning->m_nRayAngle, 359 * 256) << "the rays turn back a degree a frame, wrapping";
}

TEST_F(PowerupTest, TheBlastRadiusGrowsWithTheBombBoost) {
    struct TCase {
        int level, top;
        float radius;
        const char* why;
    } cases[] = {
        {0, 5, 128.0f, "no boost"},
        {5, 5, 192.0f, "the top level: one and a half times"},
        {2, 5, 128.0f * 1.2f, "two of five levels"},
        {4, 5, 128.0f * 1.4f, "four of five"},
        {3, 0, 128.0f, "a table without levels counts as no boost"},
        {2, -1, 128.0f, "nor does a negative top level divide"},
    };
    // The radius is 128 * (1 + 0.5 * level / top). For example, 4 of 5 gives 128 * 1.4. A top of 0
    // or below skips the division and keeps 128.
    for (const TCase& c : cases) {
        field.boostLevels[kUpgradeBomb] = c.level;
        field.topLevels[kUpgradeBomb] = c.top;
        CMarblePowerup* bomb = AddPowerup(kPowerUpBomb, 100, 100);
        EXPECT_FLOAT_EQ(bomb->GetRadius(), c.radius) << c.why;
    }
}

TEST_F(PowerupTest, AHopWithoutAForwardStepEndsOnItsTargetAtOnce) {
    // A step of 0 or less would never arrive (or would walk away): the hop ends on its first frame.
    for (FIXED_FLOAT_16 step : {0, -1, -5 * kPx}) {
        CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 60, 400);
        const TVector2D_16 target{120 * kPx, 380 * kPx};
        // The arguments are the target in 16.16, the arc height, and the ground step of the first
        // frame.
        coin->StartHop(target, 20 * kPx, step);
        coin->RunProcess();
        EXPECT_FALSE(coin->m_bHopping) << step;
        EXPECT_EQ(coin->m_Position.x, target.x) << step;
        EXPECT_EQ(coin->m_Position.y, target.y) << step;
    }
    // The smallest forward step still moves along the ground.
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 60, 400);
    // The target lies straight to the right on the same row, so one frame moves the ground point
    // exactly one pixel, from x 60 to 61.
    coin->StartHop(TVector2D_16{120 * kPx, 400 * kPx}, 20 * kPx, kPx);
    coin->RunProcess();
    EXPECT_TRUE(coin->m_bHopping);
    EXPECT_EQ(coin->m_HopPoint.x, 61 * kPx);
}

TEST_F(PowerupTest, ACoinHopEndsExactlyOnItsTargetAndLooksLargestHalfWay) {
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 60, 400);
    coin->m_nLife = 900;
    const TVector2D_16 target{220 * kPx + 12345, 150 * kPx + 777};
    // The start (60, 400) to the target, in pixels, with the target's 16.16 fractions included.
    const double distance = std::hypot(160 + 12345 / 65536.0, -250 + 777 / 65536.0);
    // The first step covers a 24th of the way along the ground.
    const FIXED_FLOAT_16 firstStep = static_cast<FIXED_FLOAT_16>(distance * kPx / 24);
    coin->StartHop(target, 50 * kPx, firstStep);
    struct TFrame {
        double done;  // fraction of the way travelled along the ground
        FIXED_FLOAT_16 scale;
    };
    std::vector<TFrame> frames;
    // Each frame the ground point moves by the step, and the step grows by 66847 / 65536.
    double step = firstStep, travelled = 0;
    // The frame on which the coin lands ends the hop. That frame is not recorded, and its landing
    // is checked after the loop.
    for (int i = 0; i < 60 && coin->m_bHopping; ++i) {
        coin->RunProcess();
        if (!coin->m_bHopping) break;
        travelled += step;
        step *= 66847.0 / 65536.0;
        // The ground point's distance from the start, in 16.16 units.
        const double ground = std::hypot(coin->m_HopPoint.x - 60.0 * kPx, coin->m_HopPoint.y - 400.0 * kPx);
        // Its direction comes from a length measured on coordinates divided by 128 while more
        // than 181 pixels remain: a hundred-thousandth of the way, and a unit a frame of rounding.
        EXPECT_NEAR(ground, travelled, travelled * 1e-5 + 2.0 * (i + 1)) << i << ": the ground point moves by the step";
        EXPECT_NEAR(coin->m_nHopStep, step, i + 2.0) << i << ": the step grows by 2 % a frame";
        const double done = ground / (distance * kPx);
        // The lift is the arc's height at the fraction travelled (measured, past 181 pixels, on
        // coordinates divided by 128: within a thousandth of a pixel).
        EXPECT_NEAR(coin->m_nHopLift, 50.0 * kPx * std::sin(M_PI * done), 66) << i;
        // The drawn position is the ground point raised by the lift, with y growing downwards.
        EXPECT_EQ(coin->m_Position.y, coin->m_HopPoint.y - coin->m_nHopLift) << i;
        recorder.draws.clear();
        coin->Draw();
        ASSERT_EQ(recorder.draws.size(), 2u);
        // The shadow is drawn 3 whole pixels right of and below the ground point, in 24.8, and
        // does not rise with the lift.
        EXPECT_EQ(recorder.draws[0].x, ((coin->m_HopPoint.x >> 16) + 3) * 256) << "the shadow stays on the ground";
        EXPECT_EQ(recorder.draws[0].y, ((coin->m_HopPoint.y >> 16) + 3) * 256);
        // The body's draw scale, kept together with the fraction travelled so the largest scale
        // can be placed along the hop.
        frames.push_back({done, recorder.draws[1].scale});
    }
    EXPECT_FALSE(coin->m_bHopping);
    EXPECT_EQ(coin->m_Position.x, target.x) << "the hop ends exactly on its target";
    EXPECT_EQ(coin->m_Position.y, target.y);
    ASSERT_GE(frames.size(), 10u);
    // Steps growing by 2 % from a 24th of the way reach the target when (1.02^n - 1) / 0.02 passes
    // 24, which happens at about n = 20 frames.
    EXPECT_LE(frames.size(), 25u) << "the step grows by 2 % a frame from a 24th of the way";
    // The frame with the largest scale must lie within one frame of the frame closest to half way.
    const auto largest = std::max_element(frames.begin(), frames.end(),
                                          [](const TFrame& a, const TFrame& b) { return a.scale < b.scale; });
    const auto middle = std::min_element(frames.begin(), frames.end(), [](const TFrame& a, const TFrame& b) {
        return std::abs(a.done - 0.5) < std::abs(b.done - 0.5);
    });
    EXPECT_LE(std::abs(largest - middle), 1) << "largest at the middle of the hop";
    EXPECT_NEAR(largest->scale, 1.5 * 65536, 65536 * 0.02) << "half as large again at the top of the arc";
    EXPECT_LT(frames.front().scale, 1.3 * 65536);
    EXPECT_LT(frames.back().scale, 1.3 * 65536);
}

TEST_F(PowerupTest, ABombLeavesARingAndABlast) {
    // With this level, the ring radius is 192 pixels, as asserted below; that is the top-level
    // case of the radius test.
    field.boostLevels[kUpgradeBomb] = 5;
    CMarblePowerup* bomb = AddPowerup(kPowerUpBomb, 140, 260);
    // 300 units of 16.16 added to x. The ring's 24.8 start is x >> 8: 140 * 256 + 300 / 256 =
    // 35840 + 1 = 35841. The blast keeps the full 16.16 centre.
    bomb->m_Position.x += 300;
    bomb->Activate();
    EXPECT_TRUE(bomb->m_bRemoved);
    ASSERT_EQ(field.animations.count, 1);
    const CAnimation& ring = field.animations[0];
    EXPECT_EQ(ring.kind, kAnimationRing);
    EXPECT_EQ(ring.image, field.bombRange);
    EXPECT_EQ(ring.spriteSet, nullptr);
    EXPECT_EQ(ring.clock, 0);
    // The ring lasts 15 frames in 24.8 and grows from scale 0 to 1.0 in 16.16 at full alpha; the
    // blast counts the same 15 frames as a plain int.
    EXPECT_EQ(ring.duration, 15 * 256);
    EXPECT_EQ(ring.start.x, (140 * kPx + 300) >> 8);
    EXPECT_EQ(ring.start.y, 260 * 256);
    EXPECT_EQ(ring.end.x, ring.start.x);
    EXPECT_EQ(ring.end.y, ring.start.y);
    EXPECT_EQ(ring.startScale, 0);
    EXPECT_EQ(ring.endScale, 65536);
    EXPECT_EQ(ring.startAlpha, 255 * 65536);
    EXPECT_EQ(ring.endAlpha, 255 * 65536);
    EXPECT_FLOAT_EQ(ring.ringRadius, 192.0f);
    ASSERT_EQ(field.bombs.count, 1);
    const CBomb& blast = field.bombs[0];
    EXPECT_EQ(blast.centre.x, 140 * kPx + 300);
    EXPECT_EQ(blast.centre.y, 260 * kPx);
    EXPECT_EQ(blast.counter, 0);
    EXPECT_EQ(blast.duration, 15);
    // The same 192 pixels, in 24.8.
    EXPECT_EQ(blast.radius, 192 * 256);
    EXPECT_EQ(field.explosions.count + field.rays.count, 0);

    field.boostLevels[kUpgradeBomb] = 2;
    AddPowerup(kPowerUpBomb, 10, 10)->Activate();
    // Level 2 gives 128 * 1.2 = 153.6 pixels. In 24.8 that is 39321.6, stored as 39322.
    EXPECT_EQ(field.bombs[1].radius, 39322) << "153.6 pixels rounded half up in 24.8";
}

TEST_F(PowerupTest, AColourBombCatchesTheMarblesOfItsColoursInTheArea) {
    // The colour bomb takes the queued value as its first colour, so it catches green marbles.
    game.randoms = {kMarbleGreen};
    CMarblePowerup* bomb = AddPowerup(kPowerUpColorBomb, 150, 250);
    bomb->m_nGlowAngle = 33 * 256;
    CMarble* inside = AddMarble(kMarbleGreen, 100, 200);
    CMarble* coming = AddMarble(kMarbleGreen, -20, 200);
    coming->m_Direction = {65536, 0};  // 42 pixels ahead lies inside the area
    CMarble* leaving = AddMarble(kMarbleGreen, -20, 200);
    leaving->m_Direction = {-65536, 0};
    CMarble* red = AddMarble(kMarbleRed, 120, 220);
    // Already removed before the bomb goes off: it is passed over and keeps its factor of 1.
    CMarble* gone = AddMarble(kMarbleGreen, 130, 230);
    gone->m_bRemoved = true;
    // A coin within the area is never caught, even though it is handled as a CMarble.
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 110, 210);
    bomb->Activate();

    EXPECT_TRUE(bomb->m_bRemoved);
    // Caught marbles have their score factor doubled to 2; the bomb itself keeps 1.
    EXPECT_EQ(bomb->m_nScoreFactor, 1);
    for (CMarble* caught : {inside, coming}) {
        EXPECT_TRUE(caught->m_bRemoved);
        EXPECT_EQ(caught->m_nScoreFactor, 2);
    }
    for (CMarble* kept : {leaving, red, static_cast<CMarble*>(coin)}) {
        EXPECT_FALSE(kept->m_bRemoved);
        EXPECT_EQ(kept->m_nScoreFactor, 1);
    }
    EXPECT_EQ(gone->m_nScoreFactor, 1) << "a marble already removed keeps its factor";
    ASSERT_EQ(field.explosions.count, 1);
    const CExplosion& burst = field.explosions[0];
    // The burst sits on the bomb's centre in 24.8, takes the first colour as RGB (0, 255, 0 for
    // green) and turns by the glow angle.
    EXPECT_EQ(burst.position.x, 150 * 256);
    EXPECT_EQ(burst.position.y, 250 * 256);
    EXPECT_EQ(burst.clock, 0);
    EXPECT_EQ(burst.red, 0);
    EXPECT_EQ(burst.green, 255);
    EXPECT_EQ(burst.blue, 0);
    EXPECT_EQ(burst.angle, 33 * 256);

    // Two colours catch both.
    field.boostLevels[kUpgradeColorBomb] = field.topLevels[kUpgradeColorBomb];
    // At the top level, red and yellow are chosen. The red marble placed earlier is still on the
    // field, so it is caught now.
    game.randoms = {kMarbleRed, kMarbleYellow};
    CMarblePowerup* two = AddPowerup(kPowerUpColorBomb, 150, 250);
    CMarble* yellow = AddMarble(kMarbleYellow, 90, 300);
    CMarble* blue = AddMarble(kMarbleBlue, 95, 300);
    two->Activate();
    EXPECT_TRUE(red->m_bRemoved);
    EXPECT_TRUE(yellow->m_bRemoved);
    EXPECT_EQ(yellow->m_nScoreFactor, 2);
    EXPECT_FALSE(blue->m_bRemoved);
    EXPECT_EQ(field.explosions[1].red, 255) << "the burst has the first colour";
    EXPECT_EQ(field.explosions[1].green, 0);
}

TEST_F(PowerupTest, ACoinFliesUpAndGrows) {
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 80, 300);
    coin->m_nFrame = 5 * 256 + 100;
    coin->Activate();
    EXPECT_TRUE(coin->m_bRemoved);
    ASSERT_EQ(field.animations.count, 1);
    const CAnimation& flight = field.animations[0];
    EXPECT_EQ(flight.kind, kAnimationPlain);
    EXPECT_EQ(flight.spriteSet, field.coinSet);
    // The flight keeps the coin's current frame but moves at twice its step of 256. Over 33 frames
    // it rises 140 pixels, from y 300 to 160, and grows from scale 1 to 3.
    EXPECT_EQ(flight.frame, 5 * 256 + 100);
    EXPECT_EQ(flight.frameStep, 512) << "twice the coin's own step";
    EXPECT_EQ(flight.clock, 0);
    EXPECT_EQ(flight.duration, 33 * 256);
    EXPECT_EQ(flight.start.x, 80 * 256);
    EXPECT_EQ(flight.start.y, 300 * 256);
    EXPECT_EQ(flight.end.x, 80 * 256);
    EXPECT_EQ(flight.end.y, 160 * 256);
    EXPECT_EQ(flight.startScale, 65536);
    EXPECT_EQ(flight.endScale, 3 * 65536);
    EXPECT_EQ(flight.startAlpha, 255 * 65536);
    EXPECT_EQ(flight.endAlpha, 255 * 65536);
    // Setting off a coin only flies it away: no blast, no burst and no rays.
    EXPECT_EQ(field.bombs.count + field.explosions.count + field.rays.count, 0);
}

TEST_F(PowerupTest, DrawingByKind) {
    // Ray boost 2 selects frame 2 of the 8-way set when it is drawn.
    field.boostLevels[kUpgradeRay] = 2;
    // Blue becomes the colour bomb's colour, and 0 the 8-way bomb's first angle.
    game.randoms = {kMarbleBlue, 0};
    CMarblePowerup* bomb = AddPowerup(kPowerUpBomb, 100, 100);
    CMarblePowerup* colour = AddPowerup(kPowerUpColorBomb, 120, 100);
    CMarblePowerup* rays = AddPowerup(kPowerUpEightWay, 140, 100);
    // A life of 900 is past the 16-frame fade-in and above the 144-frame blink, so every draw is
    // at full alpha.
    for (CMarblePowerup* p : {bomb, colour, rays}) p->m_nLife = 900;
    bomb->m_nGlowAngle = 20 * 256;
    colour->m_nGlowAngle = 50 * 256;
    rays->m_nRayAngle = 30 * 256;

    bomb->Draw();
    // The shadow is a multiply draw 3 pixels right of the bomb (103 * 256). A spinning kind adds
    // an additive glow after its body.
    ASSERT_EQ(recorder.draws.size(), 3u) << "shadow, bomb, glow";
    EXPECT_EQ(recorder.draws[0].kind, TRotatedDraw::kMultiply);
    EXPECT_EQ(recorder.draws[0].x, 103 * 256);
    // Each Draw moves the frame on by the step of 192 (0.75 frame) and shows the whole part: 0.75
    // shows frame 0, and 1.5 shows frame 1.
    EXPECT_EQ(recorder.draws[1].src, Set("BONUS_BOMB")->GetFrame(0)) << "frame 0.75";
    EXPECT_EQ(recorder.draws[1].scale, 58982) << "the bomb at its scale";
    EXPECT_EQ(recorder.draws[2].kind, TRotatedDraw::kAdditive);
    EXPECT_EQ(recorder.draws[2].src, field.glow);
    EXPECT_EQ(recorder.draws[2].angle, 20 * 256);
    EXPECT_EQ(recorder.draws[2].scale, 19661);
    EXPECT_EQ(recorder.draws[2].alphaOffset, -64);
    recorder.draws.clear();
    bomb->Draw();
    EXPECT_EQ(recorder.draws[1].src, Set("BONUS_BOMB")->GetFrame(1)) << "1.5 frames along";
    // 7 + 200/256 plus 0.75 lands past the set's last frame, and drawing starts again at frame 0.
    bomb->m_nFrame = 7 * 256 + 200;
    recorder.draws.clear();
    bomb->Draw();
    EXPECT_EQ(recorder.draws[1].src, Set("BONUS_BOMB")->GetFrame(0)) << "wrapped past the last frame";

    recorder.draws.clear();
    colour->Draw();
    ASSERT_EQ(recorder.draws.size(), 2u) << "shadow and orb; it does not spin a glow";
    // Its step of 256 puts it on frame 1 at its first draw.
    EXPECT_EQ(recorder.draws[1].src, Set("ColorBombBlue")->GetFrame(1));
    EXPECT_EQ(recorder.draws[1].angle, 50 * 256) << "turned by its glow angle";
    EXPECT_EQ(recorder.draws[1].scale, 58982) << "0.9 of its scale";

    recorder.draws.clear();
    rays->Draw();
    ASSERT_EQ(recorder.draws.size(), 3u);
    EXPECT_EQ(recorder.draws[1].src, Set("BONUS_8WAY")->GetFrame(2)) << "the frame shows the ray boost";
    // 330 is 360 - 30: the rays' sprite is turned by the negative of the ray angle, kept within 0
    // .. 360.
    EXPECT_EQ(recorder.draws[1].angle, 330 * 256) << "turned back by its ray angle";
    field.boostLevels[kUpgradeRay] = 9;
    recorder.draws.clear();
    rays->Draw();
    // Boost 9 is clamped to frame 4.
    EXPECT_EQ(recorder.draws[1].src, Set("BONUS_8WAY")->GetFrame(4)) << "at most the last frame";

    recorder.draws.clear();
    bomb->m_nBlinkAlpha = -255;
    bomb->Draw();
    bomb->m_nDanger = 200;
    bomb->DrawDanger();
    // A blink of -255 hides every draw, and a power-up draws no danger halo even with m_nDanger
    // set.
    EXPECT_TRUE(recorder.draws.empty()) << "fully blinked out, and no danger halo on a power-up";
}

TEST_F(PowerupTest, TheBombRangeRingFadesWithTheBlink) {
    CMarblePowerup* bomb = AddPowerup(kPowerUpBomb, 100, 120);
    struct TCase {
        int blink, alpha;
        int expectedOffset;  // 0: nothing drawn
    } cases[] = {{0, 32, 32 - 255}, {-128, 32, 127 * 32 / 255 - 255}, {-255, 32, 0}, {0, 0, 0}};
    for (const TCase& c : cases) {
        bomb->m_nBlinkAlpha = c.blink;
        recorder.draws.clear();
        bomb->DrawBombCircle(c.alpha, 192.0f);
        if (c.expectedOffset == 0) {
            EXPECT_TRUE(recorder.draws.empty()) << c.blink << " " << c.alpha;
            continue;
        }
        ASSERT_EQ(recorder.draws.size(), 1u);
        const TRotatedDraw& d = recorder.draws[0];
        EXPECT_EQ(d.kind, TRotatedDraw::kAdditive);
        EXPECT_EQ(d.src, field.bombRange);
        // The scale is 192 / 128 = 1.5, which is 98304 in 16.16. The ring is tinted yellow (255,
        // 255, 0).
        EXPECT_EQ(d.scale, 98304) << "192 pixels on an image of radius 128";
        EXPECT_EQ(d.r, 255);
        EXPECT_EQ(d.g, 255);
        EXPECT_EQ(d.b, 0);
        EXPECT_EQ(d.alphaOffset, c.expectedOffset);
        EXPECT_EQ(d.x, 100 * 256);
    }
}

TEST_F(PowerupTest, SparklesGoToTheirSystemFromACircleAroundThePowerup) {
    // The two systems are lent to the field, which sends each kind's sparkles to its own system.
    CQuorvanParticleSystem2 colourSparkles(&game, game.m_pRotatorScaler);
    CQuorvanParticleSystem2 raySparkles(&game, game.m_pRotatorScaler);
    field.colorBombSparkles = &colourSparkles;
    field.eightWaySparkles = &raySparkles;
    struct TCase {
        int kind;
        CQuorvanParticleSystem2* system;
        int radiusPx;
    } cases[] = {{kPowerUpColorBomb, &colourSparkles, 3}, {kPowerUpEightWay, &raySparkles, 6}};
    for (const TCase& c : cases) {
        CMarblePowerup* p = AddPowerup(c.kind, 90, 130);
        // Three frames: the shape must still hold 20 segments after them, showing that each frame
        // rebuilds it instead of appending.
        for (int frame = 0; frame < 3; ++frame) p->RunProcess();
        ASSERT_NE(p->m_pParticleShape, nullptr);
        EXPECT_EQ(p->m_pParticleShape->GetNumSegments(), 20) << "re-formed each frame, never piling up";
        for (int i = 0; i < 20; i += 5) {
            const TVector2D_16 s = p->m_pParticleShape->GetSegmentStart(i);
            // The circle's radius is 3 pixels for the colour bomb and 6 for the 8-way bomb, with
            // 700 units of tolerance, about 0.01 pixel.
            EXPECT_NEAR(std::hypot(s.x, s.y), c.radiusPx * 65536.0, 700) << c.kind << " point " << i;
        }
        // After emitting, the system no longer points at the shape, is stopped, and stands on the
        // power-up's position.
        EXPECT_EQ(c.system->m_Info.m_pEmitShape, nullptr) << "the shape is lent for the emission only";
        EXPECT_TRUE(c.system->IsStopped());
        EXPECT_EQ(c.system->m_CurPos.x, 90 * kPx);
        EXPECT_EQ(c.system->m_CurPos.y, 130 * kPx);
    }
}

TEST_F(PowerupTest, OffsetMovesTheHopWithThePowerup) {
    CMarblePowerup* coin = AddPowerup(kPowerUpCoin, 50, 60);
    coin->StartHop({200 * kPx, 100 * kPx}, 30 * kPx, kPx);
    // The position, the hop start, the ground point and the target all move by the same offset: y
    // 60 becomes 35, and the target's 100 becomes 75. x is left as it was.
    coin->Offset(0, -25 * kPx);
    EXPECT_EQ(coin->m_Position.y, 35 * kPx);
    EXPECT_EQ(coin->m_HopStart.y, 35 * kPx);
    EXPECT_EQ(coin->m_HopPoint.y, 35 * kPx);
    EXPECT_EQ(coin->m_HopTarget.y, 75 * kPx);
    EXPECT_EQ(coin->m_HopTarget.x, 200 * kPx);
}

// A power-up's stored fields after its marble record, written out from the layout.
struct TPowerupFields {
    std::int64_t frameStep = 0, frame = 0;
    // The six flags in their stored order. By default, both triggers and spin are set.
    bool flags[6] = {false, false, true, true, false, true};  // flag one, collides, by marble, by finger, shadow, spins
    std::int64_t baseRadius = 0, firstColor = 0, rayAngle = 0;
    bool twoColors = false;
    std::int64_t secondColor = 0;
    bool hopping = false;
    // Three 16.16 vectors as x, y pairs: the ground point, the start and the target.
    std::int64_t hop[6] = {};  // point, start, target
    std::int64_t lift = 0, height = 0, step = 0;
};

// The marble's own record comes first, then the power-up's fields in the order Serialize reads
// them. A change in either order shifts every later value.
Bytes PowerupRecord(const TMarbleFields& marble, const TPowerupFields& p) {
    CByteBuilder b;
    AppendMarble(b, marble);
    b.Int(p.frameStep).Int(p.frame);
    for (bool flag : p.flags) b.Bool(flag);
    b.Int(p.baseRadius).Int(p.firstColor).Int(p.rayAngle).Bool(p.twoColors).Int(p.secondColor).Bool(p.hopping);
    // Each x, y pair is written as one vector.
    for (int i = 0; i < 6; i += 2) Vec(b, p.hop[i], p.hop[i + 1]);
    return b.Int(p.lift).Int(p.height).Int(p.step).bytes;
}

TEST_F(PowerupTest, EachKindReadsFromItsLayoutStartsAFreshLifeAndWritesBackTheSameBytes) {
    TMarbleFields marble;
    marble.id = 4;
    marble.x = 77 * kPx;
    marble.y = 301 * kPx + 9;
    marble.entered = true;
    marble.roll = 3.25f;
    marble.scale = 65536;
    TPowerupFields bomb;
    bomb.frameStep = 192;
    bomb.frame = 600;
    bomb.flags[4] = true;
    bomb.baseRadius = 128 * 256;
    TPowerupFields colour;
    colour.frameStep = 256;
    colour.frame = 1000;
    colour.flags[4] = true;
    colour.flags[5] = false;
    colour.firstColor = kMarbleGreen;
    colour.twoColors = true;
    colour.secondColor = kMarbleYellow;
    TPowerupFields coin;
    coin.frameStep = 256;
    coin.frame = 7 * 256;
    coin.flags[1] = coin.flags[4] = true;
    coin.flags[5] = false;
    coin.hopping = true;
    const std::int64_t hop[6] = {90 * kPx, 280 * kPx, 60 * kPx, 330 * kPx, 200 * kPx, 150 * kPx};
    std::copy(std::begin(hop), std::end(hop), coin.hop);
    coin.lift = 20 * kPx;
    coin.height = 50 * kPx;
    coin.step = 3 * kPx + 1234;
    TPowerupFields rays;
    rays.frameStep = 256;
    rays.flags[0] = rays.flags[4] = true;
    rays.rayAngle = 123 * 256;
    struct TCase {
        int kind;
        TPowerupFields fields;
        CSpriteSet* sprite;
    } cases[] = {{kPowerUpBomb, bomb, Set("BONUS_BOMB")},
                 {kPowerUpColorBomb, colour, Set("ColorBombGreenYellow")},
                 {kPowerUpCoin, coin, field.coinSet},
                 {kPowerUpEightWay, rays, Set("BONUS_8WAY")}};
    for (const TCase& c : cases) {
        const Bytes golden = PowerupRecord(marble, c.fields);
        // Values for any colour or angle that construction draws. Reading the record must replace
        // all of them.
        game.randoms = {kMarbleRed, 5};
        CMarblePowerup* p = AddPowerup(c.kind, 1, 1);
        // Into the blink of its last 144 frames.
        for (int i = 0; i < 900; ++i) p->RunProcess();
        ASSERT_LT(p->m_nLife, 144);
        ASSERT_LT(p->m_nBlinkAlpha, 0);
        p->m_bRemoved = false;
        int consumed = 0;
        ASSERT_EQ(ReadFrom(
                      golden, [&](IFile* f) { return p->Serialize(f, false); }, &consumed),
                  1)
            << c.kind;
        EXPECT_EQ(consumed, static_cast<int>(golden.size())) << c.kind;
        // The stored record has no life field, so a read always starts a full 990-frame life.
        EXPECT_EQ(p->m_nLife, 990) << "a loaded power-up lies its full time again";
        EXPECT_EQ(p->m_nBlinkAlpha, 0);
        EXPECT_EQ(p->m_uSavedId, 4u);
        EXPECT_EQ(p->m_Position.y, 301 * kPx + 9);
        EXPECT_EQ(p->m_nFrameStep, c.fields.frameStep);
        EXPECT_EQ(p->m_nFrame, c.fields.frame);
        const bool flags[6] = {p->m_bFlagOne,        p->m_bCollides, p->m_bSetOffByMarble,
                               p->m_bSetOffByFinger, p->m_bShadow,   p->m_bSpins};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], c.fields.flags[i]) << c.kind << " flag " << i;
        EXPECT_EQ(p->m_nBaseRadius, c.fields.baseRadius);
        EXPECT_EQ(p->m_nFirstColor, c.fields.firstColor);
        EXPECT_EQ(p->m_nRayAngle, c.fields.rayAngle);
        EXPECT_EQ(p->m_bTwoColors, c.fields.twoColors);
        EXPECT_EQ(p->m_nSecondColor, c.fields.secondColor);
        EXPECT_EQ(p->m_bHopping, c.fields.hopping);
        EXPECT_EQ(p->m_HopStart.y, c.fields.hop[3]);
        EXPECT_EQ(p->m_HopTarget.x, c.fields.hop[4]);
        EXPECT_EQ(p->m_nHopStep, c.fields.step);
        // A colour bomb's sprite is looked up again from its loaded colours, green and yellow
        // here. The other kinds keep their kind's set.
        EXPECT_EQ(p->m_pSprite, c.sprite) << c.kind << ": a colour bomb takes the set of its loaded colours";
        // Writing the loaded fields back must reproduce the record byte for byte.
        EXPECT_EQ(WrittenBy([&](IFile* f) { return p->Serialize(f, true); }), golden) << c.kind;
    }
}

TEST_F(PowerupTest, AColourBombWithAColourOutsideTheFourFailsItsRead) {
    TPowerupFields fields;
    fields.frameStep = 256;
    struct TCase {
        int kind, first, second;
        bool two;
        int result;
        const char* why;
    } cases[] = {
        {kPowerUpColorBomb, 4, 0, false, 0, "a first colour past yellow"},
        {kPowerUpColorBomb, -1, 0, false, 0, "a negative first colour"},
        {kPowerUpColorBomb, 2, 7, true, 0, "a second colour past yellow"},
        {kPowerUpColorBomb, 3, 0, true, 1, "red and yellow"},
        {kPowerUpBomb, 9, 9, false, 1, "other kinds do not use the colours"},
    };
    // The colours are checked only for a colour bomb: 0 .. 3 for the first, and for the second
    // when two colours are set.
    for (const TCase& c : cases) {
        fields.firstColor = c.first;
        fields.secondColor = c.second;
        fields.twoColors = c.two;
        CMarblePowerup* p = AddPowerup(c.kind, 1, 1);
        EXPECT_EQ(ReadFrom(PowerupRecord(TMarbleFields{}, fields), [&](IFile* f) { return p->Serialize(f, false); }),
                  c.result)
            << c.why;
    }
}

// Each row changes one field of a hopping coin as a round makes one and says whether the record
// still reads: the largest and smallest values accepted, one past them and the ends of the int.
TEST_F(PowerupTest, AReadRefusesAValueNoRoundGivesAPowerup) {
    // 16,384 pixels in 16.16. Hop points, the height, the lift and the step may reach it either
    // way, but no further.
    constexpr std::int64_t kEdge = 16384LL * 65536;  // 16,384 pixels in 16.16
    TPowerupFields made;
    made.frameStep = 256;
    made.frame = 3 * 256;
    made.hopping = true;
    const std::int64_t hop[6] = {90 * kPx, 280 * kPx, 60 * kPx, 330 * kPx, 200 * kPx, 150 * kPx};
    std::copy(std::begin(hop), std::end(hop), made.hop);
    made.lift = 20 * kPx;
    made.height = 50 * kPx;
    made.step = 3 * kPx;
    struct TRow {
        const char* what;
        std::function<void(TPowerupFields&)> change;
        bool reads;
    };
    const TRow rows[] = {
        {"the largest frame step kept", [](TPowerupFields& p) { p.frameStep = 16 * 256; }, true},
        {"a frame step one past it", [](TPowerupFields& p) { p.frameStep = 16 * 256 + 1; }, false},
        {"a backward frame step", [](TPowerupFields& p) { p.frameStep = -1; }, false},
        {"no frame step: the rolling frame shows", [](TPowerupFields& p) { p.frameStep = 0; }, true},
        {"a frame at the highest int", [](TPowerupFields& p) { p.frame = INT32_MAX; }, true},
        {"a negative frame", [](TPowerupFields& p) { p.frame = -1; }, false},
        {"the largest base radius kept", [](TPowerupFields& p) { p.baseRadius = 512 * 256; }, true},
        {"a base radius one past it", [](TPowerupFields& p) { p.baseRadius = 512 * 256 + 1; }, false},
        {"a negative base radius", [](TPowerupFields& p) { p.baseRadius = -1; }, false},
        {"rays just short of a full turn", [](TPowerupFields& p) { p.rayAngle = 360 * 256 - 1; }, true},
        {"rays at a full turn", [](TPowerupFields& p) { p.rayAngle = 360 * 256; }, false},
        {"rays at a negative angle", [](TPowerupFields& p) { p.rayAngle = INT32_MIN; }, false},
        {"a hop point at the field's edge", [](TPowerupFields& p) { p.hop[0] = kEdge; }, true},
        {"a hop point past it", [](TPowerupFields& p) { p.hop[0] = kEdge + 1; }, false},
        {"a hop start at the lowest int", [](TPowerupFields& p) { p.hop[3] = INT32_MIN; }, false},
        {"a hop target at the highest int", [](TPowerupFields& p) { p.hop[4] = INT32_MAX; }, false},
        {"a hop as high as the field is wide", [](TPowerupFields& p) { p.height = p.lift = kEdge; }, true},
        {"a hop higher than that", [](TPowerupFields& p) { p.height = kEdge + 1; }, false},
        {"a negative hop height", [](TPowerupFields& p) { p.height = -1; }, false},
        {"a lift at the hop's height", [](TPowerupFields& p) { p.lift = 50 * kPx; }, true},
        {"a lift as far below", [](TPowerupFields& p) { p.lift = -50 * kPx; }, true},
        {"a lift above the hop's height", [](TPowerupFields& p) { p.lift = 50 * kPx + 1; }, false},
        {"a lift below it", [](TPowerupFields& p) { p.lift = -50 * kPx - 1; }, false},
        {"a lift on a flat hop",
         [](TPowerupFields& p) {
             p.lift = 1;
             p.height = 0;
         },
         false},
        {"a hop step as long as the field", [](TPowerupFields& p) { p.step = kEdge; }, true},
        {"a hop step past it", [](TPowerupFields& p) { p.step = kEdge + 1; }, false},
        {"a backward hop step", [](TPowerupFields& p) { p.step = -1; }, false},
        {"no hop step", [](TPowerupFields& p) { p.step = 0; }, true},
    };
    TMarbleFields marble;
    marble.x = 90 * kPx;
    marble.y = 260 * kPx;
    marble.scale = 65536;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from the same readable record and changes only its own field(s). A
        // failed read therefore comes from that change alone.
        TPowerupFields fields = made;
        row.change(fields);
        CMarblePowerup* p = AddPowerup(kPowerUpCoin, 1, 1);
        // The accepted ranges are: frame step 0 .. 16 * 256, frame 0 and up, base radius 0 .. 512
        // pixels in 24.8, ray angle 0 .. 360 * 256 - 1, and lift within ± height.
        EXPECT_EQ(ReadFrom(PowerupRecord(marble, fields), [&](IFile* f) { return p->Serialize(f, false); }),
                  row.reads ? 1 : 0);
    }
}

// The hop's lift is held to its height after everything before it was read, whether or not that
// read: a record refused earlier is still told by the first value refused, not by the lift.
TEST_F(PowerupTest, ARefusalBeforeTheLiftIsTheOneTold) {
    TPowerupFields made;
    made.frameStep = 256;
    made.hopping = true;
    made.lift = 20 * kPx;
    made.height = 50 * kPx;
    const struct {
        const char* what;
        std::int64_t baseRadius;
        std::int64_t lift;
        const char* said;
    } rows[] = {
        {"the lift alone out", 0, 60 * kPx, "the body: the power-up's hop lift 3932160 outside -3276800 .. 3276800"},
        {"the radius alone out", -1, 20 * kPx, "the body: the power-up's radius -1 outside 0 .. 131072"},
        {"the radius and the lift both out", -1, 60 * kPx, "the body: the power-up's radius -1 outside 0 .. 131072"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TPowerupFields fields = made;
        fields.baseRadius = row.baseRadius;
        fields.lift = row.lift;
        CMarblePowerup* p = AddPowerup(kPowerUpCoin, 1, 1);
        // Clears any refusal left by an earlier read, so the message checked below belongs to this
        // record only.
        gameplay::ClearValueRefusal();
        EXPECT_EQ(ReadFrom(PowerupRecord(TMarbleFields{}, fields), [&](IFile* f) { return p->Serialize(f, false); }),
                  0);
        // The first refused value is reported after the given prefix. The radius comes before the
        // lift in the record, so it is told when both are out. 60 pixels is 3932160, the hop
        // height of 50 pixels is ±3276800 in 16.16, and 131072 is 512 pixels in 24.8.
        EXPECT_STREQ(gameplay::WithValueRefusal("the body"), row.said);
    }
}

}  // namespace
