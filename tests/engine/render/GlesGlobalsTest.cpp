// The GL state cache, the blend modes and the quad batcher: draw-call counts through the counting
// wrapper, GL state read back from the context, and rendered pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/GlesGlobals.h"
#include "render/TextureData.h"
#include "testsupport/GlesTestContext.h"

namespace {

// Fixture for the GL tests: each test draws into one 64 x 64 headless context, and the test is
// skipped where no such context can be made.
class GlesGlobalsTest : public ::testing::Test {
protected:
    // The skip comes before BeginScene, so the scene is never begun on a context that is not
    // valid.
    void SetUp() override {
        if (!ctx.IsValid()) GTEST_SKIP() << "no headless EGL context";
        ctx.BeginScene();
    }
    // Resets the state cache after each test, so the next test's cached GL state begins from the
    // reset rather than from what this test selected.
    void TearDown() override { GLES_ResetStateCache(); }

    // An untextured quad of w x h pixels at (x, y) with one colour.
    static void Quad(int x, int y, int w, int h, GLubyte r = 255, GLubyte g = 255, GLubyte b = 255, GLubyte a = 255) {
        // Corner coordinates are fixed point with 256 units a pixel, going top-left, top-right,
        // bottom-right, bottom-left; for example x = 10 gives 2560.
        const GLfixed xy[8] = {x << 8, y << 8, (x + w) << 8, y << 8, (x + w) << 8, (y + h) << 8, x << 8, (y + h) << 8};
        // 0x10000 is 1.0 in 16.16 fixed point, so the texture coordinates span the whole texture.
        const GLfixed uv[8] = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000};
        const GLubyte c[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
        GLES_RenderQUAD(xy, uv, c);
    }

    CGlesTestContext ctx{64, 64};
};

TEST_F(GlesGlobalsTest, SameStateQuadsGoOutInOneDrawCall) {
    Renderer_SetBlendMode(Renderer_BlendMode_Normal, nullptr);
    // The counter is made after the first blend selection, so only the quads, the repeated
    // selection and the flushes are counted.
    CGlesCallCounter calls;
    Quad(0, 0, 8, 8);
    Quad(10, 0, 8, 8);
    Renderer_SetBlendMode(Renderer_BlendMode_Normal, nullptr);  // same state again: no break
    Quad(20, 0, 8, 8);
    EXPECT_EQ(calls.drawElements(), 0) << "nothing may be drawn before the flush";
    GLES_FlushBuffer();
    EXPECT_EQ(calls.drawElements(), 1);
    // Three quads of 6 indices each make 18 indices, all in the single draw call.
    EXPECT_EQ(calls.drawElementsIndexTotal(), 18);
    GLES_FlushBuffer();
    EXPECT_EQ(calls.drawElements(), 1) << "an empty batch draws nothing";
}

TEST_F(GlesGlobalsTest, BlendChangeSplitsTheBatchAndKeepsOrder) {
    Renderer_SetBlendMode(Renderer_BlendMode_Normal, nullptr);
    CGlesCallCounter calls;
    Quad(0, 0, 8, 8);
    Renderer_SetBlendMode(Renderer_BlendMode_Additive, nullptr);
    // Switching to additive must draw the one batched quad under the old normal blending before
    // the new state takes effect.
    EXPECT_EQ(calls.drawElements(), 1) << "the state change draws what was batched first";
    // The first draw holds only the first quad's 6 indices; the second quad goes into the new
    // batch.
    EXPECT_EQ(calls.drawElementsIndexTotal(), 6);
    Quad(10, 0, 8, 8);
    GLES_FlushBuffer();
    EXPECT_EQ(calls.drawElements(), 2);
}

TEST_F(GlesGlobalsTest, BatchFlushesBeforeItOverflows) {
    CGlesCallCounter calls;
    // 166 quads of 6 indices fill 996 indices without any draw, so the limit lies at 996 or above.
    for (int i = 0; i < 166; ++i) Quad(i % 60, 0, 1, 1);
    EXPECT_EQ(g_GLES_NumIndexesUsed, 996);
    EXPECT_EQ(calls.drawElements(), 0);
    // A 167th quad would bring the batch to 1002 indices, so the 166 already batched are drawn
    // first and the new quad begins a fresh batch.
    Quad(0, 1, 1, 1);
    EXPECT_EQ(calls.drawElements(), 1);
    EXPECT_EQ(calls.drawElementsIndexTotal(), 996) << "the 167th quad draws the first 166";
    EXPECT_EQ(g_GLES_NumIndexesUsed, 6);
    EXPECT_EQ(g_GLES_NumVertexUsed, 4);
    // Triangles obey the same limit.
    GLES_FlushBuffer();
    // The counter is reset after the flush, so the quad flush above is not counted against the
    // triangles.
    calls.Reset();
    const GLfixed xyz[9] = {0, 0, 0, 256, 0, 0, 256, 256, 0};
    const GLfixed uv[6] = {};
    // 332 triangles of 3 indices also reach 996, and the 333rd flushes them, leaving only its own
    // 3 indices.
    for (int i = 0; i < 332; ++i) GLES_RenderTRIANGLE_3D(xyz, uv, nullptr);
    EXPECT_EQ(g_GLES_NumIndexesUsed, 996);
    GLES_RenderTRIANGLE_3D(xyz, uv, nullptr);
    EXPECT_EQ(calls.drawElements(), 1);
    EXPECT_EQ(g_GLES_NumIndexesUsed, 3);
}

TEST_F(GlesGlobalsTest, QuadIndicesAndNullColourMeanOpaqueWhite) {
    const GLfixed xy[8] = {0, 0, 256, 0, 256, 256, 0, 256};
    const GLfixed uv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // GLES_RenderQUAD returns the vertex count after adding: 4 after the first quad and 8 after
    // the second.
    EXPECT_EQ(GLES_RenderQUAD(xy, uv, nullptr), 4);
    EXPECT_EQ(GLES_RenderQUAD(xy, uv, nullptr), 8);
    // Each quad adds the triangles (0, 1, 2) and (0, 2, 3), offset by the vertices already
    // batched, so the second quad starts at 4.
    const GLushort expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(g_GLES_Indexes[i], expected[i]) << i;
    // A null colour fills 4 bytes of 255 for each of the 8 vertices, 32 bytes in all.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(g_GLES_Colors[i], 255) << i;
    // Texture coordinates have two per vertex, so index 9 is the v of the second quad's first
    // vertex, copied from uv[1] = 2.
    EXPECT_EQ(g_GLES_TexCoords[4 * 2 + 1], 2);
    // Coordinates are stored three per vertex; vertex 2 keeps x = 256 and gets a z of 0.
    EXPECT_EQ(g_GLES_Coords[2 * 3 + 0], 256);
    EXPECT_EQ(g_GLES_Coords[2 * 3 + 2], 0);
}

TEST_F(GlesGlobalsTest, ReselectingCurrentStateIssuesNoGlCall) {
    QuorvanTextureData tex(nullptr);
    std::vector<std::uint16_t> px(16, 0xFFFF);
    TTextureSource src;
    src.pixels = reinterpret_cast<const std::uint8_t*>(px.data());
    src.width = src.height = 4;
    // The texture must be created before its tile's GL name can be selected below.
    ASSERT_EQ(tex.CreateTextureDataFrom(src, false), 1);
    const GLuint name = tex.Tiles()[0].name;
    GLES_SelectTexture(name, 0);
    Renderer_SetBlendMode(Renderer_BlendMode_Additive, nullptr);
    GLES_SetTextEnvironmentColor(10 << 8, 20 << 8, 30 << 8, 40 << 8);
    Quad(0, 0, 4, 4);
    // Counting starts only after the texture, blend, colour and one batched quad are in place; a
    // flush would show up here as a draw call.
    CGlesCallCounter calls;
    GLES_SelectTexture(name, 0);
    // SRC_ALPHA / ONE with blending on is the state the additive mode selected above, so the cache
    // sees nothing new.
    GLES_BlendMode(1, GL_SRC_ALPHA, GL_ONE);
    GLES_SetTextEnvironmentMode(GL_MODULATE);
    GLES_SetTextEnvironmentColor(10 << 8, 20 << 8, 30 << 8, 40 << 8);
    Renderer_SetBlendMode(7, nullptr);  // outside 0-3: nothing
    Renderer_SetBlendMode(-1, nullptr);
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(g_GLES_NumIndexesUsed, 6) << "the batch must not be drawn";
    // The additive destination factor is still cached after the out-of-range modes, so those modes
    // changed nothing.
    EXPECT_EQ(g_GLES_BlendDestFactor, static_cast<GLenum>(GL_ONE));
    // The cached colour packs one byte per component, with the first argument in the low byte and
    // the fourth in the high byte.
    EXPECT_EQ(g_TextEnvironmentColorARGB, 10u | 20u << 8 | 30u << 16 | 40u << 24);
}

TEST_F(GlesGlobalsTest, RestoreCachingSupportPutsGlBackInStep) {
    // Foreign GL calls behind the cache's back.
    GLES_FlushBuffer();
    // These calls change GL directly and leave the cache's record as it was, so the restore has to
    // set GL state again rather than trust the cache.
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLfixed red[4] = {0x10000, 0, 0, 0x10000};
    glTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, red);
    glEnable(GL_TEXTURE_2D);
    GLfixed dummy[3];
    glVertexPointer(3, GL_FIXED, 0, dummy);
    GLES_RestoreCachingSupport();

    GLint v = 0;
    // The restore sets normal blending whatever the foreign calls left: blending on, with
    // SRC_ALPHA / ONE_MINUS_SRC_ALPHA.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_MODULATE);
    GLfloat colour[4] = {1, 1, 1, 1};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    // The colour is pre-filled with ones, so only a value the restore set to zero lets each check
    // pass.
    for (float c : colour) EXPECT_EQ(c, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(g_Current_texName, 0u);
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    // The vertex pointer is aimed back at the batcher's own arrays, replacing the foreign dummy
    // pointer.
    EXPECT_EQ(pointer, static_cast<void*>(g_GLES_Coords));
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, static_cast<void*>(g_GLES_Colors));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    // The restore also raises the colour-buffer-changed flag.
    EXPECT_EQ(g_GLES_ColorBufferUsageChanged, 1);
}

TEST_F(GlesGlobalsTest, CounterClockwiseQuadIsCulled) {
    // Opaque blending with texture 0 draws the quads plain white, so a red channel of 255 marks a
    // drawn pixel.
    Renderer_SetBlendMode(Renderer_BlendMode_Opaque, nullptr);
    GLES_SelectTexture(0, 0);
    // Corners top-left, bottom-left, bottom-right, top-right: counter-clockwise on the screen.
    const GLfixed ccw[8] = {0, 0, 0, 16 << 8, 16 << 8, 16 << 8, 16 << 8, 0};
    const GLfixed uv[8] = {};
    GLES_RenderQUAD(ccw, uv, nullptr);
    // The helper's corner order (top-left, top-right, bottom-right, bottom-left) is clockwise on
    // the screen, so this quad is the one that gets drawn.
    Quad(32, 0, 16, 16);
    GLES_FlushBuffer();
    EXPECT_EQ(ctx.Pixel(8, 8)[0], 0) << "counter-clockwise quad must be culled";
    EXPECT_EQ(ctx.Pixel(40, 8)[0], 255) << "clockwise quad is drawn";
}

TEST_F(GlesGlobalsTest, ViewportIsSetByTheFirstProjectionOnly) {
    // The reset clears any projection the fixture's scene set, so the first ApplyProjection2D here
    // counts as the first projection.
    GLES_ResetStateCache();
    CGlesCallCounter calls;
    TGlesProjection p;
    p.storedWidth = p.logicalWidth = 64;
    p.storedHeight = p.logicalHeight = 64;
    GLES_ApplyProjection2D(p);
    GLES_ApplyProjection2D(p);
    // A physical viewport of width 10 on the later 3D projection still issues no second
    // glViewport; the viewport stays 64 x 64.
    p.physicalViewport = true;
    p.physicalWidth = 10;
    GLES_ApplyProjection3D(p);
    EXPECT_EQ(calls.viewport(), 1);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 64);
    EXPECT_EQ(vp[3], 64);
}

// The projection matrices against the same transforms built directly with GL: only a landscape
// game on a turned screen gets the quarter turns. Rotation angle 0 eases to 0.5 (sin 0 = 0, so
// (0 + 256) / 512), a half of the 180-degree turn.
TEST_F(GlesGlobalsTest, ProjectionsTurnOnlyALandscapeGameOnATurnedScreen) {
    struct Case {
        int logicalW, logicalH;
        bool turnedScreen;
        bool quarterTurns;
    };
    // A 64 x 32 game on a turned screen gets the quarter turns; the same game on an unturned
    // screen, or a 32 x 64 game on a turned screen, gets none.
    const Case cases[] = {{64, 32, true, true}, {64, 32, false, false}, {32, 64, true, false}};
    // t is the frustum's half-height at the near plane of 1, and it is scaled by the aspect ratio
    // for the half-width.
    const float t = std::tan(0.26179916666666664f);
    for (const Case& c : cases) {
        TGlesProjection p;
        p.storedWidth = p.storedHeight = 64;
        p.logicalWidth = c.logicalW;
        p.logicalHeight = c.logicalH;
        p.turnedScreen = c.turnedScreen;
        const float W = static_cast<float>(c.logicalW), H = static_cast<float>(c.logicalH);
        GLfloat got[16] = {}, want[16] = {};

        GLES_ApplyProjection2D(p);
        glMatrixMode(GL_PROJECTION);
        glGetFloatv(GL_PROJECTION_MATRIX, got);
        glLoadIdentity();
        if (c.quarterTurns) glRotatef(-90.0f, 0, 0, 1);
        // The fixed-point projection spans W << 8 in 16.16 units: W / 256 as a float.
        glOrthof(0, W / 256, H / 256, 0, 0, 1);
        // The second quarter turn is taken about the centre of the W x H area: the area is moved
        // to the origin, turned, and moved back.
        if (c.quarterTurns) {
            glTranslatef(W / 512, H / 512, 0);
            glRotatef(90.0f, 0, 0, 1);
            glTranslatef(-W / 512, -H / 512, 0);
        }
        glGetFloatv(GL_PROJECTION_MATRIX, want);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-4) << "2D, " << c.logicalW << " wide, element " << i;

        GLES_ApplyProjection3D(p);
        glMatrixMode(GL_PROJECTION);
        glGetFloatv(GL_PROJECTION_MATRIX, got);
        glLoadIdentity();
        if (c.quarterTurns) glRotatef(-90.0f, 0, 0, 1);
        // For 64 x 32, a = 2, so the frustum is twice as wide as it is high before any turn.
        const float a = W / H;
        glFrustumf(-t * a, t * a, -t, t, 1, 1000);
        if (c.quarterTurns) glRotatef(-90.0f, 0, 0, 1);
        glGetFloatv(GL_PROJECTION_MATRIX, want);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3) << "3D, " << c.logicalW << " wide, element " << i;
    }
}

// One textured 8 x 8 quad per blend mode over a dark blue background; expected colours from the
// blend equations of the fixed-function pipeline.
struct TBlendCase {
    // A Renderer_BlendMode value.
    int mode;
    GLubyte r, g, b, a;  // the blit's colour and alpha
    int er, eg, eb;      // expected over the left (opaque texel) half
    const char* why;
};

TEST_F(GlesGlobalsTest, EachBlendModeMatchesItsEquation) {
    // White texture, alpha 255 in the left half and 0 in the right half.
    std::vector<std::uint16_t> px(64, 0xFFFF);
    std::vector<std::uint8_t> alpha(64, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) alpha[y * 8 + x] = 255;
    TTextureSource src;
    src.pixels = reinterpret_cast<const std::uint8_t*>(px.data());
    src.alpha = alpha.data();
    src.width = src.height = 8;
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(src, false), 1);
    // A background blue of 200 shows whether each mode keeps, scales or replaces what was there.
    const int bgB = 200;
    const TBlendCase cases[] = {
        {Renderer_BlendMode_Normal, 255, 0, 0, 128, 128, 0, bgB * 127 / 255, "src alpha / one minus src alpha"},
        {Renderer_BlendMode_Additive, 200, 100, 0, 128, 100, 50, bgB, "src alpha / one adds"},
        {Renderer_BlendMode_TexEnvBlend, 0, 255, 0, 255, 0, 255, 0, "alpha shape filled with the colour"},
        {Renderer_BlendMode_Opaque, 10, 20, 30, 60, 10, 20, 30, "blending off ignores alpha"},
    };
    for (const TBlendCase& c : cases) {
        ctx.BeginScene(0, 0, bgB);
        Renderer_SetBlendMode(c.mode, nullptr);
        tex.Blt(nullptr, 0, 0, 8, 8, 0, 0, c.r, c.g, c.b, c.a);
        GLES_FlushBuffer();
        // Pixel (1, 3) lies in the left half (x < 4), where the texture's alpha is 255, and pixel
        // (6, 3) lies in the right half, where it is 0.
        const auto p = ctx.Pixel(1, 3);
        EXPECT_NEAR(p[0], c.er, 2) << c.why;
        EXPECT_NEAR(p[1], c.eg, 2) << c.why;
        EXPECT_NEAR(p[2], c.eb, 2) << c.why;
        const auto right = ctx.Pixel(6, 3);
        if (c.mode == Renderer_BlendMode_Opaque) {
            EXPECT_NEAR(right[0], c.r, 2) << "opaque ignores the texture's alpha too";
        } else if (c.mode == Renderer_BlendMode_Additive) {
            EXPECT_NEAR(right[2], bgB, 2) << c.why;
            EXPECT_NEAR(right[0], 0, 2) << "transparent texels add nothing";
        } else {
            EXPECT_NEAR(right[2], bgB, 2) << "transparent texels keep the background: " << c.why;
            EXPECT_NEAR(right[1], 0, 2) << c.why;
        }
    }
}

// A drawing limit under a projection of 25 x 30 pixels over the 64 x 64 context: 2.56 and 2.13
// window pixels a pixel, so the rectangles' edges fall inside window pixels.
class GlesDrawingLimitTest : public GlesGlobalsTest {
protected:
    static constexpr int kW = 25, kH = 30;
    void SetUp() override {
        GlesGlobalsTest::SetUp();
        // A skipped base SetUp has no context, so the projection and clear must not run.
        if (IsSkipped()) return;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        TGlesProjection p;
        p.storedWidth = p.storedHeight = 64;
        p.logicalWidth = kW;
        p.logicalHeight = kH;
        GLES_ApplyProjection2D(p);
        Renderer_SetBlendMode(Renderer_BlendMode_Opaque, nullptr);
        GLES_SelectTexture(0, 0);
    }
    struct TBox {
        int x0, y0, x1, y1;  // window pixels, y up from the bottom; x1, y1 excluded
    };
    // The window pixels a rectangle of the projection's pixels touches, clamped to the window.
    static TBox Touched(int left, int top, int right, int bottom) {
        // The clamp keeps a box edge within the 64-pixel window, so a rectangle past an edge
        // yields the window's edge and one outside yields an empty box.
        const auto clamp = [](double v) { return static_cast<int>(std::min(64.0, std::max(0.0, v))); };
        // Window y counts up from the bottom, so the rectangle's bottom edge gives y0; for (3,
        // 4)-(20, 27) the box is x 7 to 52 and y 6 to 56, because 3 x 2.56 = 7.68 and 26 x 64 / 30
        // is about 55.47.
        return TBox{clamp(std::floor(left * 64.0 / kW)), clamp(std::floor((kH - bottom) * 64.0 / kH)),
                    clamp(std::ceil(right * 64.0 / kW)), clamp(std::ceil((kH - top) * 64.0 / kH))};
    }
    void Clear() {
        // The flush must come before the clear, so the batched quads are drawn and then wiped
        // rather than drawn over the cleared frame.
        GLES_FlushBuffer();
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(GlesDrawingLimitTest, TheScissorBoxHoldsEveryWindowPixelTheRectangleTouches) {
    struct TCase {
        int left, top, right, bottom;
        const char* why;
    };
    const TCase cases[] = {
        {3, 4, 20, 27, "edges inside window pixels"},
        {0, 0, kW, kH, "the whole projection"},
        {-5, -6, 40, 41, "past every edge: the window"},
        {10, 10, 10, 20, "no width"},
        {30, 4, 40, 10, "right of the window: nothing"},
        {3, 31, 20, 40, "below the window: nothing"},
        // clang-format off
        {20, 27, 10, 4, "right before left, bottom above top: nothing"},
        {3, 4, 9, 27, "a right edge 1/25 of a window pixel past one"},
        // clang-format on
    };
    for (const TCase& c : cases) {
        const TBox want = Touched(c.left, c.top, c.right, c.bottom);
        {
            CGlesDrawingLimit limit(true, c.left, c.top, c.right, c.bottom);
            EXPECT_TRUE(limit.IsActive()) << c.why;
            EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << c.why;
            GLint box[4] = {};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            EXPECT_EQ(box[0], want.x0) << c.why;
            EXPECT_EQ(box[1], want.y0) << c.why;
            EXPECT_EQ(box[2], std::max(0, want.x1 - want.x0)) << c.why;
            EXPECT_EQ(box[3], std::max(0, want.y1 - want.y0)) << c.why;
        }
        // The scissor test is switched off when the limit leaves scope.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << c.why << ": the limit ends with its scope";
    }
}

// Inside the limit the pixels are the ones drawn without it; outside nothing is drawn, even of
// the quads batched before the limit began or still batched when it ends.
TEST_F(GlesDrawingLimitTest, InsideItEveryPixelIsDrawnAsWithoutItAndOutsideNone) {
    struct TRectCase {
        int left, top, right, bottom;
    };
    for (const TRectCase& r : {TRectCase{3, 4, 20, 27}, TRectCase{1, 2, 24, 29}, TRectCase{7, 0, 8, 1}}) {
        const std::string why = "rectangle (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
                                std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
        Clear();
        Quad(r.left, r.top, r.right - r.left, r.bottom - r.top);
        GLES_FlushBuffer();
        // The frame drawn without any limit is the reference that the limited frame must match
        // exactly.
        const std::vector<std::uint8_t> unlimited = ctx.ReadFrame();
        Clear();
        {
            CGlesDrawingLimit limit(true, r.left, r.top, r.right, r.bottom);
            Quad(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        GLES_FlushBuffer();
        EXPECT_EQ(ctx.ReadFrame(), unlimited) << why << ": the rectangle's own quad";

        Clear();
        // Blue covers the whole projection, so outside the box the frame must stay pure blue,
        // which shows the limit did not reach back into this quad.
        Quad(0, 0, kW, kH, 0, 0, 255);  // batched before the limit: drawn whole
        {
            CGlesDrawingLimit limit(true, r.left, r.top, r.right, r.bottom);
            Quad(0, 0, kW, kH, 255, 0, 0);
        }
        Quad(0, 0, 1, 1, 0, 255, 0);  // after it: not limited
        GLES_FlushBuffer();
        const TBox box = Touched(r.left, r.top, r.right, r.bottom);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int windowY = 63 - y;  // Pixel counts rows from the top
                // Inside the box, red drawn under the limit must replace the blue; outside it,
                // blue must remain with no red.
                const bool inside = x >= box.x0 && x < box.x1 && windowY >= box.y0 && windowY < box.y1;
                // The 1 x 1 green quad spans 2.56 x 2.13 window pixels, so the top-left 3 x 3
                // pixels are left out of the red and blue checks.
                if (x < 3 && y < 3) continue;  // the green quad after the limit: 2.56 x 2.13 window pixels
                const auto p = ctx.Pixel(x, y);
                ASSERT_EQ(p[0], inside ? 255 : 0) << why << " at (" << x << ", " << y << ")";
                ASSERT_EQ(p[2], inside ? 0 : 255) << why << " at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(ctx.Pixel(0, 0)[1], 255) << why << ": what comes after the limit is drawn everywhere";
    }
}

TEST_F(GlesDrawingLimitTest, UnderATurnedOrA3DProjectionItLimitsNothing) {
    TGlesProjection plain;
    plain.storedWidth = plain.storedHeight = plain.logicalWidth = plain.logicalHeight = 64;
    TGlesProjection turned = plain;
    turned.logicalWidth = 30;
    turned.logicalHeight = 20;
    turned.turnedScreen = true;
    struct TStep {
        bool threeD;
        const TGlesProjection& projection;
        bool limits;
        const char* why;
    };
    TGlesProjection noWidth = plain, noHeight = plain, single = plain;
    noWidth.logicalWidth = 0;
    noHeight.logicalHeight = 0;
    single.logicalWidth = single.logicalHeight = 1;
    // Zero width or height, a 3D projection and a landscape game on a turned screen each leave the
    // limit inactive; a 1 x 1 or plain 2D projection makes it active again.
    const TStep steps[] = {
        {false, noWidth, false, "a projection of no width"},
        {false, noHeight, false, "a projection of no height"},
        {false, single, true, "a projection of one pixel"},
        {false, plain, true, "the plain 2D projection"},
        {true, plain, false, "the 3D projection after it"},
        {false, plain, true, "the plain 2D projection again"},
        {false, turned, false, "a landscape game on a turned screen"},
    };
    for (const TStep& step : steps) {
        if (step.threeD)
            GLES_ApplyProjection3D(step.projection);
        else
            GLES_ApplyProjection2D(step.projection);
        // The limit stays in scope only for its iteration, so each step checks a fresh limit under
        // the projection just applied.
        CGlesDrawingLimit limit(true, 3, 4, 20, 17);
        EXPECT_EQ(limit.IsActive(), step.limits) << step.why;
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, step.limits) << step.why;
    }
    // Nor does a limit for a game that does not draw through GL.
    GLES_ApplyProjection2D(plain);
    {
        // false here means not drawing through GL, and then the limit stays inactive even under a
        // plain 2D projection.
        CGlesDrawingLimit limit(false, 3, 4, 20, 17);
        EXPECT_FALSE(limit.IsActive()) << "not drawing through GL";
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    // Nor does a limit before any projection.
    GLES_ResetStateCache();
    {
        CGlesDrawingLimit limit(true, 3, 4, 20, 17);
        EXPECT_FALSE(limit.IsActive()) << "no projection yet";
    }
    // A limit that limits nothing leaves the batch and a scissor test set by someone else alone.
    GLES_ApplyProjection2D(turned);
    Quad(0, 0, 8, 8);
    // The scissor enabled here must survive the inactive limit's scope, and the batched quad must
    // not be flushed.
    glEnable(GL_SCISSOR_TEST);
    CGlesCallCounter calls;
    { CGlesDrawingLimit limit(true, 3, 4, 20, 17); }
    EXPECT_EQ(calls.drawElements(), 0) << "nothing flushed";
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);
    // The scissor is switched off before the flush, so the leftover quad is drawn without a
    // scissor.
    GLES_FlushBuffer();
}

TEST(GlesScurveTest, EndsAndMiddle) {
    // sin with 0.017453292 per degree stays just inside -1 and 1, so the truncated x 255 is 254
    // (worked out in Python with the same constants).
    EXPECT_FLOAT_EQ(internal_scurve(0.0f), 2.0f / 512.0f);
    // At the end the value is +254: (254 + 256) / 512 = 510 / 512.
    EXPECT_FLOAT_EQ(internal_scurve(1.0f), 510.0f / 512.0f);
    // The midpoint gives sin 0 = 0, so (0 + 256) / 512 = 0.5.
    EXPECT_FLOAT_EQ(internal_scurve(0.5f), 0.5f);
}

}  // namespace
