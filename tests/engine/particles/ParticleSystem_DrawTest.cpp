// Drawing a system into a software bitmap: where particles land, which are skipped, blends,
// drawing offset, zoom and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTestFixtures.h"

using namespace particle_test;

namespace {

// Every canvas is a fresh 64 x 64 bitmap cleared to black, so any non-zero pixel afterwards was
// put there by the Draw under test. Tests build a new canvas for each case rather than clearing a
// shared one.
struct TCanvas {
    explicit TCanvas(IRenderHost* game) : bitmap(game) {
        bitmap.Create(64, 64);
        bitmap.ClearBitmap(0, 0, 0);
    }
    // Reads the raw bits as 16-bit pixels in rows of exactly 64, so it relies on the bitmap having
    // no row padding. x and y are not checked and must lie in 0..63.
    std::uint16_t At(int x, int y) { return reinterpret_cast<std::uint16_t*>(bitmap.GetBits())[y * 64 + x]; }
    // Lit pixels and their bounding box.
    int Lit(int* minX = nullptr, int* maxX = nullptr) {
        // The box starts empty (lo 64, hi -1), so with nothing lit a caller gets hi < lo. Only
        // columns are tracked, not rows.
        int lit = 0, lo = 64, hi = -1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Any non-zero pixel counts, so on a non-black background, as after
                // ClearBitmap(96, 96, 96), every pixel is lit.
                if (At(x, y) != 0) {
                    ++lit;
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        }
        if (minX) *minX = lo;
        if (maxX) *maxX = hi;
        return lit;
    }
    CWinDibBitmap bitmap;
};

// One motionless particle of a 4 x 4 white sprite, born at (32, 32) by the first step.
std::unique_ptr<CQuorvanParticleSystem2> OneParticle(TParticleWorld& world, const std::string& extra,
                                                     int forcedAlpha = 0) {
    // Speed 0 and RandomPos 0 keep the particle on the emitter. EmissionSpeed 34 owes 34 x 1984 /
    // 65536 = 1.03 particles per step, so the first step births exactly one. extra comes after
    // these lines, so an effect that names one of the same keys is read after them.
    auto system = MakeSystem(world,
                             "ParticleSpeedMin = 0\nParticleSpeedMax = 0\nRandomPos = 0\n"
                             "EmissionSpeed = 34\nColorEnd_A = 255\n" +
                                 extra);
    if (system == nullptr) return nullptr;
    // An alpha the reader refuses, as a record given whole may hold it.
    if (forcedAlpha != 0) system->m_Info.m_ColorStart_A = system->m_Info.m_ColorEnd_A = forcedAlpha * 65536;
    // Refilling the random table before StartAt makes every call give the same births.
    FillParticleTableSequence();
    system->StartAt(I(32), I(32));
    // The fixture runs a single step; a caller's second step births a second particle (2 x 1.03 =
    // 2.06 owed).
    system->RunProcess();
    return system;
}

}  // namespace

TEST(ParticleDraw, ParticleIsDrawnAtItsPosition) {
    TParticleWorld world;
    auto system = OneParticle(world, "");
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetNumActiveParticels(), 1);
    TCanvas canvas(&world.game);
    system->Draw(&canvas.bitmap);
    int lo = 0, hi = 0;
    EXPECT_GT(canvas.Lit(&lo, &hi), 0);
    // The 4 x 4 sprite born at (32, 32) covers this pixel. Bounds of 28 of 31 (and 56 of 63 for
    // green) allow for rounding when white is added onto black.
    const std::uint16_t centre = canvas.At(32, 32);
    EXPECT_GE(Red5(centre), 28) << "white added onto black";
    EXPECT_GE(Green6(centre), 56);
    EXPECT_GE(Blue5(centre), 28);
    // The lit columns must stay within 29..35, a few pixels either side of the 4-pixel sprite, so
    // a drawing at a shifted place fails here.
    EXPECT_GE(lo, 29);
    EXPECT_LE(hi, 35);
}

TEST(ParticleDraw, AlphaUnderOneIsNotDrawnButLives) {
    struct TCase {
        const char* effect;
        const char* why;
    };
    const TCase cases[] = {
        {"ColorStart_A = 0\nColorEnd_A = 0\n", "alpha 0"},
        {"ColorStart_A = 0\nColorEnd_A = 1\n", "alpha rising but still below 1"},
        {"", "negative alpha"},
    };
    for (const TCase& c : cases) {
        TParticleWorld world;
        // The empty effect string marks the third case, which forces alpha -20 after reading.
        auto system = OneParticle(world, c.effect, c.effect[0] == '\0' ? -20 : 0);
        ASSERT_NE(system, nullptr);
        // A second step ages the first particle and births another. Finding 2 shows that an alpha
        // under 1 hides a particle without ending its life.
        system->RunProcess();
        EXPECT_EQ(system->GetNumActiveParticels(), 2) << c.why << ": still alive";
        TCanvas canvas(&world.game);
        system->Draw(&canvas.bitmap);
        EXPECT_EQ(canvas.Lit(), 0) << c.why;
    }
}

TEST(ParticleDraw, MultiplyBlendTintsWithTheParticleColour) {
    TParticleWorld world;
    // AdditiveBlend 0 selects the multiply path. With green and blue at 0 for the whole life, the
    // tint can only leave red, so those two channels must read exactly 0.
    auto system = OneParticle(world,
                              "AdditiveBlend = 0\nColorStart_G = 0\nColorEnd_G = 0\n"
                              "ColorStart_B = 0\nColorEnd_B = 0\n");
    ASSERT_NE(system, nullptr);
    TCanvas canvas(&world.game);
    system->Draw(&canvas.bitmap);
    const std::uint16_t centre = canvas.At(32, 32);
    EXPECT_GT(Red5(centre), 25);
    EXPECT_EQ(Green6(centre), 0);
    EXPECT_EQ(Blue5(centre), 0);
}

TEST(ParticleDraw, OffsetZoomAndClip) {
    TParticleWorld world;
    auto system = OneParticle(world, "");
    ASSERT_NE(system, nullptr);
    struct TCase {
        TVector2D_16 offset;
        bool zoom;
        TCoordRect2D clip;
        bool clipOn;
        int centreX;
        int centreY;
        bool drawn;
        const char* why;
    };
    // Centres are traced from the particle at (32, 32): offset (10, -4) gives (42, 28), and zoom
    // 0.5 about the origin gives (16, 16). With the clip rectangle scaled along with the position,
    // 28..38 becomes 14..19 and holds 16, while 12..20 becomes 6..10 and misses it.
    const TCase cases[] = {
        {{I(10), I(-4)}, false, {}, false, 42, 28, true, "offset moves the drawing"},
        {{0, 0}, true, {}, false, 16, 16, true, "zoom 0.5 about the origin halves the position"},
        {{0, 0}, false, {0, 0, 20, 20}, true, 32, 32, false, "clip rectangle away from the particle"},
        {{0, 0}, false, {33, 33, 10, 10}, true, 32, 32, true, "clip rectangle touching its circle"},
        {{I(30), 0}, false, {0, 0, 20, 64}, true, 62, 32, false, "clip is compared where it is drawn"},
        {{0, 0}, true, {28, 28, 10, 10}, true, 16, 16, true, "the zoom takes the clip rectangle along"},
        {{0, 0}, true, {12, 12, 8, 8}, true, 16, 16, false, "a rectangle around the zoomed spot is zoomed away"},
    };
    for (const TCase& c : cases) {
        // The same system serves every case, so each drawing field is set anew. Zoom centre and
        // scale are reset even when zoom is off, so no case inherits them.
        system->m_DrawOffset = c.offset;
        system->m_bZoom = c.zoom;
        system->m_ZoomCenter = TVector2D_16{};
        system->m_nZoomScale = F(0.5);
        system->m_bClip = c.clipOn;
        system->m_ClipRect = c.clip;
        TCanvas canvas(&world.game);
        system->Draw(&canvas.bitmap);
        // Checking both the expected spot and whether anything at all is lit catches a missing
        // drawing as well as a misplaced one.
        EXPECT_EQ(canvas.At(c.centreX, c.centreY) != 0, c.drawn) << c.why;
        EXPECT_EQ(canvas.Lit() != 0, c.drawn) << c.why;
    }
    // Clip off and zoom on with scale 0, so every position is scaled to nothing.
    system->m_bClip = false;
    system->m_bZoom = true;
    system->m_nZoomScale = 0;
    TCanvas canvas(&world.game);
    system->Draw(&canvas.bitmap);
    EXPECT_EQ(canvas.Lit(), 0) << "a zoom of 0 draws nothing";
}

TEST(ParticleDraw, NothingWithoutSpritesOrParticles) {
    TParticleWorld world;
    // Built without settings, this system has no sprite set. Draw, Start, RunProcess and a Draw on
    // a null bitmap must all pass without effect.
    CQuorvanParticleSystem2 bare(&world.game, &world.rotator);
    TCanvas canvas(&world.game);
    bare.Draw(&canvas.bitmap);
    bare.Start();
    bare.RunProcess();
    EXPECT_EQ(bare.GetNumActiveParticels(), 0) << "no sprites: no update";
    // A null bitmap must be accepted without drawing.
    bare.Draw(nullptr);
    EXPECT_EQ(canvas.Lit(), 0);
}

TEST(ParticleDraw, SpriteTurnsWithSpinOrAlongItsVelocity) {
    // A white 8 x 2 sprite drawn at (32, 32): wide when unturned, tall when turned a quarter.
    struct TCase {
        const char* effect;
        int steps;
        bool tall;
        const char* why;
    };
    const TCase cases[] = {
        {"ParticleSpinStart = 0\nParticleSpinEnd = 0\n", 10, false, "no spin"},
        // 297.3 degrees per second for 10 steps of 1984/65536 s: 90 degrees.
        {"ParticleSpinStart = 297.3\nParticleSpinEnd = 297.3\n", 10, true, "a quarter turn of spin"},
        // The sprite's length follows the velocity whatever the spin.
        {"DirectionalParticles = 1\nDirection = 0\nSpread = 0\nParticleSpeedMin = 0.01\n"
         "ParticleSpeedMax = 0.01\nParticleSpinStart = 297.3\nParticleSpinEnd = 297.3\n",
         10, true, "moving along x"},
        {"DirectionalParticles = 1\nDirection = 90\nSpread = 0\nParticleSpeedMin = 0.01\n"
         "ParticleSpeedMax = 0.01\nParticleSpinStart = 297.3\nParticleSpinEnd = 297.3\n",
         10, false, "moving along y"},
    };
    for (const TCase& c : cases) {
        TParticleWorld world;
        // EmissionSpeed 0 stops automatic births, so the explicit EmitNewParticles(1) gives the
        // only particle. Its 10 s life outlasts the 10 steps, which take about 0.3 s.
        auto system = MakeSystem(world, std::string("ParticleSpeedMin = 0\nParticleSpeedMax = 0\nRandomPos = 0\n"
                                                    "EmissionSpeed = 0\nColorEnd_A = 255\nParticleLifeMin = 10\n"
                                                    "ParticleLifeMax = 10\n") +
                                            c.effect);
        ASSERT_NE(system, nullptr) << c.why;
        // The 8 x 2 strip replaces the square one from MakeSystem. The test deletes the set it
        // unhooks, since the system no longer points to it after the swap.
        CSpriteSet* wide = MakeSpriteSet(&world.game, 1, 8, 2);
        CSpriteSet* square = system->m_Info.m_pSpriteSet;
        system->m_Info.m_pSpriteSet = wide;
        delete square;
        FillParticleTableSequence();
        system->StartAt(I(32), I(32));
        // Emitted after StartAt, since a stopped system emits nothing.
        system->EmitNewParticles(1);
        for (int step = 0; step < c.steps; ++step) system->RunProcess();
        ASSERT_EQ(system->GetNumActiveParticels(), 1) << c.why;

        TCanvas canvas(&world.game);
        system->Draw(&canvas.bitmap);
        // Both axes of the lit area are measured; starting empty (64 and -1) lets the per-pixel
        // min and max build the box.
        int minX = 64, maxX = -1, minY = 64, maxY = -1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (canvas.At(x, y) == 0) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        ASSERT_GE(maxX, 0) << c.why << ": drawn";
        const int width = maxX - minX + 1;
        const int height = maxY - minY + 1;
        // Tall means the 8-pixel side lies along y. The two moving cases carry the same quarter
        // spin yet expect different results, so only the velocity can decide them.
        EXPECT_EQ(height > width, c.tall) << c.why << ": " << width << " x " << height;
        // A long side of at least 7 and a short side of at most 4 for the 8 x 2 sprite leave room
        // for rounding and edge spread after turning.
        EXPECT_GE(std::max(width, height), 7) << c.why;
        EXPECT_LE(std::min(width, height), 4) << c.why;
    }
}

TEST(ParticleDraw, AdditiveAddsOntoTheBackgroundMultiplyCoversIt) {
    // An opaque white sprite tinted (200, 0, 0) over grey (96, 96, 96): added, the red channel
    // saturates and the grey stays in green and blue; multiplied and blended normally, the
    // sprite's tinted colour replaces the grey.
    struct TCase {
        int additive;
        int red;
        int green;
        int blue;
        const char* why;
    };
    const TCase cases[] = {
        {1, 255, 96, 96, "additive"},
        {0, 200, 0, 0, "multiply"},
    };
    // Additive: 96 + 200 = 296 saturates to 255, giving red 255 >> 3 = 31, green 96 >> 2 = 24 and
    // blue 96 >> 3 = 12. Multiply: red 200 >> 3 = 25, with green and blue 0.
    for (const TCase& c : cases) {
        TParticleWorld world;
        auto system = OneParticle(world,
                                  "ColorStart_R = 200\nColorEnd_R = 200\nColorStart_G = 0\n"
                                  "ColorEnd_G = 0\nColorStart_B = 0\nColorEnd_B = 0\nAdditiveBlend = " +
                                      std::to_string(c.additive) + "\n");
        ASSERT_NE(system, nullptr) << c.why;
        TCanvas canvas(&world.game);
        // The grey is laid down after the canvas's black clear and before drawing, so the blend
        // has something to add to or cover.
        canvas.bitmap.ClearBitmap(96, 96, 96);
        system->Draw(&canvas.bitmap);
        const std::uint16_t centre = canvas.At(32, 32);
        // RGB565 keeps 5 or 6 bits of each channel: compare at that precision, one step apart.
        EXPECT_NEAR(Red5(centre), c.red >> 3, 1) << c.why;
        EXPECT_NEAR(Green6(centre), c.green >> 2, 1) << c.why;
        EXPECT_NEAR(Blue5(centre), c.blue >> 3, 1) << c.why;
        // Two corners far from the particle must still match, so the blend touched only the
        // sprite's area.
        EXPECT_EQ(canvas.At(5, 5), canvas.At(60, 60)) << c.why << ": the rest stays grey";
    }
}

TEST(ParticleDraw, FastDrawChangesNothing) {
    // The same effect with and without FastDraw, from the same random draws: the same particles
    // and the same picture.
    TParticleWorld world;
    const std::string effect =
        "ParticleSpinStart = 40\nParticleSpinEnd = 200\nParticleSizeEnd = 2\n"
        "ColorEnd_G = 30\nEmissionSpeed = 200\n";
    // Index 0 holds the run without FastDraw, index 1 the run with it.
    std::vector<std::uint16_t> pictures[2];
    std::vector<CQuorvanParticle2> particles[2];
    for (int fast = 0; fast < 2; ++fast) {
        // The same world serves both runs; only the FastDraw line differs.
        auto system = MakeSystem(world, effect + "FastDraw = " + std::to_string(fast) + "\n");
        ASSERT_NE(system, nullptr);
        // Confirms the reader stored the flag, so the comparison really covers both drawing paths.
        ASSERT_EQ(system->m_Info.m_FastDraw, fast);
        // Refilled before each run so both see the same random draws.
        FillParticleTableSequence();
        system->StartAt(I(32), I(32));
        for (int step = 0; step < 12; ++step) system->RunProcess();
        TCanvas canvas(&world.game);
        system->Draw(&canvas.bitmap);
        const auto* bits = reinterpret_cast<const std::uint16_t*>(canvas.bitmap.GetBits());
        pictures[fast].assign(bits, bits + 64 * 64);
        // Copies only the active part of the particle array.
        particles[fast].assign(system->GetParticles(), system->GetParticles() + system->GetNumActiveParticels());
    }
    ASSERT_FALSE(particles[0].empty());
    ASSERT_EQ(particles[0].size(), particles[1].size());
    for (std::size_t k = 0; k < particles[0].size(); ++k) {
        // Position, size and alpha are compared particle by particle, so a change in the
        // simulation shows up apart from any change in the picture.
        EXPECT_EQ(particles[0][k].x, particles[1][k].x) << k;
        EXPECT_EQ(particles[0][k].y, particles[1][k].y) << k;
        EXPECT_EQ(particles[0][k].size, particles[1][k].size) << k;
        EXPECT_EQ(particles[0][k].alpha, particles[1][k].alpha) << k;
    }
    // The picture must hold something, or the equality of two empty canvases would prove nothing.
    EXPECT_GT(std::count_if(pictures[0].begin(), pictures[0].end(), [](std::uint16_t p) { return p != 0; }), 0);
    EXPECT_TRUE(pictures[0] == pictures[1]);
}
