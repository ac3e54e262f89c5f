// Texture tiling, upload, blits across tiles, textured triangles and PVR parsing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "render/GlesGlobals.h"
#include "render/TextureData.h"
#include "testsupport/FakeRenderHost.h"
#include "testsupport/GlesTestContext.h"

namespace {

// Packs 8-bit channels into RGB565 by dropping the low bits of each, so Rgb565(255, 0, 0) is 31 <<
// 11 = 0xF800. Nothing masks the inputs, so a channel above 255 spills into the next field;
// callers keep their arguments in 0..255.
std::uint16_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// One expected tile layout for a w x h image. The scales are 16.16 fixed point, and lastW and
// lastH are the texture size of the final entry of Tiles().
struct TTileCase {
    int w, h;
    int across, down, tileW, tileH;
    int lastW, lastH;  // texture size of the bottom-right tile
    int xScale, yScale;
    const char* why;
};

// Worked scales from the cases: 100 / 128 * 65536 = 51200 and 30 / 32 * 65536 = 61440; 1100 / 1024
// * 65536 = 70400; 1500 / 1024 * 65536 = 96000. The 2000 x 1500 corner gets 2000 - 1024 = 976
// columns (1024 wide) and 1500 - 1024 = 476 rows (512 tall).
TEST(TextureTilingTest, GridSizesAndScales) {
    // Scales by hand: round(w / tileW * 65536).
    const TTileCase cases[] = {
        {100, 30, 1, 1, 128, 32, 128, 32, 51200, 61440, "one tile rounded up to powers of two"},
        {1100, 10, 2, 1, 1024, 64, 128, 64, 70400, 10240,
         "aspect limit doubles the short side; right tile best(76, 64)"},
        {4, 4, 1, 1, 8, 8, 8, 8, 32768, 32768, "minimum size 8"},
        {2000, 1500, 2, 2, 1024, 1024, 1024, 512, 128000, 96000, "corner sized by right width and bottom height"},
        {64, 64, 1, 1, 64, 64, 64, 64, 65536, 65536, "exact power of two: scale exactly 1.0"},
    };
    for (const TTileCase& c : cases) {
        // Built with no host. CreateTextureTiles only lays out the grid and uploads nothing, which
        // is why the first tile's GL name is still expected to be 0 at the end of the loop.
        QuorvanTextureData tex(nullptr);
        tex.CreateTextureTiles(c.w, c.h);
        EXPECT_EQ(tex.TilesAcross(), c.across) << c.why;
        EXPECT_EQ(tex.TilesDown(), c.down) << c.why;
        EXPECT_EQ(tex.TileWidth(), c.tileW) << c.why;
        EXPECT_EQ(tex.TileHeight(), c.tileH) << c.why;
        // Index TileCount() - 1 is the last tile; in the 2 x 2 case that is the corner tile, which
        // is sized by both the right column's width and the bottom row's height.
        const TTextureTile& last = tex.Tiles()[tex.TileCount() - 1];
        EXPECT_EQ(last.texWidth, c.lastW) << c.why;
        EXPECT_EQ(last.texHeight, c.lastH) << c.why;
        EXPECT_EQ(tex.XScale(), c.xScale) << c.why;
        EXPECT_EQ(tex.YScale(), c.yScale) << c.why;
        EXPECT_EQ(tex.Tiles()[0].name, 0u);
    }
}

// Fixture with a 128 x 32 frame that is cleared to black. Opaque blending lets texels reach the
// frame unchanged. Without a headless EGL context every test of this fixture is skipped.
class TextureRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ctx.IsValid()) GTEST_SKIP() << "no headless EGL context";
        ctx.BeginScene(0, 0, 0);
        Renderer_SetBlendMode(Renderer_BlendMode_Opaque, nullptr);
    }
    // Clears the cached GL state so the next test does not inherit bindings or blend state that
    // point at objects from this context.
    void TearDown() override { GLES_ResetStateCache(); }

    // A w x h RGB565 image whose colour encodes the column (low five bits in red, the next bits in
    // green) and the row (blue), so every source column of a wide image is told apart on readback.
    static std::uint16_t ColumnColour(int x, int y) {
        // Worked example for x = 37, y = 2: red (296 & 0xF8) >> 3 = 5 = x & 31, green 4 >> 2 = 1 =
        // x >> 5, blue 2. Six green bits hold x >> 5 up to 63, so columns up to 2047 all differ.
        return Rgb565((x * 8) & 0xF8, ((x >> 5) * 4) & 0xFC, (y * 8) & 0xF8);
    }
    static void ExpectColumnColour(const std::array<std::uint8_t, 4>& p, int x, int y, const char* why) {
        // GL widens 565 channels by bit replication.
        const std::uint16_t c = ColumnColour(x, y);
        // Bit replication widens 5 bits to 8 as (r << 3) | (r >> 2); r5 = 5 gives 40 | 1 = 41. Six
        // bits widen as (g << 2) | (g >> 4).
        const int r5 = (c >> 11) & 31, g6 = (c >> 5) & 63, b5 = c & 31;
        EXPECT_EQ(p[0], (r5 << 3) | (r5 >> 2)) << why << " column " << x;
        EXPECT_EQ(p[1], (g6 << 2) | (g6 >> 4)) << why << " column " << x;
        EXPECT_EQ(p[2], (b5 << 3) | (b5 >> 2)) << why << " column " << x;
    }
    std::vector<std::uint16_t> ColumnImage(int w, int h) {
        // Widening to size_t before multiplying keeps w * h from overflowing int.
        std::vector<std::uint16_t> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = ColumnColour(x, y);
        return px;
    }
    static TTextureSource Source(const std::vector<std::uint16_t>& px, int w, int h,
                                 const std::uint8_t* alpha = nullptr) {
        TTextureSource s;
        // Only a pointer into px is kept, so px must outlive every upload made from this source.
        s.pixels = reinterpret_cast<const std::uint8_t*>(px.data());
        s.alpha = alpha;
        s.width = w;
        s.height = h;
        return s;
    }

    // Frame reads are RGBA, 4 bytes a pixel, row stride 128, so pixel (x, y) starts at (y * 128 +
    // x) * 4.
    CGlesTestContext ctx{128, 32};
};

TEST_F(TextureRenderTest, ReuploadAtSameSizeKeepsTextureNames) {
    auto px = ColumnImage(100, 30);
    QuorvanTextureData tex(nullptr);
    // CreateTextureDataFrom returns 1 on success. A 565 image without alpha gives format kind 1
    // and 565 texels.
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 100, 30), false), 1);
    const GLuint first = tex.Tiles()[0].name;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(tex.TexelType(), GL_UNSIGNED_SHORT_5_6_5);
    EXPECT_EQ(tex.FormatKind(), 1);
    // A second upload of the same size and format must reuse the existing GL texture rather than
    // making a new name.
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 100, 30), false), 1);
    EXPECT_EQ(tex.Tiles()[0].name, first);
    std::vector<std::uint8_t> alpha(3000, 255);
    // Adding an alpha plane of 100 * 30 = 3000 bytes changes the format to kind 2 with 4444
    // texels, which forces the texture to be rebuilt.
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 100, 30, alpha.data()), false), 1);
    EXPECT_EQ(tex.FormatKind(), 2) << "a new format kind rebuilds";
    EXPECT_EQ(tex.TexelType(), GL_UNSIGNED_SHORT_4_4_4_4);
}

// 1100 columns need two 1024-wide tiles: 1024 columns in the first and 76 in the second.
TEST_F(TextureRenderTest, WideBitmapIsSplitAtTileBordersAndDrawsSeamlessly) {
    const int W = 1100, H = 4;
    auto px = ColumnImage(W, H);
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, W, H), false), 1);
    ASSERT_EQ(tex.TileCount(), 2);
    CGlesCallCounter calls;
    // Source columns 1000..1099 straddle the border at 1024.
    tex.Blt(nullptr, 0, 0, 100, 4, 1000, 0, 255, 255, 255, 255);
    GLES_FlushBuffer();
    EXPECT_EQ(calls.bindTexture(), 2) << "one quad per tile, each with its own texture";
    // Two quads at 6 indices each make 12 indices.
    EXPECT_EQ(calls.drawElementsIndexTotal(), 12);
    const auto frame = ctx.ReadFrame();
    for (int x = 0; x < 100; ++x) {
        // Frame row 2 is compared against source row 2, and column x against source column 1000 +
        // x, so a seam or an offset at the border shows up as a wrong column.
        const std::uint8_t* p = &frame[(2 * 128 + x) * 4];
        ExpectColumnColour({p[0], p[1], p[2], p[3]}, 1000 + x, 2, "tile split");
    }
}

TEST_F(TextureRenderTest, NegativeSourceXMovesTheDestination) {
    auto px = ColumnImage(16, 4);
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 16, 4), false), 1);
    // Source x = -3: the three columns left of the image are clipped. Drawing moves to 10 + 3 = 13
    // and the width shrinks to 8 - 3 = 5, covering frame columns 13..17.
    tex.Blt(nullptr, 10, 0, 8, 4, -3, 0, 255, 255, 255, 255);
    GLES_FlushBuffer();
    // The frame was cleared to black, so a 0 red byte means the blit left that pixel untouched.
    EXPECT_EQ(ctx.Pixel(12, 1)[0], 0) << "columns left of x - sx stay untouched";
    ExpectColumnColour(ctx.Pixel(13, 1), 0, 1, "source column 0 at x - sx");
    ExpectColumnColour(ctx.Pixel(17, 1), 4, 1, "then on");
    EXPECT_EQ(ctx.Pixel(18, 1)[0], 0) << "width cut by the clipped part";
}

TEST_F(TextureRenderTest, BlitOutsideTheImageDrawsNothing) {
    auto px = ColumnImage(16, 4);
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 16, 4), false), 1);
    CGlesCallCounter calls;
    // Source x 16 starts exactly at the right edge of a 16-wide image. The second call's source
    // rows -4..-1 end before row 0. Both are empty after clipping, so neither may queue a draw.
    tex.Blt(nullptr, 0, 0, 8, 4, 16, 0, 255, 255, 255, 255);
    tex.Blt(nullptr, 0, 0, 8, 4, 0, -4, 255, 255, 255, 255);
    GLES_FlushBuffer();
    EXPECT_EQ(calls.drawElements(), 0);
}

TEST_F(TextureRenderTest, TrianglesAcrossTilesMatchThePlainBlit) {
    const int W = 1100, H = 4;
    auto px = ColumnImage(W, H);
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, W, H), false), 1);
    // Two triangles covering destination (0, 0)-(100, 4) from source (1000, 0)-(1100, 4), 16.16.
    auto V = [](int x, int y, int u, int v) {
        return QuorvanVertex{.x = x << 16, .y = y << 16, .u = u << 16, .v = v << 16};
    };
    const QuorvanVertex tris[6] = {V(0, 0, 1000, 0), V(100, 0, 1100, 0), V(100, 4, 1100, 4),
                                   V(0, 0, 1000, 0), V(100, 4, 1100, 4), V(0, 4, 1000, 4)};
    // The texture coordinates span the tile border at u = 1024, so the triangles must be split per
    // tile. Frame row 1 has to show the same columns that the plain blit test expects.
    tex.BltTriangles_AbsoluteUV_Fast(nullptr, tris, 2, false);
    GLES_FlushBuffer();
    const auto frame = ctx.ReadFrame();
    for (int x = 0; x < 100; ++x) {
        const std::uint8_t* p = &frame[(1 * 128 + x) * 4];
        ExpectColumnColour({p[0], p[1], p[2], p[3]}, 1000 + x, 1, "triangles across the tile border");
    }
}

// With the switch for drivers that draw on the CPU, a 4444 texture goes up as 8888 holding the
// values the driver itself widens 4444 texels to; drawn magnified (filtered between texels) and
// blended, it must give the frame the 4444 upload gives, pixel for pixel.
TEST_F(TextureRenderTest, Widened4444UploadDrawsTheFrameOf4444) {
    constexpr int W = 24, H = 8;
    std::vector<std::uint16_t> px(W * H);
    std::vector<std::uint8_t> alpha(W * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The masks keep each channel argument in 0..255. Colours and alpha vary per texel so
            // that filtering between neighbours and blending both change the result.
            px[y * W + x] = Rgb565((x * 11) & 255, (y * 37 + x * 5) & 255, (255 - x * 9) & 255);
            alpha[y * W + x] = static_cast<std::uint8_t>((x * 23 + y * 41) % 256);
        }
    }
    auto V = [](int x, int y, int u, int v) {
        return QuorvanVertex{.x = x << 16, .y = y << 16, .u = u << 16, .v = v << 16};
    };
    // Destination (3, 1)-(123, 31) from the whole image: five and nearly four times as large.
    const QuorvanVertex tris[6] = {V(3, 1, 0, 0), V(123, 1, W, 0),  V(123, 31, W, H),
                                   V(3, 1, 0, 0), V(123, 31, W, H), V(3, 31, 0, H)};
    std::vector<std::uint8_t> frames[2];
    // Two passes draw the same scene and differ only in the widen switch; each frame is stored by
    // that switch.
    for (bool widen : {false, true}) {
        CFakeRenderHost host;
        host.m_RenderSwitches.m_bWiden4444Uploads = widen;
        QuorvanTextureData tex(&host);
        // Records glTexImage uploads made while it lives. Exactly one upload is expected, and its
        // type tells whether the pixels were sent as 8888 or as 4444.
        CTexImageRecorder uploads;
        ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, W, H, alpha.data()), false), 1);
        ASSERT_EQ(uploads.Uploads().size(), 1u);
        EXPECT_EQ(uploads.Uploads()[0].type, widen ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_4_4_4_4);
        EXPECT_EQ(tex.TexelType(), GL_UNSIGNED_SHORT_4_4_4_4) << "the texels keep the 4444 layout's values";
        // A non-black ground makes the blend with partly transparent texels visible in the frame.
        ctx.BeginScene(40, 90, 160);
        Renderer_SetBlendMode(Renderer_BlendMode_Normal, nullptr);
        tex.BltTriangles_AbsoluteUV_Fast(nullptr, tris, 2, false);
        GLES_FlushBuffer();
        frames[widen ? 1 : 0] = ctx.ReadFrame();
        // Each pass makes a new texture, so the state cache is cleared before the next pass binds
        // anything.
        GLES_ResetStateCache();
    }
    // The picture is there: most of the quad differs from the ground.
    int drawn = 0;
    // Counts pixels of the quad that differ from the ground. More than half of 120 * 30 = 3600
    // must differ, so two empty frames cannot pass the comparison below.
    for (int y = 1; y < 31; ++y) {
        for (int x = 3; x < 123; ++x) {
            const std::uint8_t* p = &frames[0][(y * 128 + x) * 4];
            drawn += p[0] != 40 || p[1] != 90 || p[2] != 160;
        }
    }
    EXPECT_GT(drawn, 120 * 30 / 2);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (std::size_t i = 0; i < frames[0].size(); i += 4) {
        // Only the RGB bytes are compared; the alpha byte of the frame is ignored. The first
        // difference is reported at x = i / 4 % 128, y = i / 4 / 128, and the loop stops there.
        if (std::memcmp(&frames[0][i], &frames[1][i], 3) != 0) {
            ADD_FAILURE() << "pixel (" << i / 4 % 128 << ", " << i / 4 / 128 << ") differs";
            break;
        }
    }
}

TEST_F(TextureRenderTest, OffScreenTrianglesAreCulledOnTheSingleTilePath) {
    auto px = ColumnImage(16, 4);
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(Source(px, 16, 4), false), 1);
    QuorvanVertex tri[3];
    // Every vertex x is at most -1 pixel, so the triangle lies wholly left of the frame.
    tri[0].x = -(10 << 16);
    tri[1].x = -(1 << 16);
    tri[2].x = -(5 << 16);
    tri[2].y = 4 << 16;
    // Without a destination there is no right or bottom edge to cull against, but all-left culls.
    tex.BltTriangles_AbsoluteUV_Fast(nullptr, tri, 1, false);
    // A culled triangle queues no indices, so the global index count stays 0 without a flush.
    EXPECT_EQ(g_GLES_NumIndexesUsed, 0);
}

TEST(FastStackVertexListTest, GrowsPastItsInlineRoomKeepingVertices) {
    FastStackVertexList list;
    // 250 vertices overflow the list's inline room. The capacity must be exactly 400 afterwards,
    // and the values must survive the growth in order.
    for (int i = 0; i < 250; ++i) {
        QuorvanVertex v;
        v.x = i;
        list.Add(v);
    }
    EXPECT_EQ(list.Count(), 250);
    EXPECT_EQ(list.Capacity(), 400);
    for (int i = 0; i < 250; ++i) EXPECT_EQ(list[i].x, i);
}

// ---- PVR -----------------------------------------------------------------------------------

std::vector<std::uint8_t> PvrFile(int w, int h, int format, std::uint32_t dataLength, std::size_t actualData,
                                  std::uint32_t alphaMask = 0, const char* tag = "PVR!") {
    // Builds a 52-byte header followed by actualData payload bytes filled with 0xAB. dataLength is
    // what the header claims, and it may differ from what is actually present.
    std::vector<std::uint8_t> f(52 + actualData, 0xAB);
    // Writes v little-endian, lowest byte first, at byte offset off.
    auto put = [&](int off, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 52);
    put(4, static_cast<std::uint32_t>(h));
    put(8, static_cast<std::uint32_t>(w));
    put(12, 0);
    // The format field holds the given format ORed with 0x8000.
    put(16, static_cast<std::uint32_t>(format) | 0x8000);
    put(20, dataLength);
    put(40, alphaMask);
    std::memcpy(&f[44], tag, 4);
    return f;
}

struct TPvrCase {
    int w, h, format;
    std::uint32_t dataLength;
    std::size_t actual;
    int ok, levels;
    const char* tag;
    const char* why;
};

// Worked chain for the five-level case: 128 + 32 * 4 = 256 bytes, which matches the 256 present.
// In the 127 case the claim is one byte more than the file holds. In the 100 case the first
// 128-byte level crosses the claimed length.
TEST(PvrParseTest, HeaderLevelsAndBounds) {
    // Level sizes by hand: 4 bpp 16x16: 4x4 blocks = 128 bytes; 8x8: 2x2 = 32; 4x4 and below: 2x2
    // minimum = 32 each. 2 bpp 16x16: 2 x 4 blocks -> max(2,2) x 4 = 64.
    const TPvrCase cases[] = {
        {16, 16, 13, 128, 128, 1, 1, "PVR!", "one 4 bpp level"},
        {16, 16, 25, 128 + 32 + 32 + 32 + 32, 256, 1, 5, "PVR!", "full mip chain down to 1 x 1"},
        {16, 16, 12, 64, 64, 1, 1, "PVR!", "2 bpp level"},
        {16, 16, 13, 128, 127, 0, 0, "PVR!", "data length beyond the file"},
        {16, 16, 13, 100, 128, 0, 0, "PVR!", "a level crossing the data length"},
        {16, 16, 13, 0xFFFFFFF0u, 128, 0, 0, "PVR!", "huge data length"},
        {16, 16, 14, 128, 128, 0, 0, "PVR!", "not a PVRTC format"},
        {16, 16, 13, 128, 128, 0, 0, "PVR?", "wrong tag"},
        {16, 16, 13, 0, 0, 0, 0, "PVR!", "no levels"},
    };
    for (const TPvrCase& c : cases) {
        const auto file = PvrFile(c.w, c.h, c.format, c.dataLength, c.actual, 0, c.tag);
        TexLevelData levels[kMaxPvrLevels];
        // Outputs are preset to values a successful parse must overwrite: count to -1 and alpha to
        // true, while every mask here is 0.
        int count = -1;
        bool alpha = true;
        EXPECT_EQ(QuorvanTextureData::ProcessPVRData(file, levels, &count, &alpha), c.ok) << c.why;
        if (!c.ok) continue;
        EXPECT_EQ(count, c.levels) << c.why;
        EXPECT_FALSE(alpha);
        // Level 0 must point into the caller's buffer just past the 52-byte header, so the levels
        // are only valid while the file bytes live.
        EXPECT_EQ(levels[0].data, file.data() + 52);
    }
    // An empty span fails, and null output pointers are accepted.
    EXPECT_EQ(QuorvanTextureData::ProcessPVRData(std::span<const std::uint8_t>(), nullptr, nullptr, nullptr), 0);
    // One whole 4 bpp level each: 2048 x 2048 is the most a picture may have, 4096 x 4096 is refused
    // by its size and named, though every byte of its level is there.
    const auto atBound = PvrFile(2048, 2048, 13, 2048 * 2048 / 2, 2048 * 2048 / 2);
    EXPECT_EQ(QuorvanTextureData::ProcessPVRData(atBound, nullptr, nullptr, nullptr, "tile_0001.pvr"), 1);
    const auto past = PvrFile(4096, 4096, 13, 4096 * 4096 / 2, 4096 * 4096 / 2);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(QuorvanTextureData::ProcessPVRData(past, nullptr, nullptr, nullptr, "tile_0001.pvr"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "image: tile_0001.pvr: PVR of 4096x4096 is too large: a picture may have at most 4194304 pixels, 8192 "
              "a side\n");
    // One 8 x 8 level is 32 bytes. The nonzero alpha mask must set the alpha flag.
    const auto withAlpha = PvrFile(8, 8, 13, 32, 32, 0xFF000000u);
    bool alpha = false;
    int count = 0;
    ASSERT_EQ(QuorvanTextureData::ProcessPVRData(withAlpha, nullptr, &count, &alpha), 1);
    EXPECT_TRUE(alpha);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

TEST(PvrParseTest, DescriptorValues) {
    TPvrDescriptor d;
    // Descriptor lines are key = value with optional spaces around '=', and a trailing // comment
    // is ignored (FullHeight=60).
    const std::string good =
        "BorderSize = 0\nFullWidth = 100\nFullHeight=60 // comment\nNumTilesX = 2\nNumTilesY = 1\n"
        "SubTextureSize = 64\nBPP = 4\n";
    ASSERT_EQ(QuorvanTextureData::ParsePvrDescriptor(Bytes(good), &d), 1) << "BorderSize 0 is accepted";
    EXPECT_EQ(d.fullWidth, 100);
    EXPECT_EQ(d.fullHeight, 60);
    EXPECT_EQ(d.numTilesX, 2);
    EXPECT_EQ(d.subTextureSize, 64);
    std::string badBpp = good;
    // Replaces the 7 characters "BPP = 4".
    badBpp.replace(badBpp.find("BPP = 4"), 7, "BPP = 0");
    EXPECT_EQ(QuorvanTextureData::ParsePvrDescriptor(Bytes(badBpp), &d), 0) << "BPP 0 fails";
    std::string missing = good;
    // Erases the 14 characters "NumTilesY = 1\n", so that key is absent.
    missing.erase(missing.find("NumTilesY"), 14);
    EXPECT_EQ(QuorvanTextureData::ParsePvrDescriptor(Bytes(missing), &d), 0) << "a missing key counts as 0";
}

TEST(PvrTextureTest, BuildsEveryTileAndLevelUpToTheUpload) {
    CGlesTestContext ctx(8, 8);
    if (!ctx.IsValid()) GTEST_SKIP() << "no headless EGL context";
    GLES_ResetStateCache();
    const std::string desc =
        "BorderSize = 2\nFullWidth = 120\nFullHeight = 60\nNumTilesX = 2\nNumTilesY = 1\nSubTextureSize = 64\nBPP = "
        "4\n";
    std::map<std::string, std::vector<std::uint8_t>> files;
    // 64 x 64 at 4 bpp: 16 x 16 blocks x 8 = 2048 bytes, then 512, 128, 32, 32, 32, 32.
    const std::uint32_t chain = 2048 + 512 + 128 + 32 * 4;
    files["Images\\sky_0001.pvr"] = PvrFile(64, 64, 25, chain, chain, 0xFF);
    files["Images\\sky_0002.pvr"] = PvrFile(64, 64, 25, 2048, 2048, 0xFF);
    // Returns a copy of the named file, or an empty vector for a name not in the map, which is how
    // a missing tile is signalled.
    auto loader = [&](const char* name) {
        auto it = files.find(name);
        return it == files.end() ? std::vector<std::uint8_t>() : it->second;
    };
    {
        CGlesCallCounter calls;
        QuorvanTextureData tex(nullptr);
        ASSERT_EQ(tex.PVR_CreateTextureFrom(Bytes(desc), "Images\\sky.txt", false, loader), 1);
        EXPECT_EQ(calls.compressedTexImage(), 7 + 1);
        EXPECT_TRUE(tex.IsPvr());
        EXPECT_TRUE(tex.HasPvrAlpha());
        // FullWidth 120 over 2 tiles gives 60 columns a tile. 60 of each 64-texel tile are used,
        // with a 2-texel border; XScale 131072 is 2.0 in 16.16.
        EXPECT_EQ(tex.Width(), 120);
        EXPECT_EQ(tex.TileWidth(), 60);
        EXPECT_FLOAT_EQ(tex.PvrScale(), 60.0f / 64.0f);
        EXPECT_FLOAT_EQ(tex.PvrBorder(), 2.0f / 64.0f);
        EXPECT_EQ(tex.XScale(), 131072);
        EXPECT_NE(tex.Tiles()[1].name, 0u);
    }
    {
        // Only the second tile's tag is wrong, and that alone must fail the whole texture.
        files["Images\\sky_0002.pvr"] = PvrFile(64, 64, 25, 2048, 2048, 0xFF, "XVR!");
        QuorvanTextureData tex(nullptr);
        EXPECT_EQ(tex.PVR_CreateTextureFrom(Bytes(desc), "Images\\sky.txt", false, loader), 0)
            << "one bad tile fails the whole texture";
    }
    {
        files.erase("Images\\sky_0002.pvr");
        QuorvanTextureData tex(nullptr);
        EXPECT_EQ(tex.PVR_CreateTextureFrom(Bytes(desc), "Images\\sky.txt", false, loader), 0) << "missing tile";
    }
}

}  // namespace

namespace {

TEST_F(TextureRenderTest, TrueColourPixelsGoUpAsRgba8888) {
    // 24-bit planes (red, green, blue bytes) have no 16-bit layout: they always upload as 8888.
    std::vector<std::uint8_t> rgb;
    // Sixteen 3-byte RGB pixels make a 4 x 4 image, all (201, 17, 99).
    for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {201, 17, 99});
    TTextureSource src;
    src.pixels = rgb.data();
    src.width = src.height = 4;
    src.bytesPerPixel = 3;
    QuorvanTextureData tex(nullptr);
    ASSERT_EQ(tex.CreateTextureDataFrom(src, false), 1);
    EXPECT_EQ(tex.TexelType(), GL_UNSIGNED_BYTE);
    tex.Blt(nullptr, 0, 0, 4, 4, 0, 0, 255, 255, 255, 255);
    GLES_FlushBuffer();
    // 8888 keeps all eight bits of each channel, so the readback under opaque blending must equal
    // the source bytes exactly.
    const auto p = ctx.Pixel(1, 1);
    EXPECT_EQ(p[0], 201);
    EXPECT_EQ(p[1], 17);
    EXPECT_EQ(p[2], 99);
}

}  // namespace
