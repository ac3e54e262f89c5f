// Sprite sets on the OpenGL ES renderer: atlas views for sub-sets and forced atlases, and the
// RAM copies released after upload.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/WinDibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/MediaTestGame.h"

using namespace mediatest;

namespace {

class SpriteSetGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL / GLES1 here";
        screen = game.MakeGlScreen(64, 32);
    }
    CHeadlessGl gl{64, 32};
    CMediaTestGame game;
    CSpriteSetManager& manager = *game.m_Manager;
    CWinDibBitmapOGLES* screen = nullptr;
};

}  // namespace

// The 16 x 8 atlas is red in its left 8 columns and blue in its right 8. Its data file gives a
// count and then, per item, a name, x, y, width and height: item0 is the red 8 x 8 square at (0,
// 0), and item1 is a 6 x 5 blue cell at (8, 2).
TEST_F(SpriteSetGlTest, SubSetFramesAreViewsOfTheAtlasItems) {
    TImage atlas = MakeImage(16, 8, {255, 0, 0, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) atlas.Set(x, y, {0, 0, 255, 255});
    game.SetPak({{"Images\\atlas.png", EncodePng(atlas)},
                 {"Images\\atlas.txt", ToBytes("2\nitem0\n0\n0\n8\n8\nitem1\n8\n2\n6\n5\n")}});
    // "item%d, start, count" picks the atlas items for a sub-set. "shifted" asks for item1 and
    // item2, but there is no item2. "colours" asks for item0 and item1.
    const std::string text =
        "set = atlas\nfile = atlas.png\natlas_data = atlas.txt\nend\n"
        "set = shifted\natlas_texture = atlas\natlas_indexes = item%d, 1, 2\nend\n"
        "set = colours\natlas_texture = atlas\natlas_indexes = item%d, 0, 2\nend\n";
    // Only the parse is checked here; the three sets load later, when they are referenced.
    ASSERT_EQ(AddSpriteSetsFromBytes(&manager, &game, {text.data(), text.size()}, "t.txt"), 1);
    // A sub-set whose items cannot all be found fails its reference with 0.
    EXPECT_EQ(manager.AddSpriteSetRef("shifted"), 0) << "item2 is not in the atlas";
    // A sub-set references its atlas while loading, so a failed load must give that reference
    // back, or the atlas would stay held with no user.
    EXPECT_EQ(manager.GetSpriteSetNamed("atlas")->GetRefCount(), 0) << "its reference was given back";
    CSpriteSet* colours = manager.GetSpriteSetNamed("colours");
    ASSERT_EQ(colours->AddReference(), 1);
    ASSERT_EQ(colours->GetNumFrames(), 2);
    EXPECT_EQ(colours->GetFrame(1)->m_Width, 6);
    EXPECT_EQ(colours->GetFrame(1)->m_Height, 5);

    screen->FillRectangle(0, 0, 64, 32, 0, 0, 0);
    // Frame 0 covers x 2..9 and y 2..9, so (5, 5) lies inside its red square.
    colours->GetFrame(0)->Draw(screen, 2, 2, 0, 0, 0, 0);
    // Frame 1 covers x 20..25 and y 2..6. (22, 4) samples its blue, and (26, 4) is the first
    // column past its 6-pixel width, still the black fill.
    colours->GetFrame(1)->Draw(screen, 20, 2, 0, 0, 0, 0);
    const TImage frame = gl.Read();
    EXPECT_EQ(frame.At(5, 5)[0], 255);
    EXPECT_EQ(frame.At(5, 5)[2], 0);
    EXPECT_EQ(frame.At(22, 4)[2], 255) << "the blue item";
    EXPECT_EQ(frame.At(26, 4)[2], 0) << "6 wide";
}

// Both sets load the same 4 x 4 image and differ only in the sixth argument of AddSpriteSetMulti.
// The test shows that `true` drops the RAM copy after upload and `false` keeps it.
TEST_F(SpriteSetGlTest, RemoveRgbaReleasesTheRamCopiesOfGlFrames) {
    // The set's own switch is under test: the engine-wide release is off.
    game.m_RenderSwitches.m_bReleasePixelsAfterUpload = false;
    game.SetPak({{"Images\\a.png", EncodePng(MakeImage(4, 4, {9, 9, 9, 255}))}});
    ASSERT_EQ(manager.AddSpriteSetMulti("kept", "a.png", "", 1, 1, false, false), 1);
    ASSERT_EQ(manager.AddSpriteSetMulti("released", "a.png", "", 1, 1, true, false), 1);
    ASSERT_EQ(manager.AddSpriteSetRef("kept"), 1);
    ASSERT_EQ(manager.AddSpriteSetRef("released"), 1);
    // The frames are cast to CWinDibBitmap because ArePixelsValid is reached through that type; a
    // null cast fails the asserts below.
    auto* kept = dynamic_cast<CWinDibBitmap*>(manager.GetSpriteSetNamed("kept")->GetFrame(0));
    auto* released = dynamic_cast<CWinDibBitmap*>(manager.GetSpriteSetNamed("released")->GetFrame(0));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(released, nullptr);
    EXPECT_TRUE(kept->ArePixelsValid());
    EXPECT_FALSE(released->ArePixelsValid());
}

// With a frames and b frames a row, rows = ceil(a / b), frame width = 16 / b and frame height = 24
// / rows. For example, {5, 2} gives 3 rows and 8 x 8 frames. {9, 2} gives 5 rows, and 24 / 5 does
// not divide evenly.
TEST_F(SpriteSetGlTest, ForcedAtlasCutsTheStripByRoundedUpRows) {
    // A 16 x 24 strip. Frames are views of its one texture, W / b wide and H / rows high with
    // the rows rounded up; a layout that does not cut the strip into whole cells, or leaves a
    // frame no pixels, fails the reference.
    game.SetPak({{"Images\\strip.png", EncodePng(MakeImage(16, 24, {0, 200, 0, 255}))}});
    struct TCase {
        int a, b;
        int frameW, frameH;  // 0: the reference fails
        const char* why;
    } const cases[] = {
        {5, 2, 8, 8, "five frames two a row: three rows, the last one half full"},
        {4, 2, 8, 12, "four frames two a row: two full rows"},
        {4, 4, 4, 24, "one row of four"},
        {3, 3, 0, 0, "one row of three: 16 pixels do not cut into thirds"},
        {9, 2, 0, 0, "nine frames two a row: five rows, which 24 pixels do not cut into"},
        {2, 2147483647, 0, 0, "a row length beyond the strip's width"},
        {30, 1, 0, 0, "more rows than the strip has pixels"},
    };
    for (const TCase& c : cases) {
        // The set is deleted at the end of each pass, so the name "strip" can be added again for
        // the next case.
        ASSERT_EQ(manager.AddSpriteSetSingle("strip", "strip.png", "", c.a, c.b, false, false), 1);
        CSpriteSet* set = manager.GetLastSpriteSet();
        // The forced-atlas flag is set between adding the set and referencing it, because the
        // cutting happens during AddReference.
        set->m_force_atlas = 1;
        if (c.frameW == 0) {
            // A rejected layout must leave nothing behind: no loaded state, no reference and no
            // atlas source texture.
            EXPECT_EQ(set->AddReference(), 0) << c.why;
            EXPECT_FALSE(set->IsLoaded()) << c.why;
            EXPECT_EQ(set->GetRefCount(), 0) << c.why;
            EXPECT_EQ(set->m_pForcedAtlasSource, nullptr) << c.why;
        } else {
            ASSERT_EQ(set->AddReference(), 1) << c.why;
            ASSERT_NE(set->m_pForcedAtlasSource, nullptr) << c.why;
            // In every passing case, each of the a frames gets the same cell size, even when the
            // last row is only partly used.
            ASSERT_EQ(set->GetNumFrames(), c.a) << c.why;
            for (int i = 0; i < c.a; ++i) {
                EXPECT_EQ(set->GetFrame(i)->m_Width, c.frameW) << c.why << ", frame " << i;
                EXPECT_EQ(set->GetFrame(i)->m_Height, c.frameH) << c.why << ", frame " << i;
            }
        }
        manager.DeleteSpriteSet(set);
    }
}

namespace {

// Five colours, one per frame of a strip.
constexpr std::array<std::array<std::uint8_t, 4>, 5> kFrameColours = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}}};

// A strip of five cells in a row, each cell w x h of one colour.
TImage FiveColourStrip(int w, int h) {
    // The black fill is fully overwritten, since the five w-wide cells cover all 5w x h pixels.
    TImage strip = MakeImage(5 * w, h, {0, 0, 0, 255});
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) strip.Set(i * w + x, y, kFrameColours[static_cast<std::size_t>(i)]);
    return strip;
}

}  // namespace

// FiveColourStrip(16, 16) is stored as 80 x 16 and stands for a 40 x 8 strip in layout units. Each
// 8 x 8 frame must therefore take a 16 x 16 block of stored texels, not an 8 x 8 one.
TEST_F(SpriteSetGlTest, ForcedAtlasOfADoubleResolutionStripCutsItsStoredTexels) {
    // Only the 2x twin exists: 80 x 16 stored, a 40 x 8 strip in the layout, five 8 x 8 frames.
    game.SetPak({{"Images_2x\\strip.png", EncodePng(FiveColourStrip(16, 16))}});
    ASSERT_EQ(manager.AddSpriteSetSingle("strip", "strip.png", "", 5, 5, false, false), 1);
    CSpriteSet* set = manager.GetLastSpriteSet();
    set->m_force_atlas = 1;
    ASSERT_EQ(set->AddReference(), 1);
    ASSERT_NE(set->m_pForcedAtlasSource, nullptr) << "cut as views of one texture";
    ASSERT_EQ(set->GetNumFrames(), 5);
    screen->FillRectangle(0, 0, 64, 32, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(set->GetFrame(i)->m_Width, 8) << "frame " << i;
        EXPECT_EQ(set->GetFrame(i)->m_Height, 8) << "frame " << i;
        // Frames are drawn 12 pixels apart, so frame i spans x i*12 .. i*12+7 and is followed by a
        // 4-pixel black gap.
        set->GetFrame(i)->Draw(screen, i * 12, 4, 0, 0, 0, 0);
    }
    const TImage frame = gl.Read();
    for (int i = 0; i < 5; ++i) {
        const auto& c = kFrameColours[static_cast<std::size_t>(i)];
        // The tolerance is 0: a cut at layout scale rather than stored scale would shift colours
        // into the wrong frame. Offset +6 at y 10 checks the far corner, +9 checks the gap.
        EXPECT_TRUE(Near(frame.At(i * 12 + 1, 5), c[0], c[1], c[2], 0)) << "frame " << i << ": its own cell";
        EXPECT_TRUE(Near(frame.At(i * 12 + 6, 10), c[0], c[1], c[2], 0)) << "frame " << i << ": all 8 x 8 of it";
        EXPECT_TRUE(Near(frame.At(i * 12 + 9, 5), 0, 0, 0, 0)) << "frame " << i << ": nothing past its width";
    }
}

namespace {

// A grey JPEG of w x h whose left half is white and right half black: an alpha image.
Bytes LeftHalfAlphaJpeg(int w, int h) {
    // Three bytes per pixel, row by row, so the buffer ends up w * h * 3 long.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For w = 8, columns 0..3 get 255 (opaque in the alpha image) and columns 4..7 get 0.
            const std::uint8_t v = x < w / 2 ? 255 : 0;
            rgb.insert(rgb.end(), {v, v, v});
        }
    return MakeJpeg(w, h, rgb, 1);
}

}  // namespace

// In both cases the frames are 8 x 8 white images, drawn over a blue fill, whose alpha image keeps
// columns 0..3. If the alpha were not applied to the texture after the pixels are released, both
// halves would come out white.
TEST_F(SpriteSetGlTest, SeparateAlphaImagesReachTheTexturesOfFramesWhosePixelsAreReleased) {
    // Opaque white frames with an alpha image that keeps only their left half, drawn over blue.
    struct TCase {
        const char* why;
        std::vector<std::pair<std::string, Bytes>> pak;
        const char* description;
    };
    const TCase cases[] = {
        {"one alpha image common to a strip",
         {{"Images\\strip.png", EncodePng(MakeImage(16, 8, {255, 255, 255, 255}), false)},
          {"Images\\strip_a.jpg", LeftHalfAlphaJpeg(8, 8)}},
         "set = s, common_alpha\nfile = strip.png, 2\nafile = strip_a.jpg\nend\n"},
        {"a Multi set with an alpha image per frame",
         {{"Images\\m1.png", EncodePng(MakeImage(8, 8, {255, 255, 255, 255}), false)},
          {"Images\\m2.png", EncodePng(MakeImage(8, 8, {255, 255, 255, 255}), false)},
          {"Images\\ma1.jpg", LeftHalfAlphaJpeg(8, 8)},
          {"Images\\ma2.jpg", LeftHalfAlphaJpeg(8, 8)}},
         "set = s, multi\nfile = m%d.png, 2, 1\nafile = ma%d.jpg, 2, 1\nend\n"},
    };
    for (const TCase& c : cases) {
        // Each case installs its own pak before parsing its description.
        game.SetPak(c.pak);
        const std::string text = c.description;
        ASSERT_EQ(AddSpriteSetsFromBytes(&manager, &game, {text.data(), text.size()}, "t.txt"), 1) << c.why;
        CSpriteSet* set = manager.GetLastSpriteSet();
        ASSERT_EQ(set->AddReference(), 1) << c.why;
        ASSERT_EQ(set->GetNumFrames(), 2) << c.why;
        // The blue background is what the transparent half must show through.
        screen->FillRectangle(0, 0, 64, 32, 0, 0, 255);
        for (int i = 0; i < 2; ++i) {
            auto* frame = dynamic_cast<CWinDibBitmap*>(set->GetFrame(i));
            ASSERT_NE(frame, nullptr) << c.why;
            EXPECT_FALSE(frame->ArePixelsValid()) << c.why << ": the game's configuration releases them";
            frame->Draw(screen, 4 + i * 12, 4, 0, 0, 0, 0);
        }
        const TImage drawn = gl.Read();
        for (int i = 0; i < 2; ++i) {
            const int x = 4 + i * 12;
            // The tolerance of 8 allows for JPEG rounding in the alpha plane. Offset +1 lands in
            // the opaque left half, and +6 in the cleared right half.
            EXPECT_TRUE(Near(drawn.At(x + 1, 8), 255, 255, 255, 8)) << c.why << ", frame " << i << ": opaque half";
            EXPECT_TRUE(Near(drawn.At(x + 6, 8), 0, 0, 255, 8)) << c.why << ", frame " << i << ": transparent half";
        }
        // Deleting the set frees the name "s" for the next case.
        manager.DeleteSpriteSet(set);
    }
}

namespace {

// This fixture keeps no screen pointer. Its game records, in m_Force8888Seen, each value the
// engine reads from the program-wide full-depth switch.
class SpriteSetTexelDepthGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL / GLES1 here";
        game.MakeGlScreen(64, 32);
    }
    CHeadlessGl gl{64, 32};
    CSwitchWatchingGame game;
    CSpriteSetManager& manager = *game.m_Manager;
};

}  // namespace

// In every case below, forcing full depth, or the program-wide switch, gives RGBA with unsigned
// bytes; the other 16-bit layouts are the ones the set chooses itself.
TEST_F(SpriteSetTexelDepthGlTest, ASetsWishForFullDepthReachesItsUploadsWithoutTheProgramWideSwitch) {
    // Opaque 2x images, so the 16-bit layout of a set that does not force full depth is 565; a
    // common alpha plane makes it 4444. Every upload of the load must go up in the layout given,
    // and the program-wide switch must read as the test set it whenever the engine looks.
    const Bytes opaque16 = EncodePng(MakeImage(16, 16, {40, 80, 120, 255}), false);
    const Bytes opaqueStrip = EncodePng(MakeImage(32, 16, {40, 80, 120, 255}), false);
    const std::vector<std::pair<std::string, Bytes>> pak = {
        {"Images_2x\\strip.png", opaqueStrip},
        {"Images_2x\\m1.png", opaque16},
        {"Images_2x\\m2.png", opaque16},
        {"Images_2x\\strip_a.jpg", LeftHalfAlphaJpeg(16, 16)},
    };
    constexpr GLenum kRgba = GL_RGBA, kRgb = GL_RGB, k8888 = GL_UNSIGNED_BYTE, k565 = GL_UNSIGNED_SHORT_5_6_5,
                     k4444 = GL_UNSIGNED_SHORT_4_4_4_4;
    struct TCase {
        const char* why;
        const char* description;
        bool programWide;  // the host's switch for every upload
        GLenum format, type;
    } const cases[] = {
        {"a sheet cut into frames, forced", "set = s\nfile = strip.png, 2\nforce_8888_texture\nend\n", false, kRgba,
         k8888},
        {"a sheet cut into frames", "set = s\nfile = strip.png, 2\nend\n", false, kRgb, k565},
        {"a Multi set, forced", "set = s, multi\nfile = m%d.png, 2, 1\nforce_8888_texture\nend\n", false, kRgba, k8888},
        {"a Multi set", "set = s, multi\nfile = m%d.png, 2, 1\nend\n", false, kRgb, k565},
        {"a common alpha set, forced",
         "set = s, common_alpha\nfile = strip.png, 2\nafile = strip_a.jpg\nforce_8888_texture\nend\n", false, kRgba,
         k8888},
        {"a common alpha set", "set = s, common_alpha\nfile = strip.png, 2\nafile = strip_a.jpg\nend\n", false, kRgba,
         k4444},
        {"a forced atlas's strip, forced", "set = s\nfile = strip.png, 2\nforce_atlas\nforce_8888_texture\nend\n",
         false, kRgba, k8888},
        {"a forced atlas's strip", "set = s\nfile = strip.png, 2\nforce_atlas\nend\n", false, kRgb, k565},
        {"the program-wide switch alone", "set = s, multi\nfile = m%d.png, 2, 1\nend\n", true, kRgba, k8888},
        {"the switch and the set's wish", "set = s, multi\nfile = m%d.png, 2, 1\nforce_8888_texture\nend\n", true,
         kRgba, k8888},
    };
    game.SetPak(pak);
    // Both switches come from the game's setup: the images load from the 2x folder, and the pixels
    // are released after upload.
    ASSERT_TRUE(game.m_RenderSwitches.m_bDoubleResolution) << "the game's configuration";
    ASSERT_TRUE(game.m_RenderSwitches.m_bReleasePixelsAfterUpload) << "the game's configuration";
    for (const TCase& c : cases) {
        const std::string text = c.description;
        ASSERT_EQ(AddSpriteSetsFromBytes(&manager, &game, {text.data(), text.size()}, "t.txt"), 1) << c.why;
        CSpriteSet* set = manager.GetLastSpriteSet();
        // The program-wide switch is set per case after parsing and before loading, so only the
        // load can observe it.
        game.m_RenderSwitches.m_bForce8888Textures = c.programWide;
        // The record is cleared so that it holds only the reads made by this case's load.
        game.m_Force8888Seen.clear();
        // The recorder is created just before AddReference, so the uploads checked are the ones
        // from this set's load.
        CTexImageRecorder uploads;
        ASSERT_EQ(set->AddReference(), 1) << c.why;
        ASSERT_EQ(set->GetNumFrames(), 2) << c.why;
        // An empty list would let the format loop pass without checking anything.
        ASSERT_FALSE(uploads.Uploads().empty()) << c.why;
        for (const CTexImageRecorder::TUpload& u : uploads.Uploads()) {
            EXPECT_EQ(u.format, c.format) << c.why;
            EXPECT_EQ(u.type, c.type) << c.why;
        }
        // Again, an empty record would make the loop below prove nothing.
        ASSERT_FALSE(game.m_Force8888Seen.empty()) << c.why << ": the uploads read the switch";
        for (const bool seen : game.m_Force8888Seen) {
            // A set that forces full depth must not get it by flipping the shared switch during
            // its load. Every read must see the test's value.
            EXPECT_EQ(seen, c.programWide) << c.why << ": the program-wide switch changed during the load";
        }
        // The switch must also be unchanged after the load, so a set's wish cannot leak into later
        // uploads of other sets.
        EXPECT_EQ(game.m_RenderSwitches.m_bForce8888Textures, c.programWide) << c.why;
        manager.DeleteSpriteSet(set);
    }
}
