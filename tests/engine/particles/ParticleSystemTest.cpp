// Effect files and the set-up of a particle system: keys, defaults, conversions, files on disk,
// sprites made from the settings and shared through the storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "ParticleTestFixtures.h"
#include "core/MemFile.h"
#include "core/iPhoneFile.h"
#include "particles/ParticleSystemManager.h"
#include "particles/ParticleSystemSharedSpriteStorage.h"
#include "particles/ParticlesConfig.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/ImageFixtures.h"

using namespace particle_test;

namespace {

// A memory file holding the text, as the game hands effect files over.
CMemoryFile* MemoryFileOf(const std::string& text) {
    // The block is one byte longer than the text, but Attach is given only the text's length, so
    // the extra byte lies outside the file.
    auto* file = new CMemoryFile();
    void* block = std::malloc(text.size() + 1);
    std::memcpy(block, text.data(), text.size());
    // The block's pointer goes to the memory file. The tests delete the file and never free the
    // block themselves.
    file->Attach(block, static_cast<int>(text.size()));
    return file;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line reads it.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ParticleSettings, ThreeKeyFileGivesEveryDefault) {
    TParticleWorld world;
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    CMemoryFile* file =
        MemoryFileOf("ParticleSprites = spark.png\nParticleNumSprites = 1\nParticleNumSpritesPerRow = 1\n");
    CSpriteSet* set = MakeSpriteSet(&world.game, 1, 4, 4);
    system.m_Info.m_GridEffect = 1;  // left from an earlier effect: Init clears it
    // Init with a file and a set returns 1 when the set-up succeeds.
    ASSERT_EQ(system.Init(file, set, 0), 1);
    EXPECT_FALSE(file->IsOpened()) << "Init closes the file it read";
    delete file;

    const CQuorvanParticleSystemInfo2& s = system.m_Info;
    EXPECT_EQ(system.GetSpriteSet(), set);
    EXPECT_STREQ(s.m_ParticleSprites.GetDataConst(), "spark.png");
    struct TDefault {
        const char* key;
        std::int32_t actual;
        std::int32_t expected;
    };
    // Values scaled by 65536 are 16.16 fixed point: 360*65536 is a full turn of spread, and -65536
    // is a lifetime of -1, which is endless. Flags and counts are stored as plain integers.
    const TDefault defaults[] = {
        {"AdditiveBlend", s.m_AdditiveBlend, 1},
        {"FastDraw", s.m_FastDraw, 0},
        {"EmissionSpeed", s.m_EmissionSpeed, 150},
        {"SystemLifetime", s.m_SystemLifetime, -65536},
        {"ParticleLifeMin", s.m_ParticleLifeMin, 65536},
        {"ParticleLifeMax", s.m_ParticleLifeMax, 65536},
        {"Direction", s.m_Direction, 0},
        {"Spread", s.m_Spread, 360 * 65536},
        {"DirectionIsRelative", s.m_DirectionIsRelative, 0},
        {"ParticleSpeedMin", s.m_ParticleSpeedMin, 40 * 65536},
        {"ParticleSpeedMax", s.m_ParticleSpeedMax, 50 * 65536},
        {"ParticleGravityMin", s.m_ParticleGravityMin, 0},
        {"ParticleGravityMax", s.m_ParticleGravityMax, 0},
        {"ParticleRadialAccMin", s.m_ParticleRadialAccMin, 0},
        {"ParticleRadialAccMax", s.m_ParticleRadialAccMax, 0},
        {"ParticleTangAccMin", s.m_ParticleTangAccMin, 0},
        {"ParticleTangAccMax", s.m_ParticleTangAccMax, 0},
        {"ParticleSizeStart", s.m_ParticleSizeStart, 65536},
        {"ParticleSizeEnd", s.m_ParticleSizeEnd, 65536},
        {"ParticleSizeVar", s.m_ParticleSizeVar, 0},
        {"ParticleSpinStart", s.m_ParticleSpinStart, 0},
        {"ParticleSpinEnd", s.m_ParticleSpinEnd, 0},
        {"ParticleSpinVar", s.m_ParticleSpinVar, 0},
        {"ColorStart_A", s.m_ColorStart_A, 255 * 65536},
        {"ColorStart_R", s.m_ColorStart_R, 255 * 65536},
        {"ColorStart_G", s.m_ColorStart_G, 255 * 65536},
        {"ColorStart_B", s.m_ColorStart_B, 255 * 65536},
        {"ColorEnd_A", s.m_ColorEnd_A, 0},
        {"ColorEnd_R", s.m_ColorEnd_R, 255 * 65536},
        {"ColorEnd_G", s.m_ColorEnd_G, 255 * 65536},
        {"ColorEnd_B", s.m_ColorEnd_B, 255 * 65536},
        {"ParticleColorVar", s.m_ParticleColorVar, 0},
        {"ParticleAlphaVar", s.m_ParticleAlphaVar, 0},
        {"ParticleNumSprites", s.m_ParticleNumSprites, 1},
        {"ParticleNumSpritesPerRow", s.m_ParticleNumSpritesPerRow, 1},
        {"GridEffect", s.m_GridEffect, 0},
        {"AnimateEffect", s.m_AnimateEffect, 0},
        {"AnimateLooped", s.m_AnimateLooped, 0},
        {"AnimateRandom", s.m_AnimateRandom, 0},
        {"AnimateSpeed", s.m_AnimateSpeed, 19661},
        {"DirectionalParticles", s.m_DirectionalParticles, 0},
        {"ColorMiddle_A", s.m_ColorMiddle_A, 255 * 65536},
        {"ColorMiddleAge", s.m_ColorMiddleAge, 0},
        {"RandomPos", s.m_RandomPos, 4},
        {"MaxParticles", system.GetMaxParticles(), 500},
        {"buffer capacity", system.GetBufferCapacity(), 500},
    };
    for (const TDefault& d : defaults) {
        EXPECT_EQ(d.actual, d.expected) << d.key;
    }
    // The frame step follows the formula checked in SetFpsFrameSteps. The rate 33*65536 shifted
    // right by 8 is 8448, 1048576/8448 = 124, and 124*16 = 1984.
    EXPECT_EQ(system.GetFPS(), 33 * 65536);
    EXPECT_EQ(system.GetFrameStep(), 1984);

    // And it behaves so: endless, white particles born opaque and fading to 0 over one second
    // at 40 to 50 px/s, spread round the full circle.
    FillParticleTableSequence();
    system.StartAt(I(50), I(50));
    // At 33 steps a second, 200 steps is about six seconds. That is well past the one-second
    // particle life, so old particles have died and new ones keep coming.
    for (int step = 0; step < 200; ++step) system.RunProcess();
    EXPECT_FALSE(system.IsStopped());
    ASSERT_GT(system.GetNumActiveParticels(), 0);
    bool left = false, right = false, up = false, down = false;
    for (int i = 0; i < system.GetNumActiveParticels(); ++i) {
        const CQuorvanParticle2& p = system.GetParticles()[i];
        // Every particle gets the default life of one second, because the minimum and maximum are
        // the same.
        EXPECT_EQ(p.life, 65536);
        EXPECT_EQ(p.red >> 16, 255);
        // Alpha falls by 255 per second, taking a particle born opaque down to 0 at the end of its
        // one-second life.
        EXPECT_EQ(p.alphaDelta, -255 * 65536);
        // The velocity is per step in 16.16. Multiplying by 33 steps a second gives pixels per
        // second, with half a pixel of slack on each side of the 40 to 50 range.
        const double speedPerSecond = std::hypot(p.vx / 65536.0, p.vy / 65536.0) * 33.0;
        EXPECT_GE(speedPerSecond, 39.5);
        EXPECT_LE(speedPerSecond, 50.5);
        // A velocity component beyond a quarter of a pixel per step counts as movement in that
        // direction.
        left |= p.vx < -I(1) / 4;
        right |= p.vx > I(1) / 4;
        up |= p.vy < -I(1) / 4;
        down |= p.vy > I(1) / 4;
    }
    EXPECT_TRUE(left && right && up && down) << "default spread covers every direction";
}

TEST(ParticleSettings, KeyConversions) {
    TParticleWorld world;
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    const std::string effect =
        "AnimateSpeed = 1\n"  // stored three-fold
        "FastDraw = 1\n"
        "ColorEnd_A = 12\n"  // a whole number as 16.16
        "ParticleLifeMin = 0.5\n"
        "AdditiveBlend = 0\n"
        "DirectionIsRelative = 1\n"
        "SystemLifetime = -1\n"  // endless
        "Spread: 90\n"           // ':' also separates
        "ParticleSizeStart = 16\n"
        "ParticleSprites = \"dir/strip.png\"\n";
    // The third argument is the name that starts every fault message.
    EXPECT_TRUE(system.ReadEffectSettings(effect.data(), static_cast<int>(effect.size()), "conv.pfd"))
        << system.SettingsFault().GetDataConst();
    // A successful read leaves the fault text empty.
    EXPECT_EQ(system.SettingsFault().Length(), 0);
    const CQuorvanParticleSystemInfo2& s = system.m_Info;
    // AnimateSpeed 1 is stored as three times 1.0 in 16.16, which is 196608.
    EXPECT_EQ(s.m_AnimateSpeed, 3 * 65536);
    EXPECT_EQ(s.m_FastDraw, 1);
    EXPECT_EQ(s.m_ColorEnd_A, 12 * 65536);
    // 0.5 in 16.16 is 65536/2 = 32768.
    EXPECT_EQ(s.m_ParticleLifeMin, 32768);
    EXPECT_EQ(s.m_AdditiveBlend, 0);
    EXPECT_EQ(s.m_DirectionIsRelative, 1);
    // -1 in 16.16 is -65536, the same as the default endless lifetime.
    EXPECT_EQ(s.m_SystemLifetime, -65536);
    EXPECT_EQ(s.m_Spread, 90 * 65536);
    EXPECT_EQ(s.m_ParticleSizeStart, 16 * 65536);
    EXPECT_STREQ(s.m_ParticleSprites.GetDataConst(), "dir/strip.png");
}

// A value of the wrong type or outside its key's range, a key the game does not know and a line
// that is no key stop the reading at that line, which the fault names; what came before stays.
TEST(ParticleSettings, ValuesOfTheWrongTypeOrRangeAndUnknownKeysAreRefusedByLine) {
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        {"ParticleSizeStart = 40000", "fx.pfd:2: ParticleSizeStart = 40000: 40000 is outside 0 to 16"},
        {"ParticleSizeStart = 16.01", "fx.pfd:2: ParticleSizeStart = 16.01: 16.01 is outside 0 to 16"},
        {"MaxParticles = many", "fx.pfd:2: MaxParticles = many: \"many\" is not a whole number"},
        {"MaxParticles = 0", "fx.pfd:2: MaxParticles = 0: 0 is outside 1 to 10000"},
        {"MaxParticles = 10001", "fx.pfd:2: MaxParticles = 10001: 10001 is outside 1 to 10000"},
        {"ParticleLifeMax = long", "fx.pfd:2: ParticleLifeMax = long: \"long\" is not a number"},
        {"ParticleLifeMin = -0.5", "fx.pfd:2: ParticleLifeMin = -0.5: -0.5 is outside 0 to 3600"},
        {"SystemLifetime = -2", "fx.pfd:2: SystemLifetime = -2: -2 is outside -1 to 3600"},
        {"ColorStart_R = 256", "fx.pfd:2: ColorStart_R = 256: 256 is outside 0 to 255"},
        {"ColorStart_R = 25.5", "fx.pfd:2: ColorStart_R = 25.5: \"25.5\" is not a whole number"},
        {"AdditiveBlend = 7", "fx.pfd:2: AdditiveBlend = 7: 7 is outside 0 to 1"},
        {"DirectionIsRelative = -1", "fx.pfd:2: DirectionIsRelative = -1: -1 is outside 0 to 1"},
        {"ParticleNumSprites = x4", "fx.pfd:2: ParticleNumSprites = x4: \"x4\" is not a whole number"},
        {"EmissionSpeed = 99999999999", "fx.pfd:2: EmissionSpeed = 99999999999: 99999999999 is outside 0 to 10000"},
        {"ParticleSizeStrat = 0.3", "fx.pfd:2: ParticleSizeStrat = 0.3: \"ParticleSizeStrat\" is no effect key"},
        {"spread = 5", "fx.pfd:2: spread = 5: \"spread\" is no effect key"},
        {"ParticleSprites = \"\"", "fx.pfd:2: ParticleSprites = \"\": an effect needs the name of its sprites"},
        {"Spread = 30", "fx.pfd:2: Spread = 30: the key Spread is given twice, on lines 1 and 2"},
        {"Spread 30", "fx.pfd:2: Spread 30 = : the line is no \"key = value\""},
    };
    for (const auto& c : cases) {
        TParticleWorld world;
        CQuorvanParticleSystem2 system(&world.game, &world.rotator);
        const std::string effect = std::string("Spread = 45\n") + c.line + "\nDirection = 90\n";
        EXPECT_FALSE(system.ReadEffectSettings(effect.data(), static_cast<int>(effect.size()), "fx.pfd")) << c.line;
        EXPECT_STREQ(system.SettingsFault().GetDataConst(), c.fault);
        EXPECT_EQ(system.m_Info.m_Spread, 45 * 65536) << "the line before is taken";
        EXPECT_NE(system.m_Info.m_Direction, 90 * 65536) << "the reading stops at the fault";
    }
}

// Every key at the ends of its range. The ranges are what the drawing and the simulation can use:
// flags are 0 or 1; colour channels are 8 bits; times run up to an hour (a lifetime of -1 makes
// the system endless); sizes go up to 16 times a sprite; speeds and accelerations up to 2000
// pixels a second either way; angles up to a turn either way, spreads and spins' variation up to
// a turn; variations of colour and alpha and the middle colour's age are fractions of 1; a strip
// holds up to 256 sprites; an animation runs up to 1000 frames a second; a particle is born up to
// 4096 pixels off its emitter; a system holds 1 to 10000 particles and emits up to as many a
// second. The lowest and highest value are taken and stored (decimals in 16.16, colours as whole
// numbers in 16.16, the animation speed three-fold); the value just past each end is refused with
// the range named.
struct TKeyBounds {
    // One key's row holds the texts for both ends of its range and for the values just past them,
    // what each end stores, the range as the refusal prints it, and a reader for the stored value.
    const char* key;
    const char* low;
    const char* high;
    const char* belowLow;
    const char* aboveHigh;
    std::int32_t lowStored;
    std::int32_t highStored;
    const char* range;  // as the refusal names it
    // A lambda without captures converts to this pointer. That lets the MaxParticles row read a
    // getter instead of an m_Info member.
    std::int32_t (*field)(const CQuorvanParticleSystem2&);
};

// Builds a reader for one m_Info member, cast to 32 bits so flags, counts and 16.16 values all
// compare against the int32 columns.
#define PARTICLE_FIELD(member) \
    [](const CQuorvanParticleSystem2& p) { return static_cast<std::int32_t>(p.m_Info.member); }

TEST(ParticleSettings, EveryKeyTakesBothEndsOfItsRangeAndRefusesTheValuesJustPast) {
    // 1.0 in 16.16.
    constexpr std::int32_t kOne = 65536;
    // Decimal keys sit 0.01 past each end and whole-number keys sit 1 past. The AnimateSpeed high
    // end, 3*1000*65536 = 196608000, still fits in 32 bits.
    const TKeyBounds rows[] = {
        {"AdditiveBlend", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_AdditiveBlend)},
        {"FastDraw", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_FastDraw)},
        {"EmissionSpeed", "0", "10000", "-1", "10001", 0, 10000, "0 to 10000", PARTICLE_FIELD(m_EmissionSpeed)},
        {"SystemLifetime", "-1", "3600", "-1.01", "3600.01", -kOne, 3600 * kOne, "-1 to 3600",
         PARTICLE_FIELD(m_SystemLifetime)},
        {"ParticleLifeMin", "0", "3600", "-0.01", "3600.01", 0, 3600 * kOne, "0 to 3600",
         PARTICLE_FIELD(m_ParticleLifeMin)},
        {"ParticleLifeMax", "0", "3600", "-0.01", "3600.01", 0, 3600 * kOne, "0 to 3600",
         PARTICLE_FIELD(m_ParticleLifeMax)},
        {"Direction", "-360", "360", "-360.01", "360.01", -360 * kOne, 360 * kOne, "-360 to 360",
         PARTICLE_FIELD(m_Direction)},
        {"Spread", "0", "360", "-0.01", "360.01", 0, 360 * kOne, "0 to 360", PARTICLE_FIELD(m_Spread)},
        {"DirectionIsRelative", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_DirectionIsRelative)},
        {"ParticleSpeedMin", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleSpeedMin)},
        {"ParticleSpeedMax", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleSpeedMax)},
        {"ParticleGravityMin", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleGravityMin)},
        {"ParticleGravityMax", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleGravityMax)},
        {"ParticleRadialAccMin", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleRadialAccMin)},
        {"ParticleRadialAccMax", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleRadialAccMax)},
        {"ParticleTangAccMin", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleTangAccMin)},
        {"ParticleTangAccMax", "-2000", "2000", "-2000.01", "2000.01", -2000 * kOne, 2000 * kOne, "-2000 to 2000",
         PARTICLE_FIELD(m_ParticleTangAccMax)},
        {"ParticleSizeStart", "0", "16", "-0.01", "16.01", 0, 16 * kOne, "0 to 16",
         PARTICLE_FIELD(m_ParticleSizeStart)},
        {"ParticleSizeEnd", "0", "16", "-0.01", "16.01", 0, 16 * kOne, "0 to 16", PARTICLE_FIELD(m_ParticleSizeEnd)},
        {"ParticleSizeVar", "0", "16", "-0.01", "16.01", 0, 16 * kOne, "0 to 16", PARTICLE_FIELD(m_ParticleSizeVar)},
        {"ParticleSpinStart", "-360", "360", "-360.01", "360.01", -360 * kOne, 360 * kOne, "-360 to 360",
         PARTICLE_FIELD(m_ParticleSpinStart)},
        {"ParticleSpinEnd", "-360", "360", "-360.01", "360.01", -360 * kOne, 360 * kOne, "-360 to 360",
         PARTICLE_FIELD(m_ParticleSpinEnd)},
        {"ParticleSpinVar", "0", "360", "-0.01", "360.01", 0, 360 * kOne, "0 to 360",
         PARTICLE_FIELD(m_ParticleSpinVar)},
        {"ColorStart_A", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorStart_A)},
        {"ColorStart_R", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorStart_R)},
        {"ColorStart_G", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorStart_G)},
        {"ColorStart_B", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorStart_B)},
        {"ColorEnd_A", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorEnd_A)},
        {"ColorEnd_R", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorEnd_R)},
        {"ColorEnd_G", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorEnd_G)},
        {"ColorEnd_B", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorEnd_B)},
        {"ParticleColorVar", "0", "1", "-0.01", "1.01", 0, kOne, "0 to 1", PARTICLE_FIELD(m_ParticleColorVar)},
        {"ParticleAlphaVar", "0", "1", "-0.01", "1.01", 0, kOne, "0 to 1", PARTICLE_FIELD(m_ParticleAlphaVar)},
        {"ParticleNumSprites", "1", "256", "0", "257", 1, 256, "1 to 256", PARTICLE_FIELD(m_ParticleNumSprites)},
        {"ParticleNumSpritesPerRow", "1", "256", "0", "257", 1, 256, "1 to 256",
         PARTICLE_FIELD(m_ParticleNumSpritesPerRow)},
        {"GridEffect", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_GridEffect)},
        {"AnimateEffect", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_AnimateEffect)},
        {"AnimateLooped", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_AnimateLooped)},
        {"AnimateRandom", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_AnimateRandom)},
        {"AnimateSpeed", "0", "1000", "-0.01", "1000.01", 0, 3 * 1000 * kOne, "0 to 1000",
         PARTICLE_FIELD(m_AnimateSpeed)},
        {"DirectionalParticles", "0", "1", "-1", "2", 0, 1, "0 to 1", PARTICLE_FIELD(m_DirectionalParticles)},
        {"ColorMiddle_A", "0", "255", "-1", "256", 0, 255 * kOne, "0 to 255", PARTICLE_FIELD(m_ColorMiddle_A)},
        {"ColorMiddleAge", "0", "1", "-0.01", "1.01", 0, kOne, "0 to 1", PARTICLE_FIELD(m_ColorMiddleAge)},
        {"RandomPos", "0", "4096", "-1", "4097", 0, 4096, "0 to 4096", PARTICLE_FIELD(m_RandomPos)},
        {"MaxParticles", "1", "10000", "0", "10001", 1, 10000, "1 to 10000",
         [](const CQuorvanParticleSystem2& p) { return static_cast<std::int32_t>(p.GetMaxParticles()); }},
    };
    // A fresh world and system for each key, so nothing carries over from one row to the next.
    for (const TKeyBounds& row : rows) {
        SCOPED_TRACE(row.key);
        TParticleWorld world;
        CQuorvanParticleSystem2 system(&world.game, &world.rotator);
        // Both ends in turn on one system, so that a key read into no field, or into another,
        // shows whatever the default is.
        for (const auto& [value, stored] : {std::pair{row.low, row.lowStored}, std::pair{row.high, row.highStored}}) {
            const std::string effect = std::string(row.key) + " = " + value + "\n";
            EXPECT_TRUE(system.ReadEffectSettings(effect.data(), static_cast<int>(effect.size()), "fx.pfd"))
                << value << ": " << system.SettingsFault().GetDataConst();
            EXPECT_EQ(row.field(system), stored) << value;
        }
        for (const char* value : {row.belowLow, row.aboveHigh}) {
            const std::string effect = std::string(row.key) + " = " + value + "\n";
            EXPECT_FALSE(system.ReadEffectSettings(effect.data(), static_cast<int>(effect.size()), "fx.pfd")) << value;
            EXPECT_EQ(std::string(system.SettingsFault().GetDataConst()),
                      std::string("fx.pfd:1: ") + row.key + " = " + value + ": " + value + " is outside " + row.range);
            // After both refusals the field still holds the high end read just before them.
            EXPECT_EQ(row.field(system), row.highStored) << value << ": a refused value leaves the field";
        }
    }
}

#undef PARTICLE_FIELD

// A file the reader refuses fails the set-up, and a set handed over with it still passes to the
// system, which gives it back when it goes (as with any set it is given).
TEST(ParticleSettings, ASetGivenWithARefusedFileStillPassesToTheSystem) {
    TParticleWorld world;
    auto system = std::make_unique<CQuorvanParticleSystem2>(&world.game, &world.rotator);
    system->DefineFile("Effects\\bad.pfd");
    CMemoryFile* file = MemoryFileOf("ParticleSprites = spark.png\nMaxParticles = many\n");
    CSpriteSet* set = MakeSpriteSet(&world.game, 1, 4, 4);
    EXPECT_EQ(system->Init(file, set, 0), 0);
    EXPECT_FALSE(file->IsOpened());
    delete file;
    EXPECT_STREQ(system->SettingsFault().GetDataConst(),
                 "Effects\\bad.pfd:2: MaxParticles = many: \"many\" is not a whole number");
    // The set still passes to the system even though the set-up failed.
    EXPECT_EQ(system->GetSpriteSet(), set);
    system.reset();  // frees the set: the sanitizer builds tell a leak
}

// Only a negative lifetime makes a system endless, emitting from its set-up on without a start; a
// lifetime of 0, or of the least step above it, leaves it stopped until it is started.
TEST(ParticleSettings, OnlyANegativeLifetimeRunsEndlessFromTheSetUp) {
    const struct {
        const char* lifetime;
        bool endless;
    } cases[] = {{"-1", true}, {"-0.5", true}, {"0", false}, {"0.00002", false}, {"5", false}};
    TParticleWorld world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        // EmissionSpeed 330 gives 330*1984/65536 = 9.99, so nine births a step. Three steps of an
        // endless system must therefore leave particles alive.
        auto system = MakeSystem(world, std::string("EmissionSpeed = 330\nSystemLifetime = ") + c.lifetime + "\n");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->IsStopped(), !c.endless);
        for (int step = 0; step < 3; ++step) system->RunProcess();
        EXPECT_EQ(system->GetNumActiveParticels() > 0, c.endless);
    }
}

// An effect file read from a stream that fails, at its first read or after a whole block of good
// lines, fails the set-up and says the file cannot be read; the set handed over still passes.
TEST(ParticleSettings, AFileWhoseReadFailsPartWayFailsTheSetUp) {
    // A disk file whose reads fail from the given one on (counted from 1).
    class CFailingReadFile : public CiPhoneFile {
    public:
        explicit CFailingReadFile(int failFrom) : m_FailFrom(failFrom) {}
        int ReadData(void* buffer, int count) override {
            // m_Reads counts every call, starting at 1. From m_FailFrom on, each read returns -1
            // without touching the disk; earlier reads go to the real file.
            return ++m_Reads >= m_FailFrom ? -1 : CiPhoneFile::ReadData(buffer, count);
        }

    private:
        int m_FailFrom;
        int m_Reads = 0;
    };
    const auto dir = TestDir("read_fails");
    // Comment lines fill the first 4096-byte block, so the keys after them come with the second.
    std::string effect;
    while (effect.size() < 5000) effect += "// a line of the effect's own notes, which the reader skips\n";
    effect += "ParticleSprites = spark.png\nEmissionSpeed = 60\n";
    const std::string path = (dir / "cut.pfd").string();
    WriteText(path, effect);
    const struct {
        int failFrom;
        bool sets;
        const char* why;
    } cases[] = {
        {1, false, "the first read fails"}, {2, false, "the second block's read fails"}, {99, true, "no read fails"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TParticleWorld world;
        CQuorvanParticleSystem2 system(&world.game, &world.rotator);
        system.DefineFile("Effects\\cut.pfd");
        CFailingReadFile file(c.failFrom);
        // Opening uses the real file. Only ReadData calls are counted and made to fail.
        ASSERT_EQ(file.Open(nullptr, path.c_str(), FileMode::Read), 1);
        CSpriteSet* set = MakeSpriteSet(&world.game, 1, 4, 4);
        EXPECT_EQ(system.Init(&file, set, 0), c.sets ? 1 : 0);
        const char* fault = system.SettingsFault().GetDataConst();
        // An empty fault may come back as a null pointer, hence the guard. A failed read gives the
        // defined name followed by "cannot be read", with no line number.
        EXPECT_EQ(std::string(fault != nullptr ? fault : ""), c.sets ? "" : "Effects\\cut.pfd: cannot be read");
        EXPECT_EQ(system.GetSpriteSet(), set);
        // 150 is the default EmissionSpeed. A file that was read only in part sets nothing, not
        // even the keys in its first block.
        EXPECT_EQ(system.m_Info.m_EmissionSpeed, c.sets ? 60 : 150) << "nothing of a file not read whole is taken";
    }
}

// A set-up without a file takes the settings as they stand; one after a refused file starts with
// no fault of its own.
TEST(ParticleSettings, ASetUpWithoutAFileKeepsTheSettingsAndForgetsAnOldFault) {
    TParticleWorld world;
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    system.DefineFile("Effects\\bad.pfd");
    CMemoryFile* bad = MemoryFileOf("EmissionSpeed = 60\nNoSuchKey = 1\n");
    EXPECT_EQ(system.Init(bad, MakeSpriteSet(&world.game, 1, 4, 4), 0), 0);
    delete bad;
    ASSERT_NE(system.SettingsFault().Length(), 0);
    // 90 is set by code, so the set-up without a file must keep it rather than reset it.
    ASSERT_TRUE(system.SetEffectProperty("EmissionSpeed", "90"));
    // The cast selects the Init overload that takes a file, passing no file. The set-up then uses
    // the settings as they stand.
    EXPECT_EQ(system.Init(static_cast<IFile*>(nullptr), MakeSpriteSet(&world.game, 1, 4, 4), 0), 1);
    EXPECT_EQ(system.SettingsFault().Length(), 0) << system.SettingsFault().GetDataConst();
    EXPECT_EQ(system.m_Info.m_EmissionSpeed, 90);
}

TEST(ParticleSettings, SetFpsFrameSteps) {
    struct TCase {
        double fps;
        FIXED_FLOAT_16 step;
        const char* why;
    };
    const TCase cases[] = {
        {33.0, 1984, "default rate"},
        {30.0, 2176, "game rate"},
        {60.0, 1088, "loader rate"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        CQuorvanParticleSystem2 system(&world.game, &world.rotator);
        // After this call, GetFPS must return exactly the rate given.
        system.SetFPS(F(c.fps));
        // 1/fps seconds as (2^20 / (fps >> 8)) x 16, computed here in plain integers.
        const int expected = (1048576 / (F(c.fps) >> 8)) * 16;
        EXPECT_EQ(expected, c.step) << c.why;
        EXPECT_EQ(system.GetFrameStep(), c.step) << c.why;
        EXPECT_EQ(system.GetFPS(), F(c.fps)) << c.why;
    }
    // A rate too small to divide by keeps the previous one.
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    system.SetFPS(F(30.0));
    // 100 shifted right by 8 is 0, so the formula would divide by zero. This call, the 0 and the
    // negative rate all leave the step from 30 at 2176.
    system.SetFPS(100);
    system.SetFPS(0);
    system.SetFPS(-F(30.0));
    EXPECT_EQ(system.GetFrameStep(), 2176);
}

TEST(ParticleSettings, MaxParticlesResizesTheBufferUpToItsLimit) {
    struct TCase {
        const char* value;
        int expected;
        const char* why;
    };
    // Counts outside 1..kParticleMaxParticlesLimit are refused (ValuesOfTheWrongTypeOrRange...).
    const TCase cases[] = {
        {"20", 20, "ordinary"},
        {"1", 1, "the least"},
        {"10000", kParticleMaxParticlesLimit, "the most"},
    };
    TParticleWorld world;
    for (const TCase& c : cases) {
        // EmissionSpeed 5000 makes births outpace the smaller buffers, so the count shows where
        // emission stops.
        const std::string effect = std::string("MaxParticles = ") + c.value + "\nEmissionSpeed = 5000\n";
        auto system = MakeSystem(world, effect);
        ASSERT_NE(system, nullptr) << c.why;
        // The buffer's capacity follows MaxParticles exactly.
        EXPECT_EQ(system->GetMaxParticles(), c.expected) << c.why;
        EXPECT_EQ(system->GetBufferCapacity(), c.expected) << c.why;
        system->Start();
        for (int step = 0; step < 5; ++step) system->RunProcess();
        // Five steps owe 5 x 5000 x 1984 / 65536 = 756 births, none of which dies yet.
        const int owed = static_cast<int>(5LL * 5000 * 1984 / 65536);
        // For 20 and 1 the buffer's size is the limit. For 10000 the 756 births owed come first.
        EXPECT_EQ(system->GetNumActiveParticels(), std::min(c.expected, owed)) << c.why << ": emission stops when full";
    }
}

TEST(ParticleSettings, ResizingKeepsTheFirstRecords) {
    TParticleWorld world;
    // RandomPos 0 puts every particle at its emitter, so the records differ only by what the
    // particle table gives them.
    auto system = MakeSystem(world, "MaxParticles = 10\nEmissionSpeed = 330\nRandomPos = 0\n");
    ASSERT_NE(system, nullptr);
    FillParticleTableSequence();
    system->StartAt(I(7), I(9));
    system->RunProcess();  // 330 x 1984 / 65536 = 9.99: nine particles
    ASSERT_EQ(system->GetNumActiveParticels(), 9);
    // A copy of the third record, to compare against after the buffer shrinks.
    const CQuorvanParticle2 third = system->GetParticles()[2];
    // SetEffectProperty changes only the setting. OnSettingsChanged applies it, and that is where
    // the buffer is resized.
    system->SetEffectProperty("MaxParticles", "4");
    ASSERT_EQ(system->OnSettingsChanged(), 1);
    EXPECT_EQ(system->GetBufferCapacity(), 4);
    EXPECT_EQ(system->GetNumActiveParticels(), 4);
    // Four of the nine particles remain, and the third is byte-for-byte unchanged, so shrinking
    // keeps the front of the buffer.
    EXPECT_EQ(std::memcmp(&system->GetParticles()[2], &third, sizeof third), 0);
}

// A setting changed by code takes a key and a value like a line of the file; a missing key or
// value is refused and changes nothing.
TEST(ParticleSettings, ASettingWithoutKeyOrValueIsRefused) {
    TParticleWorld world;
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    // Known values are set first, so any change made by a refused call shows in the checks below.
    ASSERT_TRUE(system.SetEffectProperty("MaxParticles", "7"));
    ASSERT_TRUE(system.SetEffectProperty("ParticleSprites", "spark.png"));
    const struct {
        const char* name;
        const char* value;
    } cases[] = {{nullptr, "4"}, {"MaxParticles", nullptr}, {nullptr, nullptr}, {"ParticleSprites", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "(no key)") + " = " +
                     (c.value != nullptr ? c.value : "(no value)"));
        // Every case lacks a key, a value or both, and each one is refused without touching
        // MaxParticles or the sprite name.
        EXPECT_FALSE(system.SetEffectProperty(c.name, c.value));
        EXPECT_EQ(system.GetMaxParticles(), 7);
        EXPECT_STREQ(system.m_Info.m_ParticleSprites.GetDataConst(), "spark.png");
    }
}

TEST(ParticleSettings, InitFromFileReadsTheEffectAndLoadsItsStrip) {
    const auto dir = TestDir("init_from_file");
    WriteFile((dir / "strip.png").string(), MakeSolidPng(16, 8, 255, 255, 255));
    WriteText(dir / "Effects_spark.pfd",
              "// sparkle\nParticleSprites = strip.png\nParticleNumSprites = 2\n"
              "ParticleNumSpritesPerRow = 2\nEmissionSpeed = 60\nSystemLifetime = -1\n");
    TParticleWorld world;
    world.game.m_Dir = dir.string() + "/";
    world.game.m_SpriteSwitches.m_bTextureAtlasMode = false;

    CQuorvanParticleSystem2 missing(&world.game, &world.rotator);
    // A system with no file defined fails InitFromFile.
    EXPECT_EQ(missing.InitFromFile(), 0) << "no file named";
    missing.DefineFile("Effects_none.pfd");
    EXPECT_EQ(missing.InitFromFile(), 0) << "file absent";
    // A failed load leaves the default EmissionSpeed of 150.
    EXPECT_EQ(missing.m_Info.m_EmissionSpeed, 150) << "defaults kept";

    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    EXPECT_EQ(system.DefineFile("Effects_spark.pfd"), 1);
    ASSERT_EQ(system.InitFromFile(), 1);
    // A lifetime of -1 in the file still leaves a system loaded this way waiting for Start, unlike
    // a set-up given a file directly.
    EXPECT_TRUE(system.IsStopped()) << "loaded systems wait for Start";
    EXPECT_EQ(system.m_Info.m_EmissionSpeed, 60);
    ASSERT_NE(system.GetSpriteSet(), nullptr);
    ASSERT_EQ(system.GetSpriteSet()->GetNumFrames(), 2);
    ASSERT_NE(system.GetSpriteSet()->GetFrame(1), nullptr);
    EXPECT_EQ(system.GetSpriteSet()->GetFrame(1)->m_Width, 8);
    EXPECT_EQ(system.GetSpriteSet()->GetFrame(1)->m_Height, 8);

    // A strip that cannot be loaded leaves the system without sprites, inert.
    WriteText(dir / "Effects_bad.pfd", "ParticleSprites = nothere.png\n");
    CQuorvanParticleSystem2 bad(&world.game, &world.rotator);
    bad.DefineFile("Effects_bad.pfd");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bad.InitFromFile(), 0);
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The message names the full path under m_Dir and the sprite name that could not be loaded.
    EXPECT_NE(told.find("particles: " + dir.string() + "/Effects_bad.pfd: no sprites for \"nothere.png\""),
              std::string::npos)
        << told;
    EXPECT_EQ(bad.GetSpriteSet(), nullptr);
    bad.Start();
    bad.RunProcess();
    // With no sprite set, even a started system that has run a step holds no particles.
    EXPECT_EQ(bad.GetNumActiveParticels(), 0);

    // A value that is none fails the set-up before the strip is asked for, told with its line.
    WriteText(dir / "Effects_typo.pfd", "ParticleSprites = strip.png\nParticleNumSprites = 2\nMaxParticles = many\n");
    CQuorvanParticleSystem2 typo(&world.game, &world.rotator);
    typo.DefineFile("Effects_typo.pfd");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(typo.InitFromFile(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "particles: Effects_typo.pfd:3: MaxParticles = many: \"many\" is not a whole number\n");
    EXPECT_EQ(typo.GetSpriteSet(), nullptr);
}

TEST(ParticleSettings, SharedStorageGivesOneSetPerStripAndCounts) {
    const auto dir = TestDir("storage");
    WriteFile((dir / "strip.png").string(), MakeSolidPng(16, 8, 255, 255, 255));
    WriteText(dir / "a.pfd", "ParticleSprites = strip.png\nParticleNumSprites = 2\nParticleNumSpritesPerRow = 2\n");
    WriteText(dir / "b.pfd",
              "ParticleSprites = strip.png\nParticleNumSprites = 2\nParticleNumSpritesPerRow = 2\nEmissionSpeed = 9\n");
    WriteText(dir / "c.pfd", "ParticleSprites = strip.png\nParticleNumSprites = 1\nParticleNumSpritesPerRow = 1\n");
    TParticleWorld world;
    world.game.m_Dir = dir.string() + "/";
    world.game.m_SpriteSwitches.m_bTextureAtlasMode = false;

    // The manager's shared storage hands out the sprite sets that its systems load.
    CQuorvanParticleSystemManager2 manager(&world.game, &world.rotator, 20);
    ASSERT_EQ(manager.AddParticleSystemDefenition("a", "a.pfd"), 1);
    ASSERT_EQ(manager.AddParticleSystemDefenition("b", "b.pfd"), 1);
    ASSERT_EQ(manager.AddParticleSystemDefenition("c", "c.pfd"), 1);
    // Each system loads its own effect file, and their strips come through the shared storage.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(manager.GetParticleSystemAt(i)->InitFromFile(), 1) << i;

    CSpriteSet* a = manager.GetParticleSystemAt(0)->GetSpriteSet();
    CSpriteSet* b = manager.GetParticleSystemAt(1)->GetSpriteSet();
    CSpriteSet* c = manager.GetParticleSystemAt(2)->GetSpriteSet();
    // a and b name the same strip with the same frame counts, so they share one set. That set's
    // reference count of 2 counts the two systems using it.
    EXPECT_EQ(a, b) << "same strip, same frame counts: one set";
    // c names the same strip but with other frame counts, so it gets a set of its own.
    EXPECT_NE(a, c) << "other frame counts: another set";
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->m_force_atlas, 1);
    // The storage's sprite set manager holds the sets, named set_0 and set_1 in the order they
    // were made.
    CSpriteSetManager* sets = manager.GetSharedStorage()->GetManager();
    ASSERT_EQ(sets->GetNumSpriteSets(), 2);
    EXPECT_TRUE(sets->GetSpriteSetAt(0)->m_Name == "set_0");
    EXPECT_TRUE(sets->GetSpriteSetAt(1)->m_Name == "set_1");

    manager.DeleteParticleSystem(0);
    // Deleting a system gives back its reference to the shared set, but the storage still keeps
    // the set.
    EXPECT_EQ(a->GetRefCount(), 1) << "a deleted system gives its reference back";
    EXPECT_EQ(sets->GetNumSpriteSets(), 2) << "the storage keeps the set";
}

TEST(ParticleSettings, InitFromRecordCopiesSettings) {
    TParticleWorld world;
    CQuorvanParticleSystemInfo2 info;
    info.m_EmissionSpeed = 33;
    info.m_SystemLifetime = I(2);
    info.m_pSpriteSet = MakeSpriteSet(&world.game, 1, 4, 4);
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    // Init takes a settings record and a rate. 2176 is the step for the rate 30 in
    // SetFpsFrameSteps.
    ASSERT_EQ(system.Init(&info, F(30.0)), 1);
    EXPECT_EQ(system.m_Info.m_EmissionSpeed, 33);
    EXPECT_EQ(system.GetFrameStep(), 2176);
    EXPECT_TRUE(system.IsStopped()) << "a limited lifetime waits for Start";
    // The record still points at the set, and the system took its own reference, so the count is
    // 2.
    EXPECT_EQ(info.m_pSpriteSet->GetRefCount(), 2) << "the system took its reference";
    // Without a storage the set passes to the system, which deletes it.
}

TEST(ParticleSettings, AnEffectWithoutSpritesFailsInit) {
    TParticleWorld world;
    CQuorvanParticleSystem2 system(&world.game, &world.rotator);
    CMemoryFile* file = MemoryFileOf("EmissionSpeed = 10\nParticleNumSprites = 0\n");
    EXPECT_EQ(system.Init(file, nullptr, 0), 0);
    delete file;
    EXPECT_EQ(system.m_Info.m_EmissionSpeed, 10) << "settings are kept";
    EXPECT_EQ(system.GetSpriteSet(), nullptr);
}

namespace {

// A system whose particle buffer cannot be had once `failing` is set.
class CNoMemoryParticleSystem : public CQuorvanParticleSystem2 {
public:
    using CQuorvanParticleSystem2::CQuorvanParticleSystem2;
    // Switches the allocation failure on for every buffer requested after it is set.
    bool failing = false;

protected:
    // While failing, the override returns nullptr instead of asking the base class for a buffer.
    CQuorvanParticle2* AllocateParticles(int count) override {
        return failing ? nullptr : CQuorvanParticleSystem2::AllocateParticles(count);
    }
};

}  // namespace

TEST(ParticleSettings, BufferAllocationFailureFailsTheSetUp) {
    TParticleWorld world;
    CNoMemoryParticleSystem system(&world.game, &world.rotator);
    CMemoryFile* file = MemoryFileOf("MaxParticles = 8\nEmissionSpeed = 330\nRandomPos = 0\n");
    ASSERT_EQ(system.Init(file, MakeSpriteSet(&world.game, 1, 4, 4), 0), 1);
    delete file;
    ASSERT_EQ(system.GetBufferCapacity(), 8);
    FillParticleTableSequence();
    system.StartAt(I(3), I(4));
    system.RunProcess();
    // 330 births owed in one step would give 9, but the buffer of 8 caps the count.
    ASSERT_EQ(system.GetNumActiveParticels(), 8);
    system.Stop(false);

    system.failing = true;
    file = MemoryFileOf("MaxParticles = 5000\n");
    // The system's own set is handed back in. The request for 5000 records gets no buffer, so the
    // set-up fails.
    EXPECT_EQ(system.Init(file, system.GetSpriteSet(), 0), 0) << "no buffer: the set-up fails";
    delete file;
    // The old buffer stays, with its capacity and all 8 particles.
    EXPECT_EQ(system.GetBufferCapacity(), 8) << "the old buffer is kept";
    EXPECT_EQ(system.GetNumActiveParticels(), 8);
    // With RandomPos 0, the last particle still sits at the emitter's start, so the records were
    // not disturbed.
    EXPECT_EQ(system.GetParticles()[7].x, I(3));
    system.Start();
    system.RunProcess();
    // A restart cannot grow past the 8 records the kept buffer holds.
    EXPECT_EQ(system.GetNumActiveParticels(), 8) << "and emission stays within it";
}
