// Orientation flips, orientation-aware copies, sized creation and sprite-sheet cutting.
#include "render/BitmapUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "SoftBitmapFixtures.h"

using namespace soft_test;

// Mode 1 to mode 2 is a half turn. Each stored pixel (x, y) takes the colour and alpha that were
// at (3 - x, 2 - y). The lambda seeds alpha as x + 10 * y, so after the flip stored (0, 0) holds
// Pattern(3, 2) with alpha 3 + 20 = 23.
TEST(FlipBitmapOrientation, TurnsTurnedBitmapsByHalfATurnOnly) {
    auto b = MakeBitmap(4, 3, Pattern, [](int x, int y) { return x + 10 * y; });
    b->SetOrientaionMode(1);
    FlipBitmapOrientation(b.get(), 2);
    EXPECT_EQ(b->GetOrientationMode(), 2);
    // Stored (4 x 3 as given in mode 0, so 4 columns): pixel i is now what was n - 1 - i.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(b.get(), x, y), Pattern(3 - x, 2 - y));
            EXPECT_EQ(AlphaAt(b.get(), x, y), (3 - x) + 10 * (2 - y));
        }
    }
    // Asking for the mode the bitmap already has must not turn it again. A second half turn would
    // bring Pattern(0, 0) back to (0, 0).
    FlipBitmapOrientation(b.get(), 2);  // already there
    EXPECT_EQ(PixelAt(b.get(), 0, 0), Pattern(3, 2));

    auto seen = MakeBitmap(4, 3, Pattern);
    // A bitmap in mode 0 is neither turned nor relabelled, even when mode 2 is asked for.
    FlipBitmapOrientation(seen.get(), 2);  // mode 0 is left alone
    EXPECT_EQ(seen->GetOrientationMode(), 0);
    EXPECT_EQ(PixelAt(seen.get(), 0, 0), Pattern(0, 0));
}

TEST(FlipBitmapOrientation, LeavesExternalAlphaAndPlaceholdersAlone) {
    unsigned char external[6] = {1, 2, 3, 4, 5, 6};
    auto b = MakeBitmap(3, 2, Pattern);
    // The external alpha buffer must come through unchanged (external[0] stays 1), while the
    // colour plane is still turned: (0, 0) of the 3 x 2 bitmap becomes Pattern(2, 1).
    b->SetExternalAlpha(external);
    b->SetOrientaionMode(2);
    FlipBitmapOrientation(b.get(), 1);
    EXPECT_EQ(external[0], 1);
    EXPECT_EQ(PixelAt(b.get(), 0, 0), Pattern(2, 1));

    auto released = MakeBitmap(3, 2, Pattern);
    released->SetOrientaionMode(1);
    // With both planes marked invalid, only the mode changes. No pixels move, so (0, 0) keeps
    // Pattern(0, 0).
    released->SetPlanesValid(false, false);
    FlipBitmapOrientation(released.get(), 2);
    EXPECT_EQ(released->GetOrientationMode(), 2);
    EXPECT_EQ(PixelAt(released.get(), 0, 0), Pattern(0, 0));
}

// Flipping the game turns the screen's mode, its draw target and every bitmap the factory tracked
// while tracking was on. It is allowed only when the game is not in mode 0.
TEST(FlipGameOrientation, TurnsTheTargetAndEveryTrackedBitmap) {
    CSoftTestGame game;
    game.m_Screen.m_nOrientationMode = 1;
    game.m_Screen.m_bTrackBitmaps = true;
    EXPECT_TRUE(CanFlipGameOrientation(&game));
    auto target = MakeBitmap(2, 2, Pattern, nullptr, &game);
    game.m_Screen.m_pDrawTarget = target.get();
    // One bitmap serves as both draw target and back buffer. Pattern(1, 1) at (0, 0) afterwards
    // shows it was turned exactly once; a second half turn would restore Pattern(0, 0).
    game.m_Screen.m_pBackBuffer = target.get();
    IDibBitmap* tracked = game.CreateBitmapObject();
    ASSERT_EQ(tracked->Create(2, 1), 1);
    reinterpret_cast<std::uint16_t*>(tracked->GetBits())[0] = 7;
    reinterpret_cast<std::uint16_t*>(tracked->GetBits())[1] = 9;

    FlipGameOrientation(&game, 2);
    EXPECT_EQ(game.m_Screen.m_nOrientationMode, 2);
    EXPECT_EQ(target->GetOrientationMode(), 2);
    EXPECT_EQ(PixelAt(target.get(), 0, 0), Pattern(1, 1));
    // The tracked 2 x 1 bitmap held 7, 9. After the half turn its first stored pixel is 9.
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(tracked->GetBits())[0], 9);

    FlipGameOrientation(&game, 2);  // no change
    EXPECT_EQ(PixelAt(target.get(), 0, 0), Pattern(1, 1));
    // Once the game reads mode 0, flipping is refused and a requested mode 1 is not applied.
    game.m_Screen.m_nOrientationMode = 0;
    EXPECT_FALSE(CanFlipGameOrientation(&game));
    FlipGameOrientation(&game, 1);
    EXPECT_EQ(game.m_Screen.m_nOrientationMode, 0);

    // The screen pointers are cleared before the unique_ptr frees the target, so the game is left
    // pointing at nothing freed. The tracked bitmap came raw from the factory and is deleted by
    // hand.
    game.m_Screen.m_pDrawTarget = nullptr;
    game.m_Screen.m_pBackBuffer = nullptr;
    delete tracked;
}

// Each mode is checked with a fresh game, since bitmaps created under a mode take that mode.
TEST(CopyBitmapData, PlacesTheCopyAsSeenInEachMode) {
    for (int mode : {0, 1, 2}) {
        CSoftTestGame game;
        game.m_Screen.m_nOrientationMode = mode;
        // A 3 x 2 image as seen onto an 8 x 6 screen as seen at (2, 1).
        auto src = std::make_unique<CWinDibBitmap>(&game);
        auto dst = std::make_unique<CWinDibBitmap>(&game);
        ASSERT_EQ(CreateBitmap(&game, src.get(), 3, 2), 1);
        ASSERT_EQ(CreateBitmap(&game, dst.get(), 8, 6), 1);
        EXPECT_EQ(src->m_Width, 3);
        EXPECT_EQ(src->m_Height, 2);
        dst->ClearBitmap(0, 0, 0);
        // Fill the source as seen.
        auto storedOf = [&](IDibBitmap* b, int x, int y, int& sx, int& sy) {
            auto* s = static_cast<CWinDibBitmap*>(b);
            sx = x;
            sy = y;
            if (mode == 1) {
                sx = y;
                sy = s->GetStoredHeight() - 1 - x;
            }
            if (mode == 2) {
                sx = s->GetStoredWidth() - 1 - y;
                sy = x;
            }
        };
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                int sx, sy;
                storedOf(src.get(), x, y, sx, sy);
                PixelAt(src.get(), sx, sy) = Pattern(x, y);
            }
        }
        CopyBitmapData(&game, src.get(), dst.get(), 2, 1, 0, 0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                int sx, sy;
                storedOf(dst.get(), x, y, sx, sy);
                // The 3 x 2 copy placed at seen (2, 1) covers x 2..4 and y 1..2. For example,
                // destination (4, 2) must hold Pattern(2, 1), and everything outside stays 0 from
                // ClearBitmap.
                const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(PixelAt(dst.get(), sx, sy), in ? Pattern(x - 2, y - 1) : 0)
                    << "mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

TEST(CreateBitmap, MakesSizedBitmapsFromTheFactory) {
    CSoftTestGame game;
    // A null game and bitmap give 0 rather than a bitmap.
    EXPECT_EQ(CreateBitmap(nullptr, nullptr, 2, 2), 0);
    std::unique_ptr<IDibBitmap> withAlpha(CreateBitmap(&game, 5, 4, true));
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(withAlpha->m_Width, 5);
    EXPECT_NE(withAlpha->GetAlphaBits(), nullptr);
    std::unique_ptr<IDibBitmap> plain(CreateBitmap(&game, 5, 4, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetAlphaBits(), nullptr);
    // A zero width makes Create fail, and the factory then returns null instead of an empty
    // bitmap.
    EXPECT_EQ(CreateBitmap(&game, 0, 4, true), nullptr) << "a failed Create gives null";
}

namespace {

// A fake image loader: "sheet" is a 40 x 30 picture whose pixel (x, y) is Pattern(x, y) and
// whose alpha is x + y; "mask" is an alpha image of the same size with alpha 2x; anything else
// fails to load. Records the paths it was asked for.
std::vector<std::string> g_Loaded;
// Read by FakeLoadImage to mark the loaded sheet as double resolution. SetUp resets it for every
// test.
bool g_SheetIsDoubleResolution = false;

// The loader receives the name with "img/" in front, so only "sheet" succeeds. Alpha x + y peaks
// at 39 + 29 = 68, which fits an unsigned char.
int FakeLoadImage(IRenderHost*, char* path, IDibBitmap* bitmap) {
    g_Loaded.emplace_back(path);
    if (std::string(path) != "img/sheet") {
        return 0;
    }
    auto* px = static_cast<std::uint16_t*>(std::malloc(40 * 30 * 2));
    auto* al = static_cast<unsigned char*>(std::malloc(40 * 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            px[y * 40 + x] = Pattern(x, y);
            al[y * 40 + x] = static_cast<unsigned char>(x + y);
        }
    }
    bitmap->SetBits(reinterpret_cast<unsigned char*>(px), 40, 30);
    bitmap->SetAlphaBits(al, 40, 30);
    static_cast<CWinDibBitmap*>(bitmap)->Set2xImage(g_SheetIsDoubleResolution);
    return 1;
}

// Only "img/mask" loads. It gives alpha 2 * x (at most 78) over the same 40 x 30 area, with no
// colour plane.
int FakeLoadAlpha(IRenderHost*, char* path, IDibBitmap* bitmap) {
    g_Loaded.emplace_back(path);
    if (std::string(path) != "img/mask") {
        return 0;
    }
    auto* al = static_cast<unsigned char*>(std::malloc(40 * 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            al[y * 40 + x] = static_cast<unsigned char>(2 * x);
        }
    }
    bitmap->SetAlphaBits(al, 40, 30);
    return 1;
}

// Holds the out-parameters of a sheet load. The destructor frees whatever frames and arrays a
// successful load left behind, and skips the frames when the array is null.
struct TSpriteSet {
    int refCount = 0;
    int frameCount = 0;
    IDibBitmap** frames = nullptr;
    TCoord2D* offsets = nullptr;
    ~TSpriteSet() {
        for (int i = 0; frames != nullptr && i < frameCount; ++i) {
            delete frames[i];
        }
        delete[] frames;
        delete[] offsets;
    }
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Loaded.clear();
        g_SheetIsDoubleResolution = false;
        // Routes sheet loads through the fakes. An empty set in TearDown puts the real loaders
        // back.
        SetSheetImageLoaders({&FakeLoadImage, &FakeLoadAlpha});
    }
    void TearDown() override { SetSheetImageLoaders({}); }  // back to the real loaders
    CSoftTestGame game;
};

}  // namespace

// With 10 frames at 4 a row, the sheet needs ceil(10 / 4) = 3 rows, so each cell is 40 / 4 by 30 /
// 3 = 10 x 10. Frame i sits at column i % 4 and row i / 4; frame 9 starts at (10, 20), so its
// pixel (0, 0) is Pattern(10, 20) with alpha 30.
TEST_F(SheetTest, TenFramesInFourColumnsAreCutIntoThreeRows) {
    TSpriteSet set;
    char image[] = "sheet";
    ASSERT_EQ(VisibleObjectWithSpritesLoad(10, 4, image, nullptr, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, true),
              1);
    EXPECT_EQ(set.refCount, 1);
    ASSERT_EQ(set.frameCount, 10);
    ASSERT_NE(set.offsets, nullptr);
    EXPECT_EQ(g_Loaded, std::vector<std::string>{"img/sheet"});
    EXPECT_TRUE(game.m_RenderSwitches.m_bHardwareTextures) << "the load leaves the switch on";
    for (int i = 0; i < 10; ++i) {
        IDibBitmap* f = set.frames[i];
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->m_Width, 10);
        ASSERT_EQ(f->m_Height, 10);  // 30 / 3 rows
        const int cx = (i % 4) * 10, cy = (i / 4) * 10;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                ASSERT_EQ(PixelAt(f, x, y), Pattern(cx + x, cy + y)) << "frame " << i;
                ASSERT_EQ(AlphaAt(f, x, y), cx + x + cy + y) << "frame " << i << ": the sheet's alpha";
            }
        }
    }
    // A second load only counts.
    ASSERT_EQ(VisibleObjectWithSpritesLoad(10, 4, image, nullptr, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, true),
              1);
    // The reference count rises to 2, and the image is not read a second time.
    EXPECT_EQ(set.refCount, 2);
    EXPECT_EQ(g_Loaded.size(), 1u);
}

// With 4 frames at 2 a row, cells are 20 x 15. Frame 3 is at column 1, row 1, origin (20, 15), so
// its pixel (5, 5) is Pattern(25, 20) and its alpha comes from the mask, 2 * 25 = 50.
TEST_F(SheetTest, SeparateAlphaImageAndColourKeying) {
    TSpriteSet set;
    char image[] = "sheet";
    char mask[] = "mask";
    ASSERT_EQ(VisibleObjectWithSpritesLoad(4, 2, image, mask, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, false),
              1);
    EXPECT_EQ(set.offsets, nullptr);
    ASSERT_EQ(set.frames[3]->m_Width, 20);
    ASSERT_EQ(set.frames[3]->m_Height, 15);
    EXPECT_EQ(AlphaAt(set.frames[3], 5, 5), 2 * (20 + 5)) << "alpha from the mask image";
    EXPECT_EQ(PixelAt(set.frames[3], 5, 5), Pattern(25, 20));

    TSpriteSet keyed;
    // Passing false in the alpha position gives colour-keyed frames with no alpha plane. The
    // sheet's alpha at (0, 0) is 0, so that pixel becomes the key colour, RGB565 (255, 0, 255).
    ASSERT_EQ(VisibleObjectWithSpritesLoad(4, 2, image, nullptr, 256, keyed.refCount, keyed.frameCount, keyed.frames,
                                           keyed.offsets, false, &game, false),
              1);
    auto* frame = static_cast<CWinDibBitmap*>(keyed.frames[0]);
    EXPECT_TRUE(frame->IsColorKeyed());
    EXPECT_EQ(frame->GetAlphaBits(), nullptr);
    EXPECT_EQ(PixelAt(frame, 0, 0), PackRGB565(255, 0, 255)) << "alpha 0 is below the threshold";
}

// With double resolution on and a sheet marked 2x, 4 frames at 4 a row cut stored cells of 10 x
// 30. Each frame reports half that, 5 x 15, as its seen size.
TEST_F(SheetTest, DoubleResolutionSheetGivesHalvedFrames) {
    game.m_RenderSwitches.m_bDoubleResolution = true;
    g_SheetIsDoubleResolution = true;
    TSpriteSet set;
    char image[] = "sheet";
    ASSERT_EQ(VisibleObjectWithSpritesLoad(4, 4, image, nullptr, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, false),
              1);
    auto* frame = static_cast<CWinDibBitmap*>(set.frames[1]);
    EXPECT_EQ(frame->GetStoredWidth(), 10);
    EXPECT_EQ(frame->GetStoredHeight(), 30);
    EXPECT_EQ(frame->m_Width, 5);
    EXPECT_EQ(frame->m_Height, 15);
}

TEST_F(SheetTest, FailuresReleaseEverythingAndRestoreTheCount) {
    struct TCase {
        int columns;
        const char* image;
        const char* mask;
        const char* why;
    };
    // Each case fails at a different stage. The last one fails only after the frames were cut, so
    // they must be released. In every case the count and pointers end as they were before the
    // first load: count 3, nothing allocated.
    for (const TCase c : {TCase{0, "sheet", nullptr, "no columns"}, TCase{2, "missing", nullptr, "image fails"},
                          TCase{2, "sheet", "missing", "alpha image fails after the frames exist"}}) {
        TSpriteSet set;
        set.refCount = 3;
        std::string image = c.image;
        std::string mask = c.mask != nullptr ? c.mask : "";
        EXPECT_EQ(
            VisibleObjectWithSpritesLoad(4, c.columns, image.data(), c.mask != nullptr ? mask.data() : nullptr, 256,
                                         set.refCount, set.frameCount, set.frames, set.offsets, true, &game, true),
            0)
            << c.why;
        EXPECT_EQ(set.refCount, 3) << c.why;
        EXPECT_EQ(set.frameCount, 0) << c.why;
        EXPECT_EQ(set.frames, nullptr) << c.why;
        EXPECT_EQ(set.offsets, nullptr) << c.why;
    }
}

TEST_F(SheetTest, RealLoadersReportAMissingImage) {
    // The real loaders must fail on a file that does not exist, without touching the count or
    // leaving the hardware-textures switch off.
    SetSheetImageLoaders({});
    TSpriteSet set;
    char image[] = "no_such_sheet";
    EXPECT_EQ(VisibleObjectWithSpritesLoad(2, 2, image, nullptr, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, false),
              0);
    EXPECT_EQ(set.refCount, 0);
    EXPECT_EQ(set.frames, nullptr);
    EXPECT_TRUE(game.m_RenderSwitches.m_bHardwareTextures);
}

TEST_F(SheetTest, AHugeRowLengthFailsCleanlyInsteadOfOverflowingTheRowCount) {
    // A description line can give any row length; rounding the row count up must not overflow
    // (UBSan traps the signed overflow), and frames zero pixels wide are refused.
    TSpriteSet set;
    char image[] = "sheet";
    // Two frames at INT_MAX a row make one row with cells 40 / INT_MAX = 0 pixels wide. The load
    // must refuse that and leave every out-parameter empty.
    EXPECT_EQ(VisibleObjectWithSpritesLoad(2, std::numeric_limits<int>::max(), image, nullptr, 256, set.refCount,
                                           set.frameCount, set.frames, set.offsets, true, &game, true),
              0);
    EXPECT_EQ(set.refCount, 0);
    EXPECT_EQ(set.frameCount, 0);
    EXPECT_EQ(set.frames, nullptr);
}

// rows is frames / columns rounded up, cellW is width / columns, and cellH is height / rows. A
// sheet is whole only when both divisions are exact and the cells are non-empty. For 33 frames of
// 7, that gives 5 rows and cells of 41 x 28 (41 * 7 = 287, 28 * 5 = 140), so it is refused. Zero
// frames or zero columns give no rows and no cells.
TEST(SheetCells, ASheetIsTakenOnlyWhenItsFramesFillWholeCells) {
    struct TCase {
        int width, height, frames, columns;
        int rows, cellW, cellH;
        bool whole;
        const char* why;
    } const cases[] = {
        {40, 30, 10, 4, 3, 10, 10, true, "ten frames four a row: the last row part full"},
        {40, 30, 12, 4, 3, 10, 10, true, "three full rows"},
        {40, 30, 1, 1, 1, 40, 30, true, "the whole sheet one frame"},
        {288, 144, 32, 8, 4, 36, 36, true, "the marble sheet as drawn"},
        {288, 144, 33, 7, 5, 41, 28, false, "the marble sheet as 33 frames of 7: neither side divides"},
        {40, 30, 3, 3, 1, 13, 30, false, "a width that is no multiple of the columns"},
        {40, 30, 16, 4, 4, 10, 7, false, "a height that is no multiple of the rows"},
        {4, 4, 8, 8, 1, 0, 4, false, "more columns than pixels"},
        {40, 30, 2, 2147483647, 1, 0, 30, false, "a row longer than any sheet"},
        {40, 30, 0, 4, 0, 0, 0, false, "no frames"},
        {40, 30, 4, 0, 0, 0, 0, false, "no columns"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TSheetCells cells = SheetCellsOf(c.width, c.height, c.frames, c.columns);
        EXPECT_EQ(cells.width, c.width);
        EXPECT_EQ(cells.height, c.height);
        EXPECT_EQ(cells.rows, c.rows);
        EXPECT_EQ(cells.cellW, c.cellW);
        EXPECT_EQ(cells.cellH, c.cellH);
        EXPECT_EQ(cells.whole, c.whole);
        // DescribeSheetCut returns an empty string exactly when the cut is whole.
        EXPECT_EQ(DescribeSheetCut(cells, c.frames, c.columns).empty(), c.whole);
    }
    EXPECT_EQ(DescribeSheetCut(SheetCellsOf(288, 144, 33, 7), 33, 7),
              "is 288 x 144 pixels, which do not cut into 33 frames of 7 a row (5 rows) of whole cells");
    // With one row the message says "1 row", not "1 rows".
    EXPECT_EQ(DescribeSheetCut(SheetCellsOf(40, 30, 3, 3), 3, 3),
              "is 40 x 30 pixels, which do not cut into 3 frames of 3 a row (1 row) of whole cells");
}

TEST_F(SheetTest, ASheetThatDoesNotCutIntoWholeCellsIsRefusedAndSaysWhatItMeasures) {
    struct TCase {
        int frames, columns;
        const char* mask;
        const char* why;
    } const cases[] = {
        {16, 4, nullptr, "four rows of a 30-pixel sheet"},
        {3, 3, nullptr, "three columns of a 40-pixel sheet"},
        {16, 4, "mask", "a separate alpha image is not reached"},
    };
    // For 16 frames at 4 a row, 30 / 4 is not exact; for 3 at 3 a row, 40 / 3 is not exact. The
    // refusal comes right after the colour image loads: the count stays 2, the mask is never read,
    // and cut reports the 40 x 30 sheet.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        g_Loaded.clear();
        TSpriteSet set;
        set.refCount = 2;
        char image[] = "sheet";
        std::string mask = c.mask != nullptr ? c.mask : "";
        TSheetCells cut;
        EXPECT_EQ(VisibleObjectWithSpritesLoad(c.frames, c.columns, image, c.mask != nullptr ? mask.data() : nullptr,
                                               256, set.refCount, set.frameCount, set.frames, set.offsets, true, &game,
                                               true, TextureUpload::kBySwitches, TexelDepth::kBySwitches, &cut),
                  0);
        EXPECT_EQ(set.refCount, 2);
        EXPECT_EQ(set.frameCount, 0);
        EXPECT_EQ(set.frames, nullptr);
        EXPECT_EQ(set.offsets, nullptr);
        EXPECT_EQ(cut.width, 40);
        EXPECT_EQ(cut.height, 30);
        EXPECT_FALSE(cut.whole);
        EXPECT_EQ(g_Loaded, std::vector<std::string>{"img/sheet"}) << "refused before anything else is read";
    }
    // A sheet whose colour image cuts but whose alpha image does not is refused at the alpha image.
    const auto smallMask = [](IRenderHost*, char* path, IDibBitmap* bitmap) {
        g_Loaded.emplace_back(path);
        auto* al = static_cast<unsigned char*>(std::malloc(30 * 30));
        std::fill(al, al + 30 * 30, 255);
        bitmap->SetAlphaBits(al, 30, 30);
        return 1;
    };
    // The replaced loaders stay only until TearDown restores the real ones.
    SetSheetImageLoaders({&FakeLoadImage, smallMask});
    TSpriteSet set;
    char image[] = "sheet";
    char mask[] = "mask";
    TSheetCells cut;
    EXPECT_EQ(VisibleObjectWithSpritesLoad(4, 4, image, mask, 256, set.refCount, set.frameCount, set.frames,
                                           set.offsets, true, &game, true, TextureUpload::kBySwitches,
                                           TexelDepth::kBySwitches, &cut),
              0);
    EXPECT_EQ(cut.width, 30) << "the alpha image is what does not cut";
    EXPECT_EQ(set.frames, nullptr);
    EXPECT_EQ(set.frameCount, 0);
}
