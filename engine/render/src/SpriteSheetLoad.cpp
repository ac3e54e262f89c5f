// Cutting a single sprite-sheet image (and an optional separate alpha image) into frame bitmaps.
#include <new>
#include <string>

#include "core/CommonString.h"
#include "render/BitmapUtils.h"
#include "render/DibBitmap.h"
#include "render/ImageLoaders.h"
#include "render/RenderHost.h"
#include "render/WinDibBitmap.h"

namespace {

// Adapts ImageLoad, which yields a pointer, to the loaders' 1-or-0 result; kKeepInRam keeps the
// sheet out of texture memory.
int DefaultLoadImage(IRenderHost* game, char* path, IDibBitmap* bitmap) {
    return ImageLoad(game, path, bitmap, TextureUpload::kKeepInRam) != nullptr ? 1 : 0;
}

int DefaultLoadAlpha(IRenderHost* game, char* path, IDibBitmap* bitmap) {
    return ImageLoad_Alpha(game, path, bitmap, TextureUpload::kKeepInRam) != nullptr ? 1 : 0;
}

// These are the loaders that LoadSheet calls. SetSheetImageLoaders replaces them and refills any
// null entry with the defaults.
TSheetImageLoaders g_SheetLoaders{&DefaultLoadImage, &DefaultLoadAlpha};

// Loads one image into RAM only: the sheet itself never becomes a texture; only its frames do.
bool LoadSheet(IRenderHost* game, IDibBitmap* bitmap, const CommonString& directory, const char* name, bool alphaOnly) {
    auto load = alphaOnly ? g_SheetLoaders.loadAlpha : g_SheetLoaders.loadImage;
    if (load == nullptr) {
        return false;
    }
    // The directory is joined to the name with nothing between, so it must end in its own
    // separator. Only a loader result of exactly 1 counts as loaded.
    CommonString path = directory + CommonString(name);
    return load(game, path.GetData(), bitmap) == 1;
}

// Clears the sheet's 2x flag so its public sizes are the stored ones; returns the old flag.
bool TakeDoubleResolutionFlag(IDibBitmap* sheet) {
    // Bitmaps that are not CWinDibBitmap report false and keep their sizes. The cut is measured in
    // stored pixels, and the loader puts the old flag back on the frames at the end.
    auto* soft = dynamic_cast<CWinDibBitmap*>(sheet);
    if (soft == nullptr) {
        return false;
    }
    const bool was = soft->Is2xImage();
    soft->Set2xImage(false);
    soft->UpdateWidthAndHeight();
    return was;
}

struct TCellLayout {
    int frameW = 0;  // frame size as seen
    int frameH = 0;
    int createdW = 0;  // frame size as created (turned in modes 1 and 2)
    int createdH = 0;
};

// A 32 x 48 cell is created as 48 x 32 in either turned mode and as 32 x 48 otherwise.
TCellLayout LayoutOf(IRenderHost* game, const TSheetCells& cells) {
    TCellLayout l;
    l.frameW = cells.cellW;
    l.frameH = cells.cellH;
    const int mode = game->Screen().m_nOrientationMode;
    const bool turned = mode == kOrientationTurned1 || mode == kOrientationTurned2;
    l.createdW = turned ? l.frameH : l.frameW;
    l.createdH = turned ? l.frameW : l.frameH;
    return l;
}

// Where the whole sheet goes in a frame's stored coordinates so that the frame holds its cell.
void CellOffset(int mode, const TCellLayout& l, IDibBitmap* sheet, int i, int columns, int& x, int& y) {
    // With 4 columns, frame 6 is column 2, row 1. Unturned, a 32 x 48 cell gives x = -64, y = -48,
    // so that cell lands on the frame's origin. Turned modes swap rows and columns and measure one
    // axis from the far edge of the sheet's buffer.
    const int column = i % columns, row = i / columns;
    if (mode == kOrientationTurned1) {
        x = -row * l.createdW;
        y = (column + 1) * l.createdH - sheet->m_BufferHeight;
    } else if (mode == kOrientationTurned2) {
        x = (row + 1) * l.createdW - sheet->m_BufferWidth;
        y = -column * l.createdH;
    } else {
        x = -column * l.frameW;
        y = -row * l.frameH;
    }
}

}  // namespace

// Take 200 x 90 with 10 frames and 4 columns: that is 3 rows of 50 x 30 cells, and the cut is
// whole. With 3 columns it is 4 rows and cellW 66, and 200 % 3 leaves 2, so whole is false. Frames
// or columns below 1 set only width and height.
TSheetCells SheetCellsOf(int width, int height, int frames, int columns) {
    TSheetCells cells;
    cells.width = width;
    cells.height = height;
    if (frames < 1 || columns < 1) return cells;
    // (frames - 1) / columns + 1 rounds up without overflowing for a huge row length.
    cells.rows = (frames - 1) / columns + 1;
    cells.cellW = width / columns;
    cells.cellH = height / cells.rows;
    cells.whole = cells.cellW >= 1 && cells.cellH >= 1 && width % columns == 0 && height % cells.rows == 0;
    return cells;
}

// A whole cut gives an empty string. The 200 x 90 case with 3 columns gives "is 200 x 90 pixels,
// which do not cut into 10 frames of 3 a row (4 rows) of whole cells".
std::string DescribeSheetCut(const TSheetCells& cells, int frames, int columns) {
    if (cells.whole) return std::string();
    return "is " + std::to_string(cells.width) + " x " + std::to_string(cells.height) +
           " pixels, which do not cut into " + std::to_string(frames) + " frames of " + std::to_string(columns) +
           " a row (" + std::to_string(cells.rows) + (cells.rows == 1 ? " row" : " rows") + ") of whole cells";
}

void SetSheetImageLoaders(const TSheetImageLoaders& loaders) {
    g_SheetLoaders = loaders;
    if (g_SheetLoaders.loadImage == nullptr) {
        g_SheetLoaders.loadImage = &DefaultLoadImage;
    }
    if (g_SheetLoaders.loadAlpha == nullptr) {
        g_SheetLoaders.loadAlpha = &DefaultLoadAlpha;
    }
}

// refCount counts users of one shared frame set. Each call that passes the first check adds one,
// and a nonzero frameCount means the frames already exist and are reused. Frames are cut in
// row-major order. Returns 1, or 0 after taking the added user back; scale is unused.
int VisibleObjectWithSpritesLoad(int frames, int columns, char* imageName, char* alphaName, FIXED_FLOAT /*scale*/,
                                 int& refCount, int& frameCount, IDibBitmap**& frameBitmaps, TCoord2D*& frameOffsets,
                                 bool keepAlpha, IRenderHost* game, bool withOffsets, TextureUpload upload,
                                 TexelDepth depth, TSheetCells* cut) {
    if (columns < 1 || game == nullptr) {
        return 0;
    }
    const CommonString directory = game->GetImagesDirectory();
    ++refCount;
    if (frameCount != 0) {
        return 1;
    }
    if (frames < 1) {
        --refCount;
        return 0;
    }
    IDibBitmap* sheet = nullptr;
    // Undoes a partial load. It frees the sheet, every frame slot and the arrays, and frees
    // offsets only when withOffsets had them allocated here. frameCount returns to 0 so a later
    // call loads again.
    auto fail = [&]() {
        delete sheet;
        if (frameBitmaps != nullptr) {
            for (int i = 0; i < frames; ++i) {
                delete frameBitmaps[i];
            }
        }
        delete[] frameBitmaps;
        frameBitmaps = nullptr;
        if (withOffsets) {
            delete[] frameOffsets;
            frameOffsets = nullptr;
        }
        frameCount = 0;
        --refCount;
        return 0;
    };
    // Hands the failing cut to the caller, for example for DescribeSheetCut, then fails as usual.
    const auto refuseCut = [&](const TSheetCells& cells) {
        if (cut != nullptr) *cut = cells;
        return fail();
    };

    frameCount = frames;
    // The slots are value-initialised to null, so fail can delete every slot whether it was built
    // or not.
    frameBitmaps = new (std::nothrow) IDibBitmap*[frames]();
    if (frameBitmaps == nullptr) {
        return fail();
    }
    if (withOffsets) {
        frameOffsets = new (std::nothrow) TCoord2D[frames]();
        if (frameOffsets == nullptr) {
            return fail();
        }
    }
    // When no alpha image is named, or its name equals the image name, the alpha comes from the
    // image sheet; only a different name loads a second sheet.
    const bool alphaFromImage =
        alphaName == nullptr || (imageName != nullptr && CommonString(imageName).IsEqual(alphaName));
    const int mode = game->Screen().m_nOrientationMode;
    bool doubleResolution = false;

    if (imageName != nullptr) {
        sheet = game->CreateBitmapObject();
        if (sheet == nullptr || !LoadSheet(game, sheet, directory, imageName, false)) {
            return fail();
        }
        doubleResolution = TakeDoubleResolutionFlag(sheet);
        const TSheetCells cells = SheetCellsOf(sheet->m_Width, sheet->m_Height, frames, columns);
        if (!cells.whole) return refuseCut(cells);
        const TCellLayout l = LayoutOf(game, cells);
        const bool sheetHasAlpha = sheet->GetAlphaBits() != nullptr;
        for (int i = 0; i < frames; ++i) {
            IDibBitmap* frame = game->CreateBitmapObject();
            frameBitmaps[i] = frame;
            if (frame == nullptr || frame->Create(l.createdW, l.createdH) == 0) {
                return fail();
            }
            int x = 0, y = 0;
            CellOffset(mode, l, sheet, i, columns, x, y);
            // Copying the whole sheet at the negative offset leaves just cell i inside the frame.
            sheet->CopyBitmap(frame, x, y, 0, 0);
            // A sheet that carries its own alpha gives it to the frames even when no separate
            // alpha image is named; dropping it would draw every frame as an opaque box.
            if (alphaFromImage && sheetHasAlpha) {
                sheet->CopyAlpha(frame, x, y, 0, 0);
            } else if (alphaFromImage) {
                frame->DestroyAlpha();
            }
        }
        delete sheet;
        sheet = nullptr;
    }

    // The separate alpha sheet must cut into the same grid. It adds alpha to frames that already
    // exist, and builds alpha-only frames, with their colour plane destroyed, when no image was
    // named.
    if (alphaName != nullptr && !alphaFromImage) {
        sheet = game->CreateBitmapObject();
        if (sheet == nullptr || !LoadSheet(game, sheet, directory, alphaName, true)) {
            return fail();
        }
        // The alpha sheet's 2x flag replaces the image sheet's.
        doubleResolution = TakeDoubleResolutionFlag(sheet);
        const TSheetCells cells = SheetCellsOf(sheet->m_Width, sheet->m_Height, frames, columns);
        if (!cells.whole) return refuseCut(cells);
        const TCellLayout l = LayoutOf(game, cells);
        for (int i = 0; i < frames; ++i) {
            if (frameBitmaps[i] == nullptr) {
                IDibBitmap* frame = game->CreateBitmapObject();
                frameBitmaps[i] = frame;
                if (frame == nullptr || frame->Create(l.createdW, l.createdH) == 0) {
                    return fail();
                }
                frame->DestroyBits();
            }
            int x = 0, y = 0;
            CellOffset(mode, l, sheet, i, columns, x, y);
            sheet->CopyAlpha(frameBitmaps[i], x, y, 0, 0);
            (void)frameBitmaps[i]->GetHWResource();
        }
        delete sheet;
        sheet = nullptr;
    }

    // Each frame gets the sheet's 2x flag back, uploads its texture under kBySwitches, and swaps
    // alpha for a transparent colour unless keepAlpha is set.
    for (int i = 0; i < frames; ++i) {
        IDibBitmap* frame = frameBitmaps[i];
        // Slots stay null when neither name was given, and the call still returns 1.
        if (frame == nullptr) {
            continue;
        }
        if (auto* soft = dynamic_cast<CWinDibBitmap*>(frame)) {
            soft->Set2xImage(doubleResolution);
            soft->UpdateWidthAndHeight();
        }
        if (upload == TextureUpload::kBySwitches) (void)frame->HWUpdateTexture(depth);
        if (!keepAlpha) {
            frame->ReplaceAlphaWithTransparentColor();
        }
    }
    return 1;
}
