// CSpriteSet: loading the frames by kind, forced atlases and atlas sub-sets.
#include <new>
#include <string>

#include "SpriteImages.h"
#include "core/SafeFormat.h"
#include "render/BitmapUtils.h"
#include "render/DibBitmap.h"
#include "render/ImageLoaders.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteSet.h"

using namespace sprites_detail;

namespace {

// The texels a set's frames go up as: 32-bit when the set forces it, else as the host's switch says.
TexelDepth UploadDepth(const CSpriteSet& set) {
    return set.m_force_8888_texture ? TexelDepth::kForce8888 : TexelDepth::kBySwitches;
}

}  // namespace

int CSpriteSet::Refuse(const CommonString& why) {
    m_LoadFailure = why;
    return 0;
}

void CSpriteSet::NoteImage(const CommonString& path, const char* how) {
    // The member the loaders read, as the paks name it; none there: the path the set gives.
    const std::string member = ImageMemberOf(m_pGame, path.GetDataConst());
    m_LoadFailure = !member.empty() ? CommonString("its image ") + CommonString(member.c_str()) + CommonString(" ") +
                                          CommonString(how)
                                    : CommonString("its image ") + path +
                                          CommonString(" is missing from the paks (no .png or .jpg of it, 1x or 2x)");
}

int CSpriteSet::FailImage(const CommonString& path, const char* how) {
    NoteImage(path, how);
    return FailLoad();
}

int CSpriteSet::FailLoad() {
    if (m_Frames != nullptr) {
        for (int i = 0; i < m_nNumFrames; ++i) {
            delete m_Frames[i];
        }
        delete[] m_Frames;
        m_Frames = nullptr;
    }
    delete[] m_FrameCoords;
    m_FrameCoords = nullptr;
    SafeDelete(m_pForcedAtlasSource);
    SafeDelete(m_pCommonAlpha);
    m_nNumFrames = 0;
    if (m_nRefCount > 0) {
        --m_nRefCount;
    }
    return 0;
}

int CSpriteSet::LoadByKind() {
    int loaded = 0;
    switch (m_nKind) {
        case kSpriteSetSingle:
            loaded = LoadSingle();
            break;
        case kSpriteSetMulti:
            loaded = LoadMulti(false);
            break;
        case kSpriteSetMultiOptional:
            loaded = LoadMulti(true);
            break;
        case kSpriteSetSingleCommonAlpha:
            loaded = LoadSingleCommonAlpha();
            break;
        default:
            return Refuse(CommonString("it has no kind"));
    }
    if (loaded == 0) {
        if (m_LoadFailure.Length() == 0) m_LoadFailure = CommonString("its images cannot be loaded");
        return 0;
    }
    const bool gl = IsGlesRenderer(m_pGame);
    if (gl && (m_remove_rgba_in3d || m_pGame->SpriteSwitches().m_bGlobalRemoveRGBA) && m_Frames != nullptr) {
        for (int i = 0; i < m_nNumFrames; ++i) {
            if (m_Frames[i] != nullptr) {
                m_Frames[i]->HWReleasePixelDataInRAM();
            }
        }
    }
    return 1;
}

int CSpriteSet::LoadSingle() {
    if (m_a == 0 || m_b == 0 || (m_File.Length() == 0 && m_AFile.Length() == 0)) {
        return Refuse(CommonString("it names no image, or no frames to cut from it"));
    }
    // Views of one texture exist only on the GL renderer; the software bitmap would make every
    // forced-atlas frame an empty picture, so there the strip is cut as usual.
    if (m_pGame->SpriteSwitches().m_bTextureAtlasMode && IsGlesRenderer(m_pGame) && m_a >= 2 && m_force_atlas) {
        return LoadForcedAtlas();
    }
    TSheetCells cut;
    if (VisibleObjectWithSpritesLoad(m_a, m_b, m_File.GetData(), m_AFile.GetData(), 0, m_nRefCount, m_nNumFrames,
                                     m_Frames, m_FrameCoords, true, m_pGame, true, TextureUpload::kBySwitches,
                                     UploadDepth(*this), &cut) != 0)
        return 1;
    // The strip loader has freed what it made and given its reference back.
    NoteStrip(&cut);
    return 0;
}

void CSpriteSet::NoteStrip(const TSheetCells* cut) {
    const CommonString path = m_pGame->GetImagesDirectory() + (m_File.Length() > 0 ? m_File : m_AFile);
    // A strip that loaded and was refused says what it measures; one that did not load cannot.
    const CommonString how = cut != nullptr && cut->width > 0
                                 ? CommonString(DescribeSheetCut(*cut, m_a, m_b).c_str())
                                 : SafeFormat("does not load, or does not cut into %d frames of %d a row", {m_a, m_b});
    NoteImage(path, how.GetDataConst());
}

int CSpriteSet::LoadForcedAtlas() {
    ++m_nRefCount;
    if (m_Frames != nullptr) {
        return 1;
    }
    const int columns = m_b;
    if (columns < 1 || m_a < 1) {
        return FailLoad();
    }
    auto* strip = new (std::nothrow) CSpriteSet();
    if (strip == nullptr) {
        return FailLoad();
    }
    m_pForcedAtlasSource = strip;
    strip->DefineSpriteSetMulti(m_pGame, m_File, m_AFile, 1, 1);
    strip->m_remove_rgba_in3d = (m_remove_rgba_in3d || m_pGame->SpriteSwitches().m_bGlobalRemoveRGBA) ? 1 : 0;
    strip->m_force_8888_texture = m_force_8888_texture;
    if (strip->AddReference() == 0 || strip->GetFrame(0) == nullptr) {
        m_LoadFailure = strip->m_LoadFailure;
        return FailLoad();
    }
    IDibBitmap* image = strip->GetFrame(0);
    // The views are cut in the strip's stored texels, the units of its texture: a 2x strip has
    // twice as many as it stands tall and wide in the layout, and each view halves them again.
    int stripW = 0, stripH = 0;
    StoredSizeAsSeen(image, stripW, stripH);
    // Cut as the strip cutter cuts: a last row that is not full still gets its frames, and a strip
    // that does not divide into whole cells is refused.
    const TSheetCells cells = SheetCellsOf(stripW, stripH, m_a, columns);
    if (!cells.whole) {
        NoteStrip(&cells);
        return FailLoad();
    }
    const int frameW = cells.cellW;
    const int frameH = cells.cellH;
    m_Frames = new (std::nothrow) IDibBitmap*[m_a]();
    if (m_Frames == nullptr) {
        return FailLoad();
    }
    m_nNumFrames = m_a;
    for (int i = 0; i < m_a; ++i) {
        IDibBitmap* frame = m_pGame->CreateBitmapObject();
        m_Frames[i] = frame;
        if (frame == nullptr ||
            frame->HWInitFromTextureAtlas(image, (i % columns) * frameW, (i / columns) * frameH, frameW, frameH) == 0) {
            return FailLoad();
        }
    }
    return 1;
}

int CSpriteSet::LoadMulti(bool optional) {
    if (m_a <= 0 || m_b < 0 || (m_File.Length() == 0 && m_AFile.Length() == 0)) {
        return Refuse(CommonString("it names no image, or no frames to load"));
    }
    ++m_nRefCount;
    if (m_Frames != nullptr) {
        return 1;
    }
    m_Frames = new (std::nothrow) IDibBitmap*[m_a]();
    if (m_Frames == nullptr) {
        return FailLoad();
    }
    m_nNumFrames = m_a;
    const CommonString directory = m_pGame->GetImagesDirectory();
    const bool separateAlpha = m_AFile.Length() > 0 && !(m_AFile == m_File);
    for (int i = 0; i < m_a; ++i) {
        IDibBitmap* frame = m_pGame->CreateBitmapObject();
        if (frame == nullptr) {
            return FailLoad();
        }
        m_Frames[i] = frame;
        // Both images go in before the one upload: once uploaded, the game's configuration
        // releases the pixels and an alpha image arriving later could no longer reach the texture.
        bool ok = true;
        CommonString path;
        if (m_File.Length() > 0) {
            path = directory + FormatSpritePattern(m_File.GetDataConst(), m_b + i);
            ok = ImageLoad(m_pGame, path.GetDataConst(), frame, TextureUpload::kKeepInRam) != nullptr;
        }
        if (ok && !HasAlpha(frame) && separateAlpha) {
            path = directory + FormatSpritePattern(m_AFile.GetDataConst(), m_b + i);
            ok = ImageLoad_Alpha(m_pGame, path.GetDataConst(), frame, TextureUpload::kKeepInRam) != nullptr;
        }
        if (ok && !HasPixels(frame) && !HasAlpha(frame)) {
            ok = false;
        }
        if (ok) {
            ok = frame->HWUpdateTexture(UploadDepth(*this)) != 0;
        }
        if (!ok) {
            if (!optional) {
                return FailImage(path, "does not load");
            }
            delete frame;
            m_Frames[i] = nullptr;
        }
    }
    return 1;
}

int CSpriteSet::LoadSingleCommonAlpha() {
    if (m_a == 0 || m_b == 0 || (m_File.Length() == 0 && m_AFile.Length() == 0)) {
        return Refuse(CommonString("it names no image, or no frames to cut from it"));
    }
    // The frames wait in RAM for the common alpha: uploaded first, their pixels would be released
    // (in the game's configuration) before the alpha could join them in the texture.
    if (VisibleObjectWithSpritesLoad(m_a, m_b, m_File.GetData(), nullptr, 0, m_nRefCount, m_nNumFrames, m_Frames,
                                     m_FrameCoords, true, m_pGame, true, TextureUpload::kKeepInRam) == 0) {
        NoteStrip();
        return 0;
    }
    if (m_pCommonAlpha != nullptr) {
        return 1;  // a second reference on a loaded set
    }
    IDibBitmap* alpha = m_pGame->CreateBitmapObject();
    if (alpha == nullptr) {
        return FailLoad();
    }
    m_pCommonAlpha = alpha;
    // The plane stays in RAM for the set's life: every frame reads it as its own.
    const CommonString path = m_pGame->GetImagesDirectory() + m_AFile;
    if (ImageLoad_Alpha(m_pGame, path.GetDataConst(), alpha, TextureUpload::kKeepInRam) == nullptr ||
        alpha->GetAlphaBits() == nullptr) {
        return FailImage(path, "does not load as an alpha image");
    }
    int alphaW = 0, alphaH = 0;
    StoredSize(alpha, alphaW, alphaH);
    for (int i = 0; i < m_nNumFrames; ++i) {
        IDibBitmap* frame = m_Frames[i];
        if (frame == nullptr) {
            continue;
        }
        // The shared plane is read with each frame's own stride and height: one of another size
        // would be read past its end.
        int frameW = 0, frameH = 0;
        StoredSize(frame, frameW, frameH);
        if (frameW != alphaW || frameH != alphaH) {
            m_LoadFailure = CommonString("its alpha image ") + path +
                            SafeFormat(" is %dx%d, its frames %dx%d", {alphaW, alphaH, frameW, frameH});
            return FailLoad();
        }
        frame->SetExternalAlpha(alpha->GetAlphaBits());
        (void)frame->HWUpdateTexture(UploadDepth(*this));
    }
    return 1;
}

int CSpriteSet::LoadSpriteSetFromTextureAtlas(CSpriteSet* textureSet) {
    if (m_AtlasItemPattern.Length() == 0 || m_nItemCount <= 0 || m_nFirstItem < 0 || textureSet == nullptr ||
        textureSet->GetFrame(0) == nullptr) {
        return Refuse(CommonString("its atlas items or its atlas texture set ") + m_AtlasTextureSet +
                      CommonString(" give no frames"));
    }
    ++m_nRefCount;
    if (m_Frames != nullptr) {
        return 1;
    }
    m_Frames = new (std::nothrow) IDibBitmap*[m_nItemCount]();
    if (m_Frames == nullptr) {
        return FailLoad();
    }
    m_nNumFrames = m_nItemCount;
    IDibBitmap* atlas = textureSet->GetFrame(0);
    for (int i = 0; i < m_nItemCount; ++i) {
        const CommonString itemName = FormatSpritePattern(m_AtlasItemPattern.GetDataConst(), m_nFirstItem + i);
        CSpriteSetTextureAtlasItem* item = textureSet->FindAtlasItem(itemName.GetDataConst());
        if (item == nullptr) {
            // Told with the atlas file the item is missing from: the member a fix goes in.
            const CommonString data = textureSet->m_bHasAtlasData
                                          ? m_pGame->GetImagesDirectory() + textureSet->m_AtlasDataFile +
                                                CommonString(", the atlas data of its atlas texture set ") +
                                                m_AtlasTextureSet
                                          : CommonString("the atlas data of its atlas texture set ") +
                                                m_AtlasTextureSet + CommonString(", which names none (atlas_data)");
            m_LoadFailure = CommonString("its atlas item ") + itemName + CommonString(" is not in ") + data;
            return FailLoad();
        }
        IDibBitmap* frame = m_pGame->CreateBitmapObject();
        m_Frames[i] = frame;
        if (frame == nullptr ||
            frame->HWInitFromTextureAtlas(atlas, item->m_x, item->m_y, item->m_Width, item->m_Height) == 0) {
            return FailLoad();
        }
    }
    return 1;
}
