// The fixed-step simulation: lifetime, emission counts, births along the emitter's path,
// accelerations, animation, directions, grid batches, short lives and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "ParticleTestFixtures.h"

using namespace particle_test;

namespace {

// Births offset by a fixed point from the emitter.
class CFixedEmitPoint : public IQuorvanParticleSystemEmitFunc2 {
public:
    explicit CFixedEmitPoint(TVector2D_16 p) : m_Point(p) {}
    // Every birth gets the same offset from the emitter, so tests know the radius along which
    // radial, tangential and spread-360 directions act.
    TVector2D_16 GetNextEmitPoint() override { return m_Point; }
    TVector2D_16 m_Point;
};

// a x b of two 16.16 numbers, as the engine defines it: 64-bit product, arithmetic shift.
std::int32_t Mul16(std::int64_t a, std::int64_t b) { return static_cast<std::int32_t>((a * b) >> 16); }

// Long-lived, motionless particles without jitter: positions stay where they were born.
const char* const kStill =
    "ParticleLifeMin = 100\nParticleLifeMax = 100\nParticleSpeedMin = 0\nParticleSpeedMax = 0\n"
    "RandomPos = 0\nMaxParticles = 2000\n";

}  // namespace

TEST(ParticleSimulation, EmissionCountsCarryTheFraction) {
    TParticleWorld world;
    auto system = MakeSystem(world, std::string(kStill) + "EmissionSpeed = 150\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->Start();
    int previous = 0;
    // 150 x 1984 / 65536 = 4.54 is owed per step. Step 1 gives 4 and step 2 gives 9 (9.08 owed),
    // so each step adds 4 or 5 as the fraction carries.
    for (int step = 1; step <= 40; ++step) {
        system->RunProcess();
        // 150 per second over steps of 1984/65536 s: births so far are the whole part of the
        // running total, so no fraction is ever lost.
        const int expected = static_cast<int>(static_cast<long long>(step) * 150 * 1984 / 65536);
        ASSERT_EQ(system->GetNumActiveParticels(), expected) << "step " << step;
        const int born = expected - previous;
        EXPECT_TRUE(born == 4 || born == 5) << "step " << step << " gave " << born;
        previous = expected;
    }
}

TEST(ParticleSimulation, LifetimeLimitedSystemStopsItself) {
    TParticleWorld world;
    // Both systems share the world and the random table. Only SystemLifetime differs: a positive
    // value stops the system, and -1 never does.
    auto limited = MakeSystem(world, std::string(kStill) + "SystemLifetime = 2.0\n");
    auto endless = MakeSystem(world, std::string(kStill) + "SystemLifetime = -1.0\n");
    ASSERT_NE(limited, nullptr);
    ASSERT_NE(endless, nullptr);
    FillParticleTableSequence();
    limited->Start();
    endless->Start();
    // 2 s are reached after ceil(131072 / 1984) = 67 steps.
    for (int step = 1; step <= 66; ++step) {
        limited->RunProcess();
        endless->RunProcess();
    }
    EXPECT_FALSE(limited->IsStopped());
    // The count is taken before the stopping step, so the step that reaches 2 s can be shown to
    // add no births.
    const int before = limited->GetNumActiveParticels();
    limited->RunProcess();
    EXPECT_TRUE(limited->IsStopped());
    EXPECT_EQ(limited->GetNumActiveParticels(), before) << "the last step emits nothing";
    // About 30 s more of steps without a stop shows that a negative lifetime is endless.
    for (int step = 0; step < 1000; ++step) endless->RunProcess();
    EXPECT_FALSE(endless->IsStopped());
}

TEST(ParticleSimulation, StopLetsParticlesLiveOnUnlessCleared) {
    TParticleWorld world;
    // Without kStill the default speed moves the particles, and the 10 s life keeps them all
    // through these few steps.
    auto system = MakeSystem(world, "ParticleLifeMin = 10\nParticleLifeMax = 10\nRandomPos = 0\n");
    ASSERT_NE(system, nullptr);
    FillParticleTable(0);  // every particle flies along 0 - 180 = 180 degrees: to the left
    system->StartAt(I(100), I(100));
    system->RunProcess();
    const int live = system->GetNumActiveParticels();
    ASSERT_GT(live, 0);
    // The first particle's x is taken before Stop(false); one more step must move it further left.
    const FIXED_FLOAT_16 x0 = system->GetParticles()[0].x;
    system->Stop(false);
    system->RunProcess();
    EXPECT_EQ(system->GetNumActiveParticels(), live);
    EXPECT_LT(system->GetParticles()[0].x, x0) << "stopped systems still move their particles";
    // Stop(true) empties the system at once, without a step.
    system->Stop(true);
    EXPECT_EQ(system->GetNumActiveParticels(), 0);
}

TEST(ParticleSimulation, MovingEmitterSpreadsItsBirthsAlongThePath) {
    TParticleWorld world;
    // 330 x 1984 / 65536 = 9.99, so step 1 births 9. After two steps 19.98 is owed, giving 19 in
    // total, ten of them in step 2.
    auto system = MakeSystem(world, std::string(kStill) + "EmissionSpeed = 330\n");  // 9 per step
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    // This is set before the first StartAt, which then places the emitter afresh. So the births of
    // step 1 all sit at (100, 0), none between -500 and 100.
    system->SetPosition(I(-500), I(7), false);
    system->StartAt(I(100), I(0));
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(system->GetParticles()[k].x, I(100)) << "a first StartAt trails nothing from -500";
        EXPECT_EQ(system->GetParticles()[k].y, 0);
    }
    // Moving without carrying leaves the particles in place; only the next step's births spread
    // between 100 and 200.
    system->SetPosition(I(200), I(0), false);
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 2 * 330 * 1984 / 65536);
    for (int k = 9; k < system->GetNumActiveParticels(); ++k) {
        // Each birth takes 13 draws from the table; its second draw r places it at r/256 of
        // the way from the old position to the new one.
        const int r = (13 * k + 1) % 256;
        // In 16.16, r/256 of the 100-pixel path is 100 x r x 256. For k = 9, r = 118, so x is 100
        // + 46.09 pixels.
        EXPECT_EQ(system->GetParticles()[k].x, I(100) + 100 * r * 256) << "particle " << k;
    }
}

TEST(ParticleSimulation, SetPositionCanCarryTheParticles) {
    TParticleWorld world;
    auto system = MakeSystem(world, std::string(kStill) + "EmissionSpeed = 330\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->StartAt(I(10), I(20));
    system->RunProcess();
    // All particles were born at (10, 20) with no speed. Carrying them with the emitter's move of
    // (+5, -2) puts each at (15, 18).
    system->SetPosition(I(15), I(18), true);
    for (int k = 0; k < system->GetNumActiveParticels(); ++k) {
        EXPECT_EQ(system->GetParticles()[k].x, I(15));
        EXPECT_EQ(system->GetParticles()[k].y, I(18));
    }
    // OffsetPosition shifts the particles only: (-5, 2) brings them back to (10, 20) while the
    // emitter stays at x 15.
    system->OffsetPosition(TVector2D_16{I(-5), I(2)});
    EXPECT_EQ(system->GetParticles()[0].x, I(10));
    EXPECT_EQ(system->GetParticles()[0].y, I(20));
    EXPECT_EQ(system->m_CurPos.x, I(15)) << "an offset leaves the emitter";
}

TEST(ParticleSimulation, EmitNewParticlesOnDemand) {
    TParticleWorld world;
    auto system = MakeSystem(world, std::string(kStill) + "EmissionSpeed = 0\nMaxParticles = 5\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    // Stopped before any StartAt, so the emission is refused.
    system->Stop(false);
    system->EmitNewParticles(3);
    EXPECT_EQ(system->GetNumActiveParticels(), 0) << "a stopped system emits nothing";
    system->StartAt(I(4), I(4));
    // Counts of 0 and -2 add nothing.
    system->EmitNewParticles(0);
    system->EmitNewParticles(-2);
    EXPECT_EQ(system->GetNumActiveParticels(), 0);
    system->EmitNewParticles(3);
    EXPECT_EQ(system->GetNumActiveParticels(), 3);
    EXPECT_EQ(system->GetParticles()[2].x, I(4));
    // 3 + 3 would make 6; the cap of 5 cuts the second batch to 2.
    system->EmitNewParticles(3);
    EXPECT_EQ(system->GetNumActiveParticels(), 5) << "never beyond MaxParticles";
}

TEST(ParticleSimulation, GravityAccumulatesIntoTheFall) {
    TParticleWorld world;
    auto system = MakeSystem(
        world, std::string(kStill) + "EmissionSpeed = 34\nParticleGravityMin = 100\nParticleGravityMax = 100\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    // One birth in step 1, since 34 x 1984 / 65536 = 1.03 are owed.
    system->StartAt(I(10), I(10));
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 1);
    EXPECT_EQ(system->GetParticles()[0].gravity, I(300)) << "gravity is applied three-fold";
    // Each step: vy += 300 x dt, then y += vy.
    const std::int32_t perStep = Mul16(I(300), 1984);
    // Step 2 gives vy = 595200 and y = 10 + 9.08 pixels. In step 3, vy doubles, so y gains another
    // 2 x 595200.
    system->RunProcess();
    EXPECT_EQ(system->GetParticles()[0].y, I(10) + perStep);
    system->RunProcess();
    EXPECT_EQ(system->GetParticles()[0].y, I(10) + perStep + 2 * perStep);
    // Gravity acts on y only.
    EXPECT_EQ(system->GetParticles()[0].x, I(10));
}

TEST(ParticleSimulation, GravityRangeIsSpreadThreeFold) {
    struct TCase {
        int r;
        double expected;
    };
    // With table entry r: 0 gives (100 + 0) x 3 = 300, 128 gives (100 + 50) x 3 = 450, and 255
    // gives (100 + 99.609375) x 3 = 598.828125.
    const TCase cases[] = {{0, 300.0}, {128, 450.0}, {255, 598.828125}};
    TParticleWorld world;
    for (const TCase& c : cases) {
        auto system = MakeSystem(
            world, std::string(kStill) + "EmissionSpeed = 34\nParticleGravityMin = 100\nParticleGravityMax = 200\n");
        ASSERT_NE(system, nullptr);
        // Every table entry is set to r, so the birth's gravity draw is r whichever entry it
        // reads.
        FillParticleTable(c.r);
        system->Start();
        system->RunProcess();
        ASSERT_EQ(system->GetNumActiveParticels(), 1);
        // (100 + r x 100 / 256) x 3
        EXPECT_EQ(system->GetParticles()[0].gravity, F(c.expected)) << "r = " << c.r;
    }
}

TEST(ParticleSimulation, RadialAndTangentialAcceleration) {
    struct TCase {
        int radial;
        int tangential;
        const char* why;
    };
    const TCase cases[] = {
        {1000, 0, "radial pushes away from the emitter"},
        {-1000, 0, "negative radial pulls towards it"},
        {1000, 500, "tangential acts across the radius"},
        {0, 500, "no radial: no tangential either, a straight line"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        const std::string effect = std::string(kStill) + "EmissionSpeed = 34\n" +
                                   "ParticleRadialAccMin = " + std::to_string(c.radial) +
                                   "\nParticleRadialAccMax = " + std::to_string(c.radial) +
                                   "\nParticleTangAccMin = " + std::to_string(c.tangential) +
                                   "\nParticleTangAccMax = " + std::to_string(c.tangential) + "\n";
        auto system = MakeSystem(world, effect);
        ASSERT_NE(system, nullptr);
        // Births land 10 pixels along +x from the emitter at the origin.
        CFixedEmitPoint point(TVector2D_16{I(10), 0});
        system->SetEmitFunc(&point);
        FillParticleTableSequence();
        system->StartAt(0, 0);
        system->RunProcess();
        ASSERT_EQ(system->GetNumActiveParticels(), 1) << c.why;
        system->RunProcess();
        const CQuorvanParticle2& p = system->GetParticles()[0];
        // Accelerations are stored per step (x the frame step) and applied x dt; the unit
        // radius points along +x, so the radial part drives vx and the tangential part vy.
        const std::int64_t radialPerStep = Mul16(I(c.radial), 1984);
        const std::int64_t tangPerStep = Mul16(I(c.tangential), 1984);
        // Radial 1000 is 1000 x 1984 = 1984000 per step, then 1984000 x 1984 >> 16 = 60062
        // (60062.5 rounded down) after one dt. Radial -1000 gives -60063, and tangential 500 gives
        // 30031 in vy.
        const std::int32_t vx = c.radial != 0 ? Mul16(radialPerStep, 1984) : 0;
        // With radial 0 the expected vy is 0 as well: the tangential push is expected only
        // alongside a radial one.
        const std::int32_t vy = c.radial != 0 ? Mul16(tangPerStep, 1984) : 0;
        EXPECT_EQ(p.vx, vx) << c.why;
        EXPECT_EQ(p.vy, vy) << c.why;
        // One step of motion after the birth leaves the position at the birth point plus the new
        // velocity.
        EXPECT_EQ(p.x, I(10) + vx) << c.why;
        EXPECT_EQ(p.y, vy) << c.why;
    }
}

TEST(ParticleSimulation, AnimationStopsOnTheLastFrameOrLoops) {
    struct TCase {
        int looped;
        int frames[3];
    };
    // Four frames at 3 frames per step: 3, then 6 runs past the end.
    const TCase cases[] = {{0, {3, 3, 3}}, {1, {3, 0, 3}}};
    TParticleWorld world;
    for (const TCase& c : cases) {
        const std::string effect = std::string(kStill) +
                                   "EmissionSpeed = 34\nAnimateEffect = 1\nAnimateSpeed = 1\n"
                                   "ParticleNumSprites = 4\nAnimateLooped = " +
                                   std::to_string(c.looped) + "\n";
        auto system = MakeSystem(world, effect, 4);
        ASSERT_NE(system, nullptr);
        FillParticleTableSequence();
        system->Start();
        system->RunProcess();
        // Born on frame 0; each later step adds 3. Looped, the run is expected to restart at 0 on
        // passing the end rather than keep the surplus (6 would give 2).
        EXPECT_EQ(system->GetParticles()[0].frame, 0);
        for (int step = 0; step < 3; ++step) {
            system->RunProcess();
            EXPECT_EQ(system->GetParticles()[0].frame, I(c.frames[step])) << "looped " << c.looped << " step " << step;
        }
    }
}

TEST(ParticleSimulation, RandomStartFrameComesFromTheGameTable) {
    TParticleWorld world;
    auto system = MakeSystem(world,
                             std::string(kStill) +
                                 "EmissionSpeed = 34\nAnimateEffect = 1\nAnimateRandom = 1\n"
                                 "AnimateSpeed = 0\nParticleNumSprites = 4\n",
                             4);
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    // The game table, not the particle table, supplies start frames. Entries 7 and 12 give frames
    // 7 % 4 = 3 and 12 % 4 = 0, one per birth.
    g_GameRandomTable[0] = 7;
    g_GameRandomTable[1] = 12;
    // Reset so the first birth reads entry 0.
    g_GameRandomTableIndex = 0;
    system->Start();
    system->RunProcess();
    // Two steps at 34 per second give one birth each (1.03, then 2.06 owed in total).
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 2);
    EXPECT_EQ(system->GetParticles()[0].frame, I(7 % 4));
    EXPECT_EQ(system->GetParticles()[1].frame, I(12 % 4));
}

TEST(ParticleSimulation, DirectionalParticlesBlendDirectionAndSpread) {
    TParticleWorld world;
    // Spread 0: every particle along Direction, whatever its birth offset.
    auto along = MakeSystem(world, "Direction = 90\nSpread = 0\nDirectionalParticles = 1\nRandomPos = 6\n");
    ASSERT_NE(along, nullptr);
    FillParticleTableSequence();
    along->StartAt(I(50), I(50));
    for (int step = 0; step < 5; ++step) along->RunProcess();
    // At the default emission rate, five steps give more than 10 births.
    ASSERT_GT(along->GetNumActiveParticels(), 10);
    for (int k = 0; k < along->GetNumActiveParticels(); ++k) {
        EXPECT_EQ(along->GetParticles()[k].vx, 0) << k;
        EXPECT_GT(along->GetParticles()[k].vy, 0) << k << ": 90 degrees is down the screen";
    }
    // Spread 360: straight away from the emitter.
    auto away = MakeSystem(world, "Direction = 90\nSpread = 360\nDirectionalParticles = 1\nRandomPos = 0\n");
    ASSERT_NE(away, nullptr);
    // A fixed +x offset: spread 360 must send the particle along +x only, with vy exactly 0.
    CFixedEmitPoint point(TVector2D_16{I(10), 0});
    away->SetEmitFunc(&point);
    away->StartAt(I(50), I(50));
    away->RunProcess();
    ASSERT_GT(away->GetNumActiveParticels(), 0);
    EXPECT_GT(away->GetParticles()[0].vx, 0);
    EXPECT_EQ(away->GetParticles()[0].vy, 0);
}

TEST(ParticleSimulation, RelativeDirectionTurnsWithTheEmittersPath) {
    struct TCase {
        int toX;
        int toY;
        int signX;
        int signY;
        const char* why;
    };
    // Direction 0 measured from (previous - current): births fly back along the path.
    const TCase cases[] = {
        {10, 0, -1, 0, "moving right: particles trail to the left"},
        {0, 10, 0, -1, "moving down the screen: particles trail upwards"},
        {-10, 0, 1, 0, "moving left: particles trail to the right"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        auto system = MakeSystem(world,
                                 "Direction = 0\nSpread = 0\nDirectionIsRelative = 1\nRandomPos = 0\n"
                                 "EmissionSpeed = 34\n");
        ASSERT_NE(system, nullptr);
        FillParticleTableSequence();
        // Start at the origin, then move without carrying, so the first step's path runs from (0,
        // 0) to the target.
        system->StartAt(0, 0);
        system->SetPosition(I(c.toX), I(c.toY), false);
        system->RunProcess();
        ASSERT_EQ(system->GetNumActiveParticels(), 1) << c.why;
        const CQuorvanParticle2& p = system->GetParticles()[0];
        EXPECT_EQ((p.vx > 0) - (p.vx < 0), c.signX) << c.why;
        EXPECT_EQ((p.vy > 0) - (p.vy < 0), c.signY) << c.why;
    }
}

TEST(ParticleSimulation, GridBatchLaysTheStripOut) {
    TParticleWorld world;
    auto system = MakeSystem(world,
                             std::string(kStill) +
                                 "GridEffect = 1\nParticleNumSprites = 4\nParticleNumSpritesPerRow = 2\n"
                                 "EmissionSpeed = 30\nParticleSpeedMin = 10\nParticleSpeedMax = 10\n",
                             4, 8);
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->StartAt(I(100), I(100));
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 4);
    // 30 per second owes 30 x 1984 = 59520 (16.16) per step: the batch costs four particles, and
    // the step that paid for it still counts.
    EXPECT_EQ(system->m_nEmissionAccumulator, -4 * 65536 + 59520);
    // Cells 1, 2, 3, 0 of a 2 x 2 grid of 8-pixel frames centred on the emitter.
    struct TCell {
        int frame;
        int x;
        int y;
    };
    // Cell centres lie half an 8-pixel frame either side of the emitter: 100 ± 4 pixels.
    const TCell expected[] = {{1, 104, 96}, {2, 96, 104}, {3, 104, 104}, {0, 96, 96}};
    for (int k = 0; k < 4; ++k) {
        const CQuorvanParticle2& p = system->GetParticles()[k];
        EXPECT_EQ(p.frame, I(expected[k].frame)) << k;
        EXPECT_EQ(p.x, I(expected[k].x)) << k;
        EXPECT_EQ(p.y, I(expected[k].y)) << k;
        // Spread 360: each cell flies away from the emitter.
        EXPECT_EQ(p.vx > 0, expected[k].x > 100) << k;
        EXPECT_EQ(p.vy > 0, expected[k].y > 100) << k;
    }
    // No batch while in debt: the next comes when the four are paid for.
    const int counts[] = {4, 4, 4, 8};
    // The debt of -202624 shrinks by 59520 per step: -143104, -83584 and -24064. It reaches +35456
    // in the fifth step, which pays for the next four.
    for (int step = 0; step < 4; ++step) {
        system->RunProcess();
        EXPECT_EQ(system->GetNumActiveParticels(), counts[step]) << "step " << step + 2;
    }
}

TEST(ParticleSimulation, GridEmissionAtRateZeroOrWithOneSpriteIsNoBatch) {
    struct TCase {
        const char* effect;
        int sprites;
        int afterTenSteps;
        const char* why;
    };
    const TCase cases[] = {
        {"GridEffect = 1\nParticleNumSprites = 4\nParticleNumSpritesPerRow = 2\nEmissionSpeed = 0\n", 4, 0,
         "rate 0 never pays for a batch"},
        // 30 x 1984 x 10 steps = 595200, 9 whole particles: emitted one by one, not four at a time.
        {"GridEffect = 1\nParticleNumSprites = 1\nParticleNumSpritesPerRow = 1\nEmissionSpeed = 30\n", 1, 9,
         "one sprite is no strip: ordinary emission"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TParticleWorld world;
        auto system = MakeSystem(world, std::string(kStill) + c.effect, c.sprites, 8);
        ASSERT_NE(system, nullptr);
        FillParticleTableSequence();
        system->StartAt(I(50), I(50));
        for (int step = 0; step < 10; ++step) system->RunProcess();
        EXPECT_EQ(system->GetNumActiveParticels(), c.afterTenSteps);
        for (int k = 0; k < system->GetNumActiveParticels(); ++k)
            EXPECT_EQ(system->GetParticles()[k].frame, 0) << "a single sprite keeps frame 0";
    }
}

TEST(ParticleSimulation, LivesShorterThanOneStepDivideSafely) {
    struct TCase {
        const char* effect;
        bool diesInOneStep;
        const char* why;
    };
    const TCase cases[] = {
        {"ParticleLifeMin = 0.001\nParticleLifeMax = 0.001\n", true, "life under 1/256 s"},
        {"ParticleLifeMin = 0\nParticleLifeMax = 0\n", true, "zero life"},
        // The reader refuses a negative life; a record given whole (Init from a record) may hold one.
        {"", true, "negative life"},
        {"ColorMiddleAge = 0.999\n", false, "middle age 66/65536 s before the end"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        // 100 x 1984 / 65536 = 3.03 births per step, so every step brings fresh particles.
        auto system = MakeSystem(world, std::string(c.effect) + "EmissionSpeed = 100\n");
        ASSERT_NE(system, nullptr);
        // Set after reading, in 16.16 seconds: -3 x 65536 is -3 s.
        if (c.effect[0] == '\0') system->m_Info.m_ParticleLifeMin = system->m_Info.m_ParticleLifeMax = -3 * 65536;
        FillParticleTableSequence();
        system->Start();
        int passedMiddle = 0;
        for (int step = 0; step < 40; ++step) {
            system->RunProcess();
            // Every step has births, so the count never drops to 0 even when all older particles
            // die.
            ASSERT_GT(system->GetNumActiveParticels(), 0) << c.why;
            for (int k = 0; k < system->GetNumActiveParticels(); ++k) {
                const CQuorvanParticle2& p = system->GetParticles()[k];
                if (c.diesInOneStep) {
                    // Age 0 means the particle was born in this very step, so everything older has
                    // died.
                    EXPECT_EQ(p.age, 0) << c.why << ": only this step's births are left";
                }
                if (p.middlePassed) {
                    ++passedMiddle;
                    EXPECT_LE(p.alpha >> 16, 1) << c.why << ": the short remainder ends near ColorEnd_A";
                }
            }
        }
        // Only the middle-age case lives long enough to cross its middle.
        EXPECT_EQ(passedMiddle > 0, !c.diesInOneStep) << c.why;
    }
}

TEST(ParticleSimulation, FixedSeedGivesAFixedSimulation) {
    FIXED_FLOAT_16 firstLife = 0;
    auto run = [&firstLife](unsigned seed) {
        TParticleWorld world;
        // The same seed fills both tables the same way from the game's seeded generator.
        world.game.SeedRandoms(seed);
        CreatePS2RandomsTable(&world.game);
        CreateGameRandomsTable(&world.game);
        for (int v : g_RandomTable) EXPECT_TRUE(v >= 0 && v <= 255);
        for (int v : g_GameRandomTable) EXPECT_TRUE(v >= 0 && v <= 32767);
        auto system = MakeSystem(world,
                                 "ParticleLifeMin = 0.5\nParticleLifeMax = 2\nParticleGravityMax = 40\n"
                                 "ParticleRadialAccMin = -20\nParticleRadialAccMax = 30\n"
                                 "ParticleTangAccMax = 15\nAnimateEffect = 1\nAnimateRandom = 1\n"
                                 "ParticleNumSprites = 3\nParticleSizeVar = 0.5\nParticleSizeEnd = 3\n",
                                 3);
        system->StartAt(I(60), I(40));
        // A 64-bit FNV-1a hash (that standard's offset basis and prime) over every active particle
        // after every step. A change in any field at any step changes the result.
        std::uint64_t hash = 1469598103934665603ull;
        for (int step = 0; step < 90; ++step) {
            // The emitter moves 1 pixel right per step without carrying, so births follow a path.
            system->SetPosition(I(60 + step), I(40), false);
            system->RunProcess();
            // The life of the first birth is kept to check it against the seed below.
            if (step == 0) firstLife = system->GetParticles()[0].life;
            // Field bytes only: the padding after the last field is not part of the state.
            constexpr std::size_t kFieldBytes = offsetof(CQuorvanParticle2, middlePassed) + 1;
            for (int k = 0; k < system->GetNumActiveParticels(); ++k) {
                const auto* bytes = reinterpret_cast<const unsigned char*>(&system->GetParticles()[k]);
                for (std::size_t i = 0; i < kFieldBytes; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
            }
        }
        return hash;
    };
    const std::uint64_t first = run(1234);
    // Apart from repeating itself, the run follows the seed as the C library deals it: the
    // particle table is its first 512 numbers (15 bits, shifted down by 7), and the first particle
    // lives 0.5 s + r1 x ((2 s - 0.5 s) >> 8) with r1 the table's first entry.
    std::srand(1234);
    const int r1 = (std::rand() % 32768) >> 7;
    EXPECT_EQ(firstLife, F(0.5) + r1 * ((F(2) - F(0.5)) >> 8));
    // The same seed twice gives the same hash; a different seed gives a different one.
    EXPECT_EQ(run(1234), first);
    EXPECT_NE(run(4321), first);
    // After run(4321) the global tables hold that seed's values. The 512 particle entries come
    // first, then the 1024 game entries, in the order the two tables were built.
    std::srand(4321);
    std::int32_t table[512];
    for (std::int32_t& entry : table) entry = (std::rand() % 32768) >> 7;
    int gameTable[1024];
    for (int& entry : gameTable) entry = std::rand() % 32768;
    EXPECT_TRUE(std::equal(std::begin(table), std::end(table), std::begin(g_RandomTable)));
    EXPECT_TRUE(std::equal(std::begin(gameTable), std::end(gameTable), std::begin(g_GameRandomTable)));
}

TEST(ParticleSimulation, MinimalProcessIsFiveStepsAtOnce) {
    TParticleWorld world;
    auto system = MakeSystem(world, std::string(kStill) + "SystemLifetime = 10\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->Start();
    system->RunProcess();
    const int first = system->GetNumActiveParticels();
    // The default rate of 150 owes 4.54 per step, so step 1 gives 4 births.
    ASSERT_EQ(first, 150 * 1984 / 65536);
    system->RunMinimalProcess();
    // One call of 5 x 1984: the births owed over the six steps so far, and every particle born
    // in the first step five steps older at once.
    EXPECT_EQ(system->GetNumActiveParticels(), 150 * 6 * 1984 / 65536);
    // Born with age 0, the first step's particles are 5 x 1984 = 9920 old after the one call. The
    // system age counts all six steps: 11904.
    for (int k = 0; k < first; ++k) EXPECT_EQ(system->GetParticles()[k].age, 5 * 1984) << k;
    EXPECT_EQ(system->m_nSystemAge, 6 * 1984);
}

TEST(ParticleSimulation, AlphaRisesToTheMiddleAgeThenFades) {
    TParticleWorld world;
    auto system = MakeSystem(world, std::string(kStill) +
                                        "EmissionSpeed = 34\nParticleLifeMin = 1\nParticleLifeMax = 1\n"
                                        "ColorStart_A = 0\nColorMiddle_A = 255\nColorMiddleAge = 0.5\n"
                                        "ColorEnd_A = 0\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->Start();
    system->RunProcess();
    ASSERT_EQ(system->GetNumActiveParticels(), 1);
    // The same steps in doubles: 510 per second up to the middle (0.5 s), where alpha is set
    // to the middle value and falls by 255 over the remaining 0.5 s.
    const double dt = 1984 / 65536.0;
    double age = 0, alpha = 0, delta = 255 / 0.5;
    bool passed = false;
    double peak = 0;
    for (int step = 1; step <= 32; ++step) {
        system->RunProcess();
        age += dt;
        // Age reaches 0.5 s in step 17 (16 x 0.0303 = 0.484, 17 x 0.0303 = 0.515), where alpha is
        // reset to 255 before that step's fall.
        if (age >= 0.5 && !passed) {
            alpha = 255;
            delta = -255 / 0.5;
            passed = true;
        }
        alpha += delta * dt;
        const CQuorvanParticle2& p = system->GetParticles()[0];
        ASSERT_EQ(p.age, step * 1984);
        EXPECT_NEAR(p.alpha / 65536.0, alpha, 0.05) << "step " << step;
        EXPECT_EQ(p.middlePassed != 0, passed) << "step " << step;
        peak = std::max(peak, p.alpha / 65536.0);
    }
    // 16 steps of 510 x 1984 / 65536 = 15.44 give 247 before the middle, then 255 - 7.7 = 247.3
    // just after it, both above 240.
    EXPECT_GT(peak, 240.0);
}

TEST(ParticleSimulation, EmittingWithoutSpritesDoesNothing) {
    struct TCase {
        const char* effect;
        const char* why;
    };
    const TCase cases[] = {
        {"ParticleNumSprites = 1\n", "plain emission"},
        {"GridEffect = 1\nParticleNumSprites = 4\nParticleNumSpritesPerRow = 2\n", "a grid batch"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        // An effect whose strip could not be loaded: settings, a buffer, no sprite set.
        CQuorvanParticleSystem2 system(&world.game, &world.rotator);
        const std::string effect = c.effect;
        // The settings are read from raw text with its length; the name only labels the effect.
        system.ReadEffectSettings(effect.data(), static_cast<int>(effect.size()), "nosprites.pfd");
        // A return of 1 means the settings were accepted even without a sprite set.
        ASSERT_EQ(system.OnSettingsChanged(), 1) << c.why;
        FillParticleTableSequence();
        system.StartAt(I(10), I(10));
        // Both an explicit emission and a step, on a started system, must add nothing.
        system.EmitNewParticles(3);
        system.RunProcess();
        EXPECT_EQ(system.GetNumActiveParticels(), 0) << c.why << ": the system stays inert";
    }
}
