// Sprite sets loaded from a test pak: reference counting, the kinds, atlas data and sub-sets.
#include <gtest/gtest.h>

#include <cstring>

#include "core/QuorvanUtils.h"
#include "render/DibBitmap.h"
#include "render/WinDibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/RefusedAllocation.h"

using namespace mediatest;

namespace {

// A w x h picture of one colour, opaque unless alpha is given.
Bytes Png(int w, int h, std::array<std::uint8_t, 4> c, bool withAlpha = true) {
    return EncodePng(MakeImage(w, h, c), withAlpha);
}

// RGB565 of the seen pixel (x, y) of a software bitmap stored as seen.
std::uint16_t PixelAt(IDibBitmap* b, int x, int y) {
    // The cast assumes every loaded frame in these tests is a CWinDibBitmap. Rows advance by
    // GetStoredWidth rather than the visible width, at two bytes per pixel, with the low byte
    // first. For example, with a stored width of 4, pixel (3, 1) starts at byte (1 * 4 + 3) * 2 =
    // 14.
    auto* soft = dynamic_cast<CWinDibBitmap*>(b);
    const unsigned char* p = soft->GetBits() + (static_cast<std::size_t>(y) * soft->GetStoredWidth() + x) * 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each test gets a fresh CMediaTestGame. The manager reference is bound to the game's m_Manager,
// which works only because game is declared, and so initialised, before manager.
class SpriteSetTest : public ::testing::Test {
protected:
    CMediaTestGame game;
    CSpriteSetManager& manager = *game.m_Manager;
};

}  // namespace

// Each name's hash is checked against a fixed value, and also against the general GetHashCode, so
// the two functions must agree on every case. The cases include bytes above 0x7F, where treating
// char as signed changes the result.
TEST(SpriteSetNames, HashIsThe31BitPjwHashOverSignedCharacters) {
    struct TCase {
        const char* name;
        unsigned int expected;  // computed with an independent script
    } const cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 1650},
        {"marble_blue", 48634661},
        {"ui_button_background_long_name", 89301173},
        {"\xe9t\xe9", 268382169},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CalculateSpriteSetNameHashCode(c.name), c.expected) << c.name;
        // Both functions must give the same value, so a change to one hash has to be made in the
        // other as well.
        EXPECT_EQ(CalculateSpriteSetNameHashCode(c.name), GetHashCode(c.name)) << c.name;
    }
    // A null name hashes to 0, the same value the empty name gets in the table.
    EXPECT_EQ(CalculateSpriteSetNameHashCode(nullptr), 0u);
}

// Only the first %d-style conversion takes the index. Every other percent sign, including ones
// before that conversion, is copied as text. For example, "%d_%d" with index 1 gives "1_%d".
TEST(SpriteSetNames, PatternsSubstituteOneIndexAndKeepEveryOtherPercentLiterally) {
    // The 300-character name makes the result longer than 200 bytes, so the output must not be cut
    // at any fixed buffer size.
    const std::string longName(300, 'x');
    struct TCase {
        std::string pattern;
        int index;
        std::string expected;
        const char* why;
    } const cases[] = {
        {"ui\\bird%d.png", 3, "ui\\bird3.png", "plain %d"},
        {"ui\\bird%02d", 7, "ui\\bird07", "zero padded"},
        {"f%3d", 5, "f  5", "space padded"},
        {"%d_%d", 1, "1_%d", "only the first conversion is used"},
        {"100%", 2, "100%", "a trailing percent stays"},
        {"%s%n%d", 4, "%s%n4", "printf conversions that would read or write memory stay text"},
        {"%%d", 9, "%9", "a percent before the conversion stays"},
        {"plain.png", 1, "plain.png", "no conversion"},
        {"a%d", -12, "a-12", "negative index"},
        {longName + "%d", 42, longName + "42", "no 200-byte limit"},
    };
    for (const TCase& c : cases) {
        // The formatted name comes back owned by a CommonString and is read through GetDataConst.
        const CommonString out = FormatSpritePattern(c.pattern.c_str(), c.index);
        EXPECT_STREQ(out.GetDataConst(), c.expected.c_str()) << c.why;
    }
}

// A set that was never given a definition refuses every reference and keeps its count at 0. This
// holds both for a set standing alone and for one held by the manager. A reference by a name the
// manager does not know also returns 0.
TEST_F(SpriteSetTest, UndefinedSetRefusesReferences) {
    CSpriteSet set;
    EXPECT_EQ(set.AddReference(), 0);
    EXPECT_EQ(set.GetRefCount(), 0);
    // AddSpriteSet returns 1 here, and the new set is the manager's first entry, index 0.
    ASSERT_EQ(manager.AddSpriteSet(new CSpriteSet()), 1);
    EXPECT_EQ(manager.GetSpriteSetAt(0)->AddReference(), 0);
    EXPECT_EQ(manager.AddSpriteSetRef("nothing"), 0);
}

// This test walks a set through its whole life: defining it loads nothing, the first reference
// loads it, later references share the loaded frames, the last release unloads it, and a reference
// after that loads it again from the pak.
TEST_F(SpriteSetTest, ReferencesLoadOnceReleaseAtZeroAndReload) {
    game.SetPak({{"Images\\f1.png", Png(4, 2, {255, 0, 0, 255})},
                 {"Images\\f2.png", Png(4, 2, {0, 255, 0, 255})},
                 {"Images\\f3.png", Png(4, 2, {0, 0, 255, 255})}});
    // The arguments give three frames with a first index of 1, so the pattern "f%d.png" names
    // f1.png, f2.png and f3.png. The pak keys show these are looked up under Images\.
    ASSERT_EQ(manager.AddSpriteSetMulti("birds", "f%d.png", "", 3, 1, false, false), 1);
    CSpriteSet* set = manager.GetSpriteSetNamed("birds");
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsLoaded()) << "defining loads nothing";

    ASSERT_EQ(set->AddReference(), 1);
    ASSERT_EQ(set->GetNumFrames(), 3);
    // The pixels checked are the first pixel of frame 0 and the last pixel (3, 1) of the 4 x 2
    // frame 1, so a frame cut from the wrong image or at the wrong offset would fail.
    EXPECT_EQ(PixelAt(set->GetFrame(0), 0, 0), PackRGB565(255, 0, 0));
    EXPECT_EQ(PixelAt(set->GetFrame(1), 3, 1), PackRGB565(0, 255, 0));
    EXPECT_EQ(PixelAt(set->GetFrame(2), 1, 1), PackRGB565(0, 0, 255));
    // The bitmap pointer is kept so the test can later show that a second reference reuses the
    // same frame instead of loading a new one.
    IDibBitmap* first = set->GetFrame(0);

    // With the images gone from the pak a second reference must not need them.
    game.SetPak({});
    // This second reference returns 1 although the pak is now empty, so a set that is already
    // loaded must not read its images again.
    EXPECT_EQ(set->AddReference(), 1);
    EXPECT_EQ(set->GetRefCount(), 2);
    EXPECT_EQ(set->GetFrame(0), first);
    set->ReleaseReference();
    EXPECT_TRUE(set->IsLoaded());
    // Only the release that brings the count to zero unloads the set and clears its frames. The
    // release before it leaves the set loaded.
    set->ReleaseReference();
    EXPECT_FALSE(set->IsLoaded());
    EXPECT_EQ(set->GetNumFrames(), 0);
    EXPECT_EQ(set->GetRefCount(), 0);
    // A load that fails adds no reference, so the count stays at 0 instead of holding a reference
    // to an empty set.
    EXPECT_EQ(set->AddReference(), 0) << "the next reference loads again, and the images are gone";
    EXPECT_EQ(set->GetRefCount(), 0);

    game.SetPak({{"Images\\f1.png", Png(4, 2, {255, 0, 0, 255})},
                 {"Images\\f2.png", Png(4, 2, {0, 255, 0, 255})},
                 {"Images\\f3.png", Png(4, 2, {0, 0, 255, 255})}});
    // Once the images are back, a reference made by name reaches the same set object, which loads
    // its three frames again.
    EXPECT_EQ(manager.AddSpriteSetRef("birds"), 1);
    EXPECT_EQ(set->GetNumFrames(), 3);
}

TEST_F(SpriteSetTest, MultiFailsWholeOnAMissingImageAndOptionalLeavesAHole) {
    // The pak holds m1 and m3 but no m2, so the middle frame of both sets below has no image.
    game.SetPak(
        {{"Images\\m1.png", Png(2, 2, {255, 255, 255, 255})}, {"Images\\m3.png", Png(2, 2, {255, 255, 255, 255})}});
    ASSERT_EQ(manager.AddSpriteSetMulti("strict", "m%d", "", 3, 1, false, false), 1);
    ASSERT_EQ(manager.AddSpriteSetMultiOptional("lenient", "m%d", "", 3, 1, false, false), 1);

    CSpriteSet* strict = manager.GetSpriteSetNamed("strict");
    // For a strict Multi set, one missing image fails the whole load. The reference the load took
    // is returned, so the count goes back to 0.
    EXPECT_EQ(strict->AddReference(), 0);
    EXPECT_FALSE(strict->IsLoaded());
    EXPECT_EQ(strict->GetRefCount(), 0) << "the loader's reference is given back";

    CSpriteSet* lenient = manager.GetSpriteSetNamed("lenient");
    // The optional set still loads all three slots, and leaves a null frame where m2 would be.
    ASSERT_EQ(lenient->AddReference(), 1);
    ASSERT_EQ(lenient->GetNumFrames(), 3);
    EXPECT_NE(lenient->GetFrame(0), nullptr);
    EXPECT_EQ(lenient->GetFrame(1), nullptr);
    EXPECT_NE(lenient->GetFrame(2), nullptr);
}

TEST_F(SpriteSetTest, MultiTakesASeparateAlphaImageByTheSameIndex) {
    // Every alpha value is 0 except pixel (1, 0), which gets 200, so the two alpha bytes checked
    // below must differ.
    TImage alpha = MakeImage(2, 1, {0, 0, 0, 0});
    alpha.Set(1, 0, {0, 0, 0, 200});
    // The colour image is encoded without an alpha channel, so the alpha plane can come only from
    // a0.
    game.SetPak({{"Images\\c0.png", Png(2, 1, {10, 20, 30, 255}, false)}, {"Images\\a0.png", EncodePng(alpha)}});
    // With a first index of 0, the patterns "c%d" and "a%d" name c0 and a0. The alpha image is
    // matched to its frame by that same index.
    ASSERT_EQ(manager.AddSpriteSetMulti("pair", "c%d", "a%d", 1, 0, false, false), 1);
    CSpriteSet* set = manager.GetSpriteSetNamed("pair");
    ASSERT_EQ(set->AddReference(), 1);
    IDibBitmap* frame = set->GetFrame(0);
    // The alpha plane holds one byte per pixel, in the same order as the pixels of the alpha
    // image.
    ASSERT_NE(frame->GetAlphaBits(), nullptr);
    EXPECT_EQ(frame->GetAlphaBits()[0], 0);
    EXPECT_EQ(frame->GetAlphaBits()[1], 200);
}

TEST_F(SpriteSetTest, SingleStripIsCutIntoFramesPerRow) {
    // 3 frames of 2 x 2, two per row: the last row holds one frame.
    TImage strip = MakeImage(4, 4, {0, 0, 0, 255});
    const std::array<std::uint8_t, 4> colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Frame i is painted into the cell at column i % 2 and row i / 2. For example, frame 2 covers
    // x 0 to 1 and y 2 to 3. The cell at (2, 2) to (3, 3) stays black because no frame uses it.
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) strip.Set((i % 2) * 2 + x, (i / 2) * 2 + y, colours[i]);
    game.SetPak({{"Images\\strip.png", EncodePng(strip)}});
    // The arguments give 3 frames with 2 per row. That means ceil(3 / 2) = 2 rows, so each cell is
    // 4 / 2 wide and 4 / 2 high.
    ASSERT_EQ(manager.AddSpriteSetSingle("strip", "strip.png", "", 3, 2, false, false), 1);
    CSpriteSet* set = manager.GetSpriteSetNamed("strip");
    ASSERT_EQ(set->AddReference(), 1);
    ASSERT_EQ(set->GetNumFrames(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(set->GetFrame(i)->m_Width, 2);
        EXPECT_EQ(set->GetFrame(i)->m_Height, 2);
        // Pixel (1, 1) lies inside each cell, so a wrong cell offset would show the colour of a
        // neighbouring frame or the black of the unused cell.
        EXPECT_EQ(PixelAt(set->GetFrame(i), 1, 1), PackRGB565(colours[i][0], colours[i][1], colours[i][2])) << i;
    }
}

// Each case defines a set and takes one reference to it. A count above 4096 must fail the load and
// log the set's name and frame count.
TEST_F(SpriteSetTest, AFrameCountAboveTheMaximumFailsTheSetByNameBeforeAnyFrameIsMade) {
    // A 128 x 128 sheet has a cell of at least one pixel for every count below; the image names
    // of the Multi sets exist for the first frames only.
    game.SetPak({{"Images\\sheet.png", Png(128, 128, {90, 90, 90, 255})},
                 {"Images\\m0.png", Png(1, 1, {90, 90, 90, 255})}});
    struct TCase {
        const char* name;
        int kind;
        int frames;
        // For Single sets this is the number of frames per row. For Multi sets it is the first
        // index.
        int perRowOrFirst;
        bool loads;
        const char* why;
    } const cases[] = {
        {"AtTheLimit", kSpriteSetSingle, 4096, 64, true, "4096 frames, 64 per row: the largest set that loads"},
        {"OneTooMany", kSpriteSetSingle, 4097, 64, false, "one frame more than a set may have"},
        {"Hostile", kSpriteSetSingle, 1000000, 11, false, "a count no sheet of the game has cells for"},
        {"HostileMulti", kSpriteSetMultiOptional, 5000, 0, false, "one image per frame, most of them absent"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.kind == kSpriteSetSingle)
            ASSERT_EQ(manager.AddSpriteSetSingle(c.name, "sheet.png", "", c.frames, c.perRowOrFirst, false, false), 1);
        else
            ASSERT_EQ(manager.AddSpriteSetMultiOptional(c.name, "m%d", "", c.frames, c.perRowOrFirst, false, false), 1);
        CSpriteSet* set = manager.GetSpriteSetNamed(c.name);
        ::testing::internal::CaptureStderr();
        const int referenced = set->AddReference();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(referenced, c.loads ? 1 : 0);
        EXPECT_EQ(set->GetNumFrames(), c.loads ? c.frames : 0);
        EXPECT_EQ(set->GetRefCount(), c.loads ? 1 : 0);
        if (!c.loads) {
            // For example, the refused OneTooMany case must log text containing "sprites: set
            // OneTooMany: 4097 frames".
            const std::string told = std::string("sprites: set ") + c.name + ": " + std::to_string(c.frames) + " frames";
            EXPECT_NE(log.find(told), std::string::npos) << log;
        }
    }
    // AtTheLimit still holds the reference taken in the loop, so its frames can be read here.
    const CSpriteSet* largest = manager.GetSpriteSetNamed("AtTheLimit");
    // 4096 frames at 64 per row gives 64 rows. On the 128 x 128 sheet that makes each cell 128 /
    // 64 = 2 pixels a side, and frame 4095 is the last cell.
    EXPECT_EQ(largest->GetFrame(4095)->m_Width, 2) << "64 cells of 2 x 2 per row of the sheet";
    EXPECT_EQ(largest->GetFrame(4095)->m_Height, 2);
}

TEST_F(SpriteSetTest, CommonAlphaServesEveryFrameAndMustHaveTheFrameSize) {
    // The mask is opaque except pixel (0, 0), so byte 0 of the plane is 0 and byte 3 is 255.
    TImage alpha = MakeImage(2, 2, {0, 0, 0, 255});
    alpha.Set(0, 0, {0, 0, 0, 0});
    // The strip is 6 x 2 without alpha. With 3 frames all in one row, each frame is 2 x 2, the
    // same size as mask.png, while bigmask.png is the size of the whole strip.
    game.SetPak({{"Images\\strip.png", Png(6, 2, {9, 9, 9, 255}, false)},
                 {"Images\\mask.png", EncodePng(alpha)},
                 {"Images\\bigmask.png", EncodePng(MakeImage(6, 2, {0, 0, 0, 128}))}});
    ASSERT_EQ(manager.AddSpriteSetSingleCommonAlpha("shared", "strip.png", "mask.png", 3, 3, false, false), 1);
    CSpriteSet* set = manager.GetSpriteSetNamed("shared");
    ASSERT_EQ(set->AddReference(), 1);
    ASSERT_EQ(set->GetNumFrames(), 3);
    ASSERT_NE(set->m_pCommonAlpha, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Every frame points at the one plane owned by m_pCommonAlpha, rather than at a copy of
        // it. Index 3 is pixel (1, 1) in a plane 2 pixels wide.
        EXPECT_EQ(set->GetFrame(i)->GetAlphaBits(), set->m_pCommonAlpha->GetAlphaBits()) << i;
        EXPECT_EQ(set->GetFrame(i)->GetAlphaBits()[0], 0);
        EXPECT_EQ(set->GetFrame(i)->GetAlphaBits()[3], 255);
    }
    // Releasing the only reference unloads the set, and the shared alpha bitmap goes with it.
    set->ReleaseReference();
    EXPECT_EQ(set->m_pCommonAlpha, nullptr);

    // An alpha image the size of the whole strip would be read past each frame's plane.
    ASSERT_EQ(manager.AddSpriteSetSingleCommonAlpha("wrong", "strip.png", "bigmask.png", 3, 3, false, false), 1);
    CSpriteSet* wrong = manager.GetSpriteSetNamed("wrong");
    // A 6 x 2 mask does not match the 2 x 2 frame size, so the whole load is refused and no
    // reference is kept.
    EXPECT_EQ(wrong->AddReference(), 0);
    EXPECT_FALSE(wrong->IsLoaded());
    EXPECT_EQ(wrong->GetRefCount(), 0);
}

namespace {

// The first line gives the number of items. Each item then takes five lines: name, x, y, width and
// height. The three items here cover the 8 x 4 atlas exactly, with item0 and item1 on the top half
// and other on the bottom half.
const char* const kAtlasData =
    "3\n"
    "item0\n0\n0\n4\n2\n"
    "item1\n4\n0\n4\n2\n"
    "other\n0\n2\n8\n2\n";

}  // namespace

TEST_F(SpriteSetTest, AtlasSubSetTakesFramesFromTheTextureSetAndHoldsItsReference) {
    game.SetPak({{"Images\\atlas.png", Png(8, 4, {1, 2, 3, 255})}, {"Images\\atlas.txt", ToBytes(kAtlasData)}});
    // The pattern has no conversion, so the single frame is atlas.png itself.
    ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
    // GetLastSpriteSet returns the set that was just added, so the atlas data file is attached to
    // "atlas".
    manager.GetLastSpriteSet()->DefineTextureAtlasDataFileName("atlas.txt");
    ASSERT_EQ(manager.AddSpriteSetSingle("icons", "", "", 1, 1, false, false), 1);
    // A first index of 0 and a count of 2 make the sub-set take the items item0 and item1 from the
    // set named "atlas".
    manager.GetLastSpriteSet()->DefineTextureAtlasSubSet("atlas", "item%d", 0, 2);
    ASSERT_EQ(manager.AddSpriteSetSingle("broken", "", "", 1, 1, false, false), 1);
    // A first index of 1 and a count of 2 ask for item1 and item2, and the data has no item2.
    manager.GetLastSpriteSet()->DefineTextureAtlasSubSet("atlas", "item%d", 1, 2);  // item2 is missing

    CSpriteSet* atlas = manager.GetSpriteSetNamed("atlas");
    CSpriteSet* icons = manager.GetSpriteSetNamed("icons");
    // Referencing the sub-set loads the texture set as well, and the sub-set keeps one reference
    // to it.
    ASSERT_EQ(icons->AddReference(), 1);
    EXPECT_EQ(icons->GetNumFrames(), 2);
    EXPECT_EQ(atlas->GetRefCount(), 1) << "the sub-set holds the texture set";
    ASSERT_EQ(atlas->m_AtlasItems.count, 3);
    const CSpriteSetTextureAtlasItem* other = atlas->FindAtlasItem("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_y, 2);
    EXPECT_EQ(other->m_Width, 8);
    // FindAtlasItem returns null both for a name the data lacks and for a null name.
    EXPECT_EQ(atlas->FindAtlasItem("item9"), nullptr);
    EXPECT_EQ(atlas->FindAtlasItem(nullptr), nullptr);

    CSpriteSet* broken = manager.GetSpriteSetNamed("broken");
    // The failed sub-set took a reference to the texture set and gave it back, so the atlas stays
    // loaded with its one reference from icons.
    EXPECT_EQ(broken->AddReference(), 0);
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_EQ(atlas->GetRefCount(), 1) << "the failed sub-set gave its reference back";

    // The sub-set's reference is the only one on the texture set, so releasing the sub-set unloads
    // the texture set too.
    icons->ReleaseReference();
    EXPECT_EQ(atlas->GetRefCount(), 0);
    EXPECT_FALSE(atlas->IsLoaded());

    // Loaded again, the texture set reads its atlas again without piling up items.
    ASSERT_EQ(icons->AddReference(), 1);
    EXPECT_EQ(atlas->m_AtlasItems.count, 3);
}

TEST_F(SpriteSetTest, SubSetsNamingEachOtherAsTextureSetsFailInsteadOfRecursing) {
    // A broken description: "a" takes its frames from "b" and "b" from "a", and "c" from itself
    // by way of "b". Each reference must fail cleanly and leave every set unloaded.
    game.SetPak({{"Images\atlas.png", Png(8, 4, {1, 2, 3, 255})}, {"Images\atlas.txt", ToBytes(kAtlasData)}});
    // The test relies on texture atlas mode being on in the test game.
    ASSERT_TRUE(game.m_SpriteSwitches.m_bTextureAtlasMode);
    // Each pair is a set name and the name of the texture set it takes frames from. Every set also
    // has its own picture and atlas data, so each one is both a texture set and a sub-set.
    const char* ring[][2] = {{"a", "b"}, {"b", "a"}, {"c", "b"}};
    for (const auto& link : ring) {
        ASSERT_EQ(manager.AddSpriteSetMulti(link[0], "atlas.png", "", 1, 1, false, false), 1);
        manager.GetLastSpriteSet()->DefineTextureAtlasDataFileName("atlas.txt");
        manager.GetLastSpriteSet()->DefineTextureAtlasSubSet(link[1], "item%d", 0, 1);
    }
    for (const char* name : {"a", "b", "c"}) {
        // Each reference must fail, and afterwards none of the three sets may hold a reference or
        // be loaded.
        EXPECT_EQ(manager.AddSpriteSetRef(name), 0) << name;
        for (const char* other : {"a", "b", "c"}) {
            EXPECT_EQ(manager.GetSpriteSetNamed(other)->GetRefCount(), 0) << name << " then " << other;
            EXPECT_FALSE(manager.GetSpriteSetNamed(other)->IsLoaded()) << name << " then " << other;
        }
    }
}

TEST_F(SpriteSetTest, AtlasDataOfTheDoubleResolutionTwinIsHalvedOutside2xMode) {
    // With double resolution off, the single-size picture is loaded, and only the Images_2x folder
    // holds atlas data.
    game.m_RenderSwitches.m_bDoubleResolution = false;
    game.SetPak({{"Images\\atlas.png", Png(16, 8, {1, 2, 3, 255})},
                 {"Images_2x\\atlas.txt", ToBytes("1\nstar\n9\n4\n17\n6\n")}});
    ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
    CSpriteSet* atlas = manager.GetLastSpriteSet();
    atlas->DefineTextureAtlasDataFileName("atlas.txt");
    ASSERT_EQ(atlas->AddReference(), 1);
    const CSpriteSetTextureAtlasItem* star = atlas->FindAtlasItem("star");
    ASSERT_NE(star, nullptr);
    // The twin's numbers are halved, rounding down: 9 becomes 4, 4 becomes 2, 17 becomes 8 and 6
    // becomes 3.
    EXPECT_EQ(star->m_x, 4);
    EXPECT_EQ(star->m_y, 2);
    EXPECT_EQ(star->m_Width, 8);
    EXPECT_EQ(star->m_Height, 3);
}

// The picture's own atlas data read in either mode is taken as written: only the twin's numbers,
// read for the single-size picture, count its pixels twice.
TEST_F(SpriteSetTest, AtlasDataOfThePicturesOwnSizeIsTakenAsWritten) {
    // The numbers fit the 16 x 8 picture as written, since 9 + 7 = 16 and 5 + 3 = 8, and they must
    // come back unchanged in both modes.
    for (const bool doubleResolution : {false, true}) {
        game.m_RenderSwitches.m_bDoubleResolution = doubleResolution;
        game.SetPak({{"Images\\atlas.png", Png(16, 8, {1, 2, 3, 255})},
                     {"Images\\atlas.txt", ToBytes("1\nstar\n9\n5\n7\n3\n")}});
        // On the second pass another set named "atlas" is defined. It is reached through
        // GetLastSpriteSet rather than by name.
        ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
        CSpriteSet* atlas = manager.GetLastSpriteSet();
        atlas->DefineTextureAtlasDataFileName("atlas.txt");
        ASSERT_EQ(atlas->AddReference(), 1) << doubleResolution;
        const CSpriteSetTextureAtlasItem* star = atlas->FindAtlasItem("star");
        ASSERT_NE(star, nullptr) << doubleResolution;
        EXPECT_EQ(star->m_x, 9) << doubleResolution;
        EXPECT_EQ(star->m_y, 5) << doubleResolution;
        EXPECT_EQ(star->m_Width, 7) << doubleResolution;
        EXPECT_EQ(star->m_Height, 3) << doubleResolution;
        // The release unloads the set before the next pass defines its own.
        atlas->ReleaseReference();
    }
}

// The frames a definition declares are known before anything loads: a strip's count as written,
// an atlas sub-set's number of items (its own count of 1 is no frame count).
TEST_F(SpriteSetTest, TheDeclaredFramesAreTheDefinitionsBeforeLoading) {
    ASSERT_EQ(manager.AddSpriteSetMulti("strip", "strip.png", "", 6, 3, false, false), 1);
    // The strip image is not in the pak, yet the declared count of 6 is already known from the
    // definition alone.
    EXPECT_EQ(manager.GetLastSpriteSet()->DeclaredFrames(), 6);
    ASSERT_EQ(manager.AddSpriteSetSingle("icons", "", "", 1, 1, false, false), 1);
    // The sub-set's declared count becomes the number of items it asks for, which is 3.
    manager.GetLastSpriteSet()->DefineTextureAtlasSubSet("atlas", "item%d", 0, 3);
    EXPECT_EQ(manager.GetLastSpriteSet()->DeclaredFrames(), 3);
    EXPECT_FALSE(manager.GetLastSpriteSet()->IsLoaded());
}

TEST_F(SpriteSetTest, SetWhoseAtlasDataCannotBeReadIsNotLeftLoaded) {
    // The picture exists but the atlas data file does not, so the load must fail on the atlas
    // alone.
    game.SetPak({{"Images\\atlas.png", Png(8, 4, {1, 2, 3, 255})}});
    ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
    CSpriteSet* atlas = manager.GetLastSpriteSet();
    atlas->DefineTextureAtlasDataFileName("missing.txt");
    EXPECT_EQ(atlas->AddReference(), 0);
    EXPECT_FALSE(atlas->IsLoaded());
    EXPECT_EQ(atlas->GetRefCount(), 0);
}

// The atlas data of a picture of 288 x 144 pixels: its count and every number are read as whole
// numbers inside the picture, each name once and exactly the items counted; anything else is refused
// naming the line, the field and the value, and no item is kept.
TEST(SpriteSetAtlasItems, EveryNumberIsAWholeNumberInsideThePicture) {
    struct TCase {
        const char* text;
        bool halve;
        const char* fault;  // empty: read
        const char* why;
    } const cases[] = {
        {"2\na\n1\n2\n3\n4\nb\n5\n6\n7\n8\n", false, "", "two items, as counted"},
        {"// atlas\n\n1\nname with blanks\n1\n2\n3\n4\n", false, "", "comments and blank lines are skipped"},
        {"1\nedge\n0\n0\n288\n144\n", false, "", "the whole picture"},
        {"0\n", false, "", "an atlas of no item"},
        {"1\nq\n575\n0\n1\n288\n", true, "", "the 2x picture's numbers, twice the 1x picture's pixels"},
        {"2\na\n1\n2\n3\n4\nb\n5\n6\n7\n8\nc\n9\n9\n9\n9\n", false,
         "atlas.txt:12: name = c: more lines than the 2 items the first line counts", "items past the count"},
        {"3\na\n1\n2\n3\n4\nb\n5\n6\n", false,
         "atlas.txt: the file ends inside item 2 of the 3 its first line counts: it is cut short", "cut inside an item"},
        {"3\na\n1\n2\n3\n4\n", false,
         "atlas.txt: the file ends inside item 2 of the 3 its first line counts: it is cut short",
         "cut between items"},
        {"", false, "atlas.txt: no item count on its first line: the file is empty or no atlas", "an empty file"},
        {"-5\na\n1\n2\n3\n4\n", false, "atlas.txt:1: count = -5: -5 is outside 0 to 4096", "a negative count"},
        {"5000\n", false, "atlas.txt:1: count = 5000: 5000 is outside 0 to 4096", "more items than a set may have"},
        {"1\nplate\n-100000\n0\n5\n5\n", false, "atlas.txt:3: x = -100000: -100000 is outside 0 to 287",
         "x far left of the picture"},
        {"1\nplate\n0\n2147483647\n5\n5\n", false, "atlas.txt:4: y = 2147483647: 2147483647 is outside 0 to 143",
         "y past any picture"},
        {"1\nplate\n0\n0\n-5\n5\n", false, "atlas.txt:5: width = -5: -5 is outside 1 to 288", "a negative width"},
        {"1\nplate\n0\n0\n5\n0\n", false, "atlas.txt:6: height = 0: 0 is outside 1 to 144", "no height"},
        {"1\nplate\n280\n0\n20\n5\n", false,
         "atlas.txt:5: width = 20: the item plate runs from 280 to 300, past the 288 pixels of the picture",
         "a rectangle past the right edge"},
        {"1\nplate\n0\n100\n5\n45\n", false,
         "atlas.txt:6: height = 45: the item plate runs from 100 to 145, past the 144 pixels of the picture",
         "a rectangle past the bottom edge"},
        {"1\nplate\nx4\n0\n5\n5\n", false, "atlas.txt:3: x = x4: \"x4\" is not a whole number", "x that is no number"},
        {"1\nq\n576\n0\n1\n1\n", true, "atlas.txt:3: x = 576: 576 is outside 0 to 575",
         "the 2x picture's numbers past it"},
        {"2\na\n0\n0\n1\n1\na\n1\n1\n1\n1\n", false, "atlas.txt:7: name = a: the item a is given twice, on lines 2 and 7",
         "two items of one name"},
        {"0\nplate\n0\n0\n1\n1\n", false, "atlas.txt:2: name = plate: more lines than the 0 items the first line counts",
         "an item after a count of none"},
    };
    for (const TCase& c : cases) {
        CSpriteSet set;
        // The fault text starts as "untouched", so a successful read can be shown to leave it
        // unwritten.
        CommonString fault("untouched");
        const std::span<const char> bytes(c.text, std::strlen(c.text));
        // The file name given here is the one used in the messages. The last two numbers are the
        // picture's width and height.
        const int read = set.ReadTextureAtlasItemsFromBytes(bytes, "atlas.txt", c.halve, 288, 144, &fault);
        if (c.fault[0] == '\0') {
            EXPECT_EQ(read, 1) << c.why << ": " << fault.GetDataConst();
            EXPECT_STREQ(fault.GetDataConst(), "untouched") << c.why;
            continue;
        }
        EXPECT_EQ(read, 0) << c.why;
        EXPECT_STREQ(fault.GetDataConst(), c.fault) << c.why;
        EXPECT_EQ(set.m_AtlasItems.count, 0) << c.why << ": nothing of a refused file is kept";
    }
    CSpriteSet set;
    // This set is read with a picture 576 wide, so x = 575 is the last column. The fault argument
    // is left out.
    const char* text = "2\nname with blanks\n1\n2\n3\n4\nq\n575\n143\n1\n1\n";
    ASSERT_EQ(set.ReadTextureAtlasItemsFromBytes({text, std::strlen(text)}, "atlas.txt", false, 576, 144), 1);
    const CSpriteSetTextureAtlasItem* named = set.FindAtlasItem("name with blanks");
    ASSERT_NE(named, nullptr) << "the name is the whole line";
    EXPECT_EQ(named->m_x, 1);
    EXPECT_EQ(named->m_y, 2);
    EXPECT_EQ(named->m_Width, 3);
    EXPECT_EQ(named->m_Height, 4);
    const CSpriteSetTextureAtlasItem* corner = set.FindAtlasItem("q");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->m_x, 575);
    EXPECT_EQ(corner->m_y, 143);
}

// The rectangles are held to the picture's own size; a picture of no known size (0) bounds them by
// the largest picture the game decodes, 8192 pixels a side.
// Memory running out while the items are kept stops the reading there: nothing is kept, and no
// fault of the file is told (it is whole; a later fault in it is never reached). The item's own
// allocation and the first block of the item list each refused once.
TEST(SpriteSetAtlasItems, MemoryRunningOutKeepsNothingAndBlamesNoLineOfTheFile) {
    // Each case refuses one allocation, chosen by its size and form, while the text is read. The
    // read must return 0, leave the fault text empty (not "untouched") and keep no items.
    struct TCase {
        std::size_t size;
        CRefusedAllocation::EForm form;
        const char* text;
        const char* why;
    } const cases[] = {
        {sizeof(CSpriteSetTextureAtlasItem), CRefusedAllocation::EForm::kNothrow, "1\na\n1\n2\n3\n4\n",
         "the only item refused"},
        {sizeof(CSpriteSetTextureAtlasItem), CRefusedAllocation::EForm::kNothrow,
         "2\na\n1\n2\n3\n4\nb\n999\n6\n7\n8\n", "the first item refused, a bad x after it"},
        // The list's first block: the growth step of 50 pointers.
        {50 * sizeof(CSpriteSetTextureAtlasItem*), CRefusedAllocation::EForm::kMalloc, "1\na\n1\n2\n3\n4\n",
         "the item list refused"},
        {50 * sizeof(CSpriteSetTextureAtlasItem*), CRefusedAllocation::EForm::kMalloc,
         "2\na\n1\n2\n3\n4\nb\n999\n6\n7\n8\n", "the item list refused, a bad x after it"},
    };
    for (const TCase& c : cases) {
        CSpriteSet set;
        CommonString fault("untouched");
        int read = -1;
        {
            const CRefusedAllocation refuse(c.size, c.form);
            read = set.ReadTextureAtlasItemsFromBytes({c.text, std::strlen(c.text)}, "atlas.txt", false, 288, 144,
                                                      &fault);
            // Pending() being false shows that the refusal was actually used during the read.
            EXPECT_FALSE(refuse.Pending()) << c.why << ": the refusal was never reached";
        }
        EXPECT_EQ(read, 0) << c.why;
        EXPECT_EQ(fault.Length(), 0) << c.why << ": " << fault.GetDataConst();
        EXPECT_EQ(set.m_AtlasItems.count, 0) << c.why;
    }
}

// Read without the picture's size, items are bounded by the largest picture the decoder takes,
// 8192 pixels a side: up to its last pixel, not past it.
TEST(SpriteSetAtlasItems, WithoutThePicturesSizeTheLargestPictureBoundsTheItems) {
    struct TCase {
        const char* text;
        const char* fault;  // empty: read
    } const cases[] = {
        {"1\nsmall\n5\n7\n3\n2\n", ""},
        {"1\nlast\n8191\n8191\n1\n1\n", ""},
        {"1\nwhole\n0\n0\n8192\n8192\n", ""},
        {"1\npast\n8192\n0\n1\n1\n", "atlas.txt:3: x = 8192: 8192 is outside 0 to 8191"},
        {"1\nwide\n0\n0\n8193\n1\n", "atlas.txt:5: width = 8193: 8193 is outside 1 to 8192"},
    };
    for (const TCase& c : cases) {
        CSpriteSet set;
        CommonString fault;
        // The first read leaves out the picture size. The second gives 0 x 0 and a fault argument,
        // and both reads must succeed or fail together.
        const int read = set.ReadTextureAtlasItemsFromBytes({c.text, std::strlen(c.text)}, "atlas.txt", false);
        const int again = set.ReadTextureAtlasItemsFromBytes({c.text, std::strlen(c.text)}, "atlas.txt", false, 0, 0,
                                                             &fault);
        EXPECT_EQ(read, c.fault[0] == '\0' ? 1 : 0) << c.text;
        EXPECT_EQ(again, read) << c.text;
        // The fault text is compared only for failing cases.
        EXPECT_STREQ(c.fault[0] == '\0' ? "" : fault.GetDataConst(), c.fault) << c.text;
    }
}

TEST(SpriteSetAtlasItems, ThePictureSizeBoundsTheItemsDownToOnePixel) {
    const struct {
        const char* text;
        int width, height;
        const char* fault;  // empty: read
        const char* why;
    } cases[] = {
        {"1\ndot\n0\n0\n1\n1\n", 1, 1, "", "the one pixel of a picture of one"},
        {"1\ndot\n1\n0\n1\n1\n", 1, 1, "atlas.txt:3: x = 1: 1 is outside 0 to 0", "past a picture of one pixel"},
        {"1\ndot\n0\n0\n1\n2\n", 1, 1,
         "atlas.txt:6: height = 2: 2 is outside 1 to 1", "a rectangle taller than a picture of one pixel"},
        {"1\nfar\n8191\n8190\n1\n2\n", 0, 0, "", "a picture of no known size: its largest"},
        {"1\nfar\n8192\n0\n1\n1\n", 0, 0, "atlas.txt:3: x = 8192: 8192 is outside 0 to 8191",
         "a picture of no known size: past its largest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CSpriteSet set;
        CommonString fault;
        const int read = set.ReadTextureAtlasItemsFromBytes({c.text, std::strlen(c.text)}, "atlas.txt", false, c.width,
                                                            c.height, &fault);
        EXPECT_EQ(read, c.fault[0] == '\0' ? 1 : 0);
        // The guard treats a null data pointer of a CommonString as empty text.
        EXPECT_STREQ(fault.GetDataConst() != nullptr ? fault.GetDataConst() : "", c.fault);
    }
}

// A refused atlas fails the set's load, saying why with the line of the atlas data.
TEST_F(SpriteSetTest, ASetWhoseAtlasDataIsRefusedDoesNotLoadAndSaysWhy) {
    game.SetPak({{"Images\\atlas.png", Png(8, 4, {1, 2, 3, 255})},
                 {"Images\\atlas.txt", ToBytes("1\nplate\n-100000\n0\n5\n5\n")}});
    ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
    CSpriteSet* atlas = manager.GetLastSpriteSet();
    atlas->DefineTextureAtlasDataFileName("atlas.txt");
    EXPECT_EQ(atlas->AddReference(), 0);
    EXPECT_FALSE(atlas->IsLoaded());
    EXPECT_STREQ(atlas->m_LoadFailure.GetDataConst(),
                 "its atlas data is refused: Images\\atlas.txt:3: x = -100000: -100000 is outside 0 to 7");
}

// An atlas the pak does not have fails the load as well, naming the file it looked for; a good one
// loads with its items.
TEST_F(SpriteSetTest, ASetWhoseAtlasIsMissingDoesNotLoadAndOneWithItsAtlasDoes) {
    game.SetPak({{"Images\\atlas.png", Png(8, 4, {1, 2, 3, 255})},
                 {"Images\\atlas.txt", ToBytes("1\nplate\n1\n0\n5\n4\n")}});
    ASSERT_EQ(manager.AddSpriteSetMulti("missing", "atlas.png", "", 1, 1, false, false), 1);
    CSpriteSet* missing = manager.GetLastSpriteSet();
    missing->DefineTextureAtlasDataFileName("none.txt");
    EXPECT_EQ(missing->AddReference(), 0);
    EXPECT_FALSE(missing->IsLoaded());
    // A missing atlas file gets a different message from a refused one, and it names the path that
    // was looked up.
    EXPECT_STREQ(missing->m_LoadFailure.GetDataConst(), "its atlas data Images\\none.txt cannot be read");
    ASSERT_EQ(manager.AddSpriteSetMulti("atlas", "atlas.png", "", 1, 1, false, false), 1);
    CSpriteSet* atlas = manager.GetLastSpriteSet();
    atlas->DefineTextureAtlasDataFileName("atlas.txt");
    // The load failure text is streamed out so that an unexpected refusal shows its reason.
    EXPECT_NE(atlas->AddReference(), 0) << atlas->m_LoadFailure.GetDataConst();
    EXPECT_TRUE(atlas->IsLoaded());
    const CSpriteSetTextureAtlasItem* plate = atlas->FindAtlasItem("plate");
    ASSERT_NE(plate, nullptr);
    // The plate runs from 1 to 6 across the 8-pixel width and fills the full height of 4, so it is
    // accepted.
    EXPECT_EQ(plate->m_x, 1);
    EXPECT_EQ(plate->m_Width, 5);
    EXPECT_EQ(plate->m_Height, 4);
}

TEST_F(SpriteSetTest, GroupUnloadFreesEveryReferenceOfTheGroupOnly) {
    game.SetPak({{"Images\\a.png", Png(2, 2, {1, 1, 1, 255})}});
    ASSERT_EQ(manager.AddSpriteSetMulti("g1", "a.png", "", 1, 1, false, false), 1);
    manager.GetLastSpriteSet()->SetGroupName("gameplay");
    ASSERT_EQ(manager.AddSpriteSetMulti("f1", "a.png", "", 1, 1, false, false), 1);
    manager.GetLastSpriteSet()->SetGroupName("farm");
    ASSERT_EQ(manager.AddSpriteSetMulti("none", "a.png", "", 1, 1, false, false), 1);
    CSpriteSet* g1 = manager.GetSpriteSetNamed("g1");
    CSpriteSet* f1 = manager.GetSpriteSetNamed("f1");
    CSpriteSet* none = manager.GetSpriteSetNamed("none");
    // g1 gets three references, so the group unload must drop all of them, not just one.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(g1->AddReference(), 1);
    ASSERT_EQ(f1->AddReference(), 1);
    ASSERT_EQ(none->AddReference(), 1);

    // Only sets in the "gameplay" group are unloaded, and f1 in "farm" stays loaded.
    UnloadSritesSetsWithGroupName(&game, "gameplay");
    EXPECT_EQ(g1->GetRefCount(), 0);
    EXPECT_FALSE(g1->IsLoaded());
    EXPECT_TRUE(f1->IsLoaded());
    // An empty group name matches no set, not even one that was never given a group.
    UnloadSritesSetsWithGroupName(&game, "");
    EXPECT_TRUE(none->IsLoaded()) << "the empty group names no set";
}
