// CBitmapFontText: loading the glyph image and the metrics, the glyph layout and measuring.
// Drawing is in BitmapFont_Draw.cpp (integer positions) and BitmapFont_DrawF.cpp (GL ES, scaled).
#include "text/BitmapFont.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/MemFile.h"
#include "render/DibBitmap.h"
#include "render/ImageLoaders.h"
#include "render/RenderHost.h"
#include "render/WinDibBitmap.h"

namespace {

// Reads up to 4 little-endian bytes at pos; the bytes that are missing at the end read as 0.
// Returns how many bytes were there.
int ReadLE32(std::span<const std::uint8_t> bytes, std::size_t& pos, std::uint32_t& value) {
    value = 0;
    int got = 0;
    while (got < 4 && pos < bytes.size()) {
        value |= static_cast<std::uint32_t>(bytes[pos]) << (8 * got);
        ++pos;
        ++got;
    }
    return got;
}

void StoredSizeOf(IDibBitmap* bitmap, int& w, int& h) {
    w = h = 0;
    if (auto* soft = dynamic_cast<CWinDibBitmap*>(bitmap)) {
        w = soft->GetStoredWidth();
        h = soft->GetStoredHeight();
    }
}

}  // namespace

EFdbResult DecodeFdb(std::span<const std::uint8_t> bytes, const char* name, TFdbData& out) {
    out = TFdbData();
    const char* member = name != nullptr ? name : "";
    std::size_t pos = 0;
    std::uint32_t value = 0;
    // The width table holds every code from 32 to 255: one that ends early would leave the
    // codes after it without a width, drawn as nothing.
    if (bytes.size() < static_cast<std::size_t>(kFdbAbcBlockSize)) {
        std::fprintf(stderr,
                     "font: %s is damaged: its width table ends after %zu of its %d bytes (%zu of the %d codes "
                     "whole): the file is cut short\n",
                     member, bytes.size(), kFdbAbcBlockSize, bytes.size() / 12, kFdbCodeCount);
        return EFdbResult::ShortWidthTable;
    }
    for (int c = kFdbFirstCode; c < 256; ++c) {
        TABCWidth& abc = out.abc[c];
        (void)ReadLE32(bytes, pos, value);
        abc.A = static_cast<int>(value);
        (void)ReadLE32(bytes, pos, value);
        abc.B = value;
        (void)ReadLE32(bytes, pos, value);
        abc.C = static_cast<int>(value);
    }
    // A width beyond kFdbMaxQuarterPixels either way is none a glyph image holds. A lead or a
    // width above the limit is taken from the space when the glyphs are laid out, so only the
    // space's own must be sane; a lead below it, a trailing space or an inset beyond it in either
    // direction would throw the pen or the line off by hundreds of pixels.
    const auto absurd = [&](const char* what, int code, long long v) {
        std::fprintf(stderr, "font: %s is damaged: %s of code %d is %lld quarter pixels, beyond the %d a glyph may have\n",
                     member, what, code, v, kFdbMaxQuarterPixels);
        return EFdbResult::AbsurdSize;
    };
    if (out.abc[32].A > kFdbMaxQuarterPixels) return absurd("the lead (A)", 32, out.abc[32].A);
    if (out.abc[32].B > static_cast<unsigned>(kFdbMaxQuarterPixels)) return absurd("the width (B)", 32, out.abc[32].B);
    for (int c = kFdbFirstCode; c < 256; ++c) {
        if (out.abc[c].A < -kFdbMaxQuarterPixels) return absurd("the lead (A)", c, out.abc[c].A);
        if (out.abc[c].C < -kFdbMaxQuarterPixels || out.abc[c].C > kFdbMaxQuarterPixels)
            return absurd("the trailing space (C)", c, out.abc[c].C);
    }
    // The inset, then the glyph count: each absent (the file ends before it) or whole.
    enum class EField { Absent, Whole, Cut };
    const auto readField = [&](const char* what, int& field) {
        const std::size_t left = bytes.size() - pos;
        if (left == 0) return EField::Absent;
        if (left < 4) {
            std::fprintf(stderr, "font: %s is damaged: its %s ends after %zu of its 4 bytes: the file is cut short\n",
                         member, what, left);
            return EField::Cut;
        }
        (void)ReadLE32(bytes, pos, value);
        field = static_cast<int>(value);
        return EField::Whole;
    };
    EField read = readField("vertical inset", out.verticalInset);
    if (read != EField::Whole) return read == EField::Absent ? EFdbResult::Ok : EFdbResult::ShortHeader;
    out.hasInset = true;
    if (out.verticalInset < -kFdbMaxQuarterPixels || out.verticalInset > kFdbMaxQuarterPixels) {
        std::fprintf(stderr, "font: %s is damaged: its vertical inset is %d quarter pixels, beyond the %d a line may have\n",
                     member, out.verticalInset, kFdbMaxQuarterPixels);
        return EFdbResult::AbsurdSize;
    }
    int count = 0;
    read = readField("glyph count", count);
    if (read != EField::Whole) return read == EField::Absent ? EFdbResult::Ok : EFdbResult::ShortHeader;
    if (count < 1 || count > kFdbMaxGlyphs) {
        std::fprintf(stderr, "font: %s is damaged: its glyph count %d is outside 1..%d\n", member, count, kFdbMaxGlyphs);
        return EFdbResult::BadGlyphCount;
    }
    if (bytes.size() - pos < static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "font: %s is damaged: its glyph list of %d codes ends after %zu: the file is cut short\n",
                     member, count, bytes.size() - pos);
        return EFdbResult::ShortGlyphList;
    }
    std::memcpy(out.glyphs, bytes.data() + pos, static_cast<std::size_t>(count));
    out.glyphCount = count;
    return EFdbResult::Ok;
}

CBitmapFontText::CBitmapFontText(IRenderHost* game) : m_pGame(game) {}

CBitmapFontText::~CBitmapFontText() {
    std::free(m_pGlyphList);
    m_pGlyphList = nullptr;
    m_nGlyphCount = 0;
    Destroy();
    Close();
}

void CBitmapFontText::Destroy() {
    // Planes are asked of the glyph image at each draw; a pointer kept across an upload would
    // point at memory the upload may have released.
}

void CBitmapFontText::Close() {
    SafeDelete(m_pGlyphImage);
    m_nImageWidth = m_nImageHeight = 0;
    m_nStoredWidth = m_nStoredHeight = 0;
}

void CBitmapFontText::HWReleasePixelDataInRAM() {
    if (m_pGlyphImage != nullptr) {
        m_pGlyphImage->HWReleasePixelDataInRAM();
    }
}

int CBitmapFontText::LoadFont(const char* path) {
    Destroy();
    Close();
    if (m_pGame == nullptr || path == nullptr) {
        return 0;
    }
    const std::string full(path);
    const std::string base = full.size() >= 4 ? full.substr(0, full.size() - 4) : std::string();
    m_pGlyphImage = m_pGame->CreateBitmapObject();
    if (m_pGlyphImage == nullptr) {
        return 0;
    }
    m_pGlyphImage->SetOrientaionMode(kOrientationNormal);

    // The planes stay in RAM until both are in; the one upload follows below.
    constexpr TextureUpload kInRam = TextureUpload::kKeepInRam;
    if (ImageLoad(m_pGame, (base + "_rgba").c_str(), m_pGlyphImage, kInRam) == nullptr) {
        // A colour picture that is there but cannot be read is the font's fault, told by its
        // reader: the alpha-only form is for a font that has no colour picture, and read in its
        // place it would only add a second, wrong reason.
        if (!ImageMemberOf(m_pGame, (base + "_rgba").c_str()).empty() ||
            ImageLoad_JPG_Alpha(m_pGame, path, m_pGlyphImage, kInRam) == nullptr) {
            Close();
            return 0;
        }
        // The colour plane must match the alpha plane texel for texel; one of another size is
        // ignored as a missing one is, and the font stays alpha-only.
        const std::string eff = base + "_eff.jpg";
        IDibBitmap* probe = m_pGame->CreateBitmapObject();
        if (probe != nullptr) {
            probe->SetOrientaionMode(kOrientationNormal);
            int pw = 0, ph = 0, aw = 0, ah = 0;
            if (ImageLoad_JPG(m_pGame, eff.c_str(), probe, kInRam) != nullptr) {
                StoredSizeOf(probe, pw, ph);
                StoredSizeOf(m_pGlyphImage, aw, ah);
                if (pw == aw && ph == ah) {
                    (void)ImageLoad_JPG(m_pGame, eff.c_str(), m_pGlyphImage, kInRam);
                }
            }
            delete probe;
        }
    }

    m_nImageWidth = m_pGlyphImage->m_Width;
    m_nImageHeight = m_pGlyphImage->m_Height;
    StoredSizeOf(m_pGlyphImage, m_nStoredWidth, m_nStoredHeight);
    (void)m_pGlyphImage->HWUpdateTexture();
    if (m_pGame->RenderSwitches().m_bReleasePixelsAfterUpload) {
        m_pGlyphImage->HWReleasePixelDataInRAM();
    }

    std::unique_ptr<CMemoryFile> file(m_pGame->CreateMemoryFileObject());
    if (file == nullptr) {
        std::fprintf(stderr, "font: %s: out of memory reading its metrics\n", path);
        ResetMetrics();
        ForgetLayout();
        return 0;
    }
    std::string metrics = full + ".fdb";
    if (file->Open(m_pGame, metrics.c_str(), FileMode::Read) == 0) {
        metrics = base + ".fdb";
        if (file->Open(m_pGame, metrics.c_str(), FileMode::Read) == 0) {
            std::fprintf(stderr, "font: %s: no metrics file (%s.fdb or %s)\n", path, path, metrics.c_str());
            // Nothing of the font loaded before may stay laid out over the new glyph image.
            ResetMetrics();
            ForgetLayout();
            return 0;
        }
    }
    if (file->Seek(0, FileSeek::Start) == 0) {
        Close();
        return 0;
    }
    const int size = file->GetSize();
    const auto* data = static_cast<const std::uint8_t*>(file->GetBuffer());
    const std::span<const std::uint8_t> bytes =
        data != nullptr && size > 0 ? std::span<const std::uint8_t>(data, static_cast<std::size_t>(size))
                                    : std::span<const std::uint8_t>();
    if (LoadMetricsFromBytes(bytes, metrics.c_str()) == 0) {
        return 0;
    }
    // The picture as the paks name it; the alpha-only form of the font is read from `path` itself.
    std::string picture = ImageMemberOf(m_pGame, (base + "_rgba").c_str());
    if (picture.empty()) picture = full;
    return LayOutOverPicture(m_nImageWidth, m_nImageHeight, metrics.c_str(), picture.c_str()) ? 1 : 0;
}

bool CBitmapFontText::LayOutOverPicture(int width, int height, const char* metrics, const char* picture) {
    m_nImageWidth = std::max(width, 0);
    m_nImageHeight = std::max(height, 0);
    LayOutGlyphs();
    m_nSpaceWidth = m_Advances[static_cast<unsigned char>('_')];
    if (GlyphsFitPicture(metrics != nullptr ? metrics : "", picture != nullptr ? picture : "")) return true;
    ForgetLayout();
    return false;
}

bool CBitmapFontText::GlyphsFitPicture(const char* metrics, const char* picture) const {
    const int cells = m_nGlyphCount > 0 ? m_nGlyphCount : kFdbCodeCount;
    const int cols = m_nGlyphCount > 0 && m_nGlyphCount <= 16 ? m_nGlyphCount : 16;
    bool anyWidth = false;
    for (int i = 0; i < cells; ++i) {
        const int c = m_nGlyphCount > 0 ? m_pGlyphList[i] : kFdbFirstCode + i;
        const TGlyphRect& rect = m_GlyphRects[c];
        // The cell ends where the next column begins.
        const long long cellRight = (static_cast<long long>(m_nImageWidth) * (i % cols + 1)) / cols;
        if (rect.right > cellRight || rect.right < rect.left) {
            std::fprintf(stderr,
                         "font: %s does not fit its picture %s: the glyph of code %d is %lld pixels wide, but the "
                         "%d x %d picture gives its %d columns cells of %lld pixels\n",
                         metrics, picture, c, static_cast<long long>(rect.right) - rect.left, m_nImageWidth,
                         m_nImageHeight, cols, cellRight - rect.left);
            return false;
        }
        if (c != ' ' && m_ABC[c].B > 0) anyWidth = true;
    }
    if (!anyWidth) {
        std::fprintf(stderr, "font: %s is damaged: none of its %d glyphs has a width (B), so every text is blank\n",
                     metrics, cells);
        return false;
    }
    // The line's height is the cell's less the inset; a picture too low for it leaves no line.
    if (m_nCellHeight - (m_nVerticalInset >> 1) < 1) {
        std::fprintf(stderr,
                     "font: %s does not fit its picture %s: the %d x %d picture gives cells %d pixels high, which "
                     "its vertical inset of %d quarter pixels leaves no line of\n",
                     metrics, picture, m_nImageWidth, m_nImageHeight, m_nCellHeight, m_nVerticalInset);
        return false;
    }
    return true;
}

void CBitmapFontText::ResetMetrics() {
    for (TABCWidth& abc : m_ABC) {
        abc = TABCWidth();
    }
    m_nVerticalInset = 0;
    std::free(m_pGlyphList);
    m_pGlyphList = nullptr;
    m_nGlyphCount = 0;
}

int CBitmapFontText::LoadMetricsFromBytes(std::span<const std::uint8_t> bytes, const char* name) {
    // A reload starts from nothing: an inset or glyph list of the font loaded before must not
    // survive into a file that has none.
    ResetMetrics();
    auto fdb = std::make_unique<TFdbData>();
    const EFdbResult result = DecodeFdb(bytes, name, *fdb);
    for (int c = kFdbFirstCode; c < 256; ++c) {
        m_ABC[c] = fdb->abc[c];
    }
    if (fdb->hasInset) {
        m_nVerticalInset = fdb->verticalInset;
    }
    if (result != EFdbResult::Ok) {
        ForgetLayout();
        return 0;
    }
    if (fdb->glyphCount > 0) {
        m_pGlyphList = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(fdb->glyphCount)));
        if (m_pGlyphList == nullptr) {
            ForgetLayout();
            return 0;
        }
        std::memcpy(m_pGlyphList, fdb->glyphs, static_cast<std::size_t>(fdb->glyphCount));
        m_nGlyphCount = fdb->glyphCount;
    }
    LayOutGlyphs();
    m_nSpaceWidth = m_Advances[static_cast<unsigned char>('_')];
    return 1;
}

void CBitmapFontText::ForgetLayout() {
    // The cells of the font loaded before do not describe the new glyph image: a reload whose
    // metrics fail leaves no glyph to draw rather than the old font's rectangles and advances.
    for (int c = 0; c < 256; ++c) {
        m_GlyphRects[c] = TGlyphRect();
        m_Advances[c] = 0;
    }
    m_nCellWidth = m_nCellHeight = 0;
    m_nSpaceWidth = 0;
}

void CBitmapFontText::LayOutGlyphs() {
    for (int c = 0; c < 256; ++c) {
        m_GlyphRects[c] = TGlyphRect();
        m_Advances[c] = 0;
    }
    const int W = m_nImageWidth;
    const int H = m_nImageHeight;
    int cols = 16;
    int rows = 14;
    int cells = kFdbCodeCount;
    if (m_nGlyphCount > 0) {
        cells = m_nGlyphCount;
        cols = m_nGlyphCount <= 16 ? m_nGlyphCount : 16;
        rows = m_nGlyphCount <= 16 ? 1 : (m_nGlyphCount + 15) / 16;
    }
    m_nCellWidth = W / cols;
    m_nCellHeight = H / rows;
    for (int i = 0; i < cells; ++i) {
        const int c = m_nGlyphCount > 0 ? m_pGlyphList[i] : kFdbFirstCode + i;
        TABCWidth& abc = m_ABC[c];
        // Values beyond 1000 quarter pixels are damage in the file; the space's stand in.
        if (abc.A > 1000) {
            abc.A = m_ABC[32].A;
        }
        if (abc.B > 1000u) {
            abc.B = m_ABC[32].B;
        }
        const int column = i % cols;
        const int row = i / cols;
        TGlyphRect& rect = m_GlyphRects[c];
        rect.left = static_cast<int>((static_cast<long long>(W) * column) / cols);
        rect.top = static_cast<int>((static_cast<long long>(H) * row) / rows);
        rect.right = rect.left + static_cast<int>((static_cast<std::uint32_t>(abc.A) + abc.B) >> 2);
        rect.bottom = rect.top + m_nCellHeight;
        m_Advances[c] = static_cast<int>((abc.B + static_cast<std::uint32_t>(abc.C)) >> 2);
    }
}

void CBitmapFontText::SetABCWidth(int c, int A, int B, int C) {
    if (c < 0 || c > 255) {
        return;
    }
    m_ABC[c].A = A;
    m_ABC[c].B = static_cast<unsigned int>(B);
    m_ABC[c].C = C;
    m_GlyphRects[c].right = m_GlyphRects[c].left + static_cast<int>((static_cast<long long>(A) + B) / 4);
    m_Advances[c] = static_cast<int>((static_cast<long long>(B) + C) / 4);
}

void CBitmapFontText::GetABCWidth(int c, int& A, int& B, int& C) const {
    if (c < 0 || c > 255) {
        A = B = C = 0;
        return;
    }
    A = m_ABC[c].A;
    B = static_cast<int>(m_ABC[c].B);
    C = m_ABC[c].C;
}

void CBitmapFontText::SetSpaceWidthAsCharBC(char c) { m_nSpaceWidth = m_Advances[static_cast<unsigned char>(c)]; }

void CBitmapFontText::SetSpaceWidthAsCharABC(char c) { m_nSpaceWidth = CharLength2(c); }

void CBitmapFontText::SetSpaceWidthAsInt(int width) { m_nSpaceWidth = width; }

int CBitmapFontText::GetCharHeight() const { return m_nHeightAdjustment + m_nCellHeight - (m_nVerticalInset >> 1); }

int CBitmapFontText::CharLength2(char c) const {
    const unsigned char code = static_cast<unsigned char>(c);
    return m_Advances[code] + (m_ABC[code].A >> 2);
}

int CBitmapFontText::Length2(const char* text) const {
    if (text == nullptr) {
        return 0;
    }
    // Damaged metrics can hold advances near 2^30; the sum saturates instead of overflowing.
    long long width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        width += *p == ' ' ? m_nSpaceWidth : static_cast<long long>(CharLength2(*p)) + m_nLetterSpacing;
        width = std::clamp<long long>(width, INT_MIN, INT_MAX);
    }
    return static_cast<int>(width);
}
