/*
 * A bitmap that keeps its software planes in the CWinDibBitmap base and owns a texture object,
 * m_TextureData, for GL drawing. A drawing call whose destination is the screen's current draw
 * target goes through GlBlit, which sets a blend mode and blits that texture; other destinations
 * mostly fall back to the base class's software routines. SetBits and SetAlphaBits may upload at
 * once, depending on the render switches. The stretch, line, outline and fast-draw calls,
 * ReplaceAlphaWithTransparentColor and the two-argument DrawToDeviceScreen do nothing here.
 */
#include "render/WinDibBitmapOGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "TargetRect.h"
#include "render/GlesApi.h"
#include "render/GlesGlobals.h"
#include "render/RenderHost.h"

using namespace render_detail;

CWinDibBitmapOGLES::CWinDibBitmapOGLES(IRenderHost* game) : CWinDibBitmap(game), m_TextureData(game) {}

// If this bitmap is the current draw target, the staging buffer is freed first; then the bitmap
// leaves the OGLES list and its texture is released.
CWinDibBitmapOGLES::~CWinDibBitmapOGLES() {
    if (ScreenOf(m_pGame).m_pDrawTarget == this) OGLES_FreeTextureStagingBuffer();
    OGLES_RemoveBitmapFromList(this);
    m_TextureData.ReleaseTextureData();
}

bool CWinDibBitmapOGLES::IsDrawTarget(IDibBitmap* dst) const {
    return dst != nullptr && dst == ScreenOf(m_pGame).m_pDrawTarget;
}

namespace {

// With hardware textures and immediate upload, a plane just given goes to the texture at once.
// When that fails the bitmap lets go of the plane again (the caller still owns it): 0.
int KeepIfUploaded(IRenderHost* game, CWinDibBitmapOGLES& bitmap, unsigned char*& plane) {
    // Only the two switches together start an upload; otherwise the plane is kept and 1 returned.
    const TRenderSwitches& switches = RenderSwitchesOf(game);
    if (switches.m_bHardwareTextures && switches.m_bImmediateUpload && !bitmap.HWUpdateTexture()) {
        plane = nullptr;
        return 0;
    }
    return 1;
}

}  // namespace

// The plane is marked valid before any upload is tried.
int CWinDibBitmapOGLES::SetBits(unsigned char* pixels, int w, int h) {
    CWinDibBitmap::SetBits(pixels, w, h);
    m_PixelsValid = true;
    return KeepIfUploaded(m_pGame, *this, m_Bits);
}

int CWinDibBitmapOGLES::SetAlphaBits(unsigned char* alpha, int w, int h) {
    CWinDibBitmap::SetAlphaBits(alpha, w, h);
    m_AlphaValid = true;
    return KeepIfUploaded(m_pGame, *this, m_AlphaBits);
}

// Goes through FillRectangle over the stored size, so it uses GL only when this bitmap is itself
// the draw target.
void CWinDibBitmapOGLES::ClearBitmap(unsigned char r, unsigned char g, unsigned char b) {
    FillRectangle(0, 0, m_StoredWidth, m_StoredHeight, r, g, b);
}

// Returns 1 whatever the base returns.
int CWinDibBitmapOGLES::Destroy() {
    CWinDibBitmap::Destroy();
    m_TextureData.ReleaseTextureData();
    return 1;
}

int CWinDibBitmapOGLES::DestroyAlpha() { return CWinDibBitmap::DestroyAlpha(); }

int CWinDibBitmapOGLES::DestroyBits() { return CWinDibBitmap::DestroyBits(); }

// The alpha is 255 plus alphaOffset, clamped, so -100 gives 155 and +20 gives 255. A w or h of 0
// means the bitmap's full width or height.
void CWinDibBitmapOGLES::GlBlit(int blendMode, int x, int y, int w, int h, int sx, int sy, int r, int g, int b,
                                int alphaOffset) {
    const int alpha = std::clamp(255 + alphaOffset, 0, 255);
    if (w == 0) w = m_Width;
    if (h == 0) h = m_Height;
    Renderer_SetBlendMode(blendMode, this);
    m_TextureData.Blt(ScreenOf(m_pGame).m_pDrawTarget, x, y, w, h, sx, sy, r, g, b, alpha);
}

void CWinDibBitmapOGLES::Draw(IDibBitmap* dst, int x, int y, int w, int h, int flags, int alphaOffset) {
    if (!IsDrawTarget(dst)) {
        CWinDibBitmap::Draw(dst, x, y, w, h, flags, alphaOffset);
        return;
    }
    auto* target = dynamic_cast<CWinDibBitmap*>(dst);
    const int dstStoredHeight = target ? target->GetStoredHeight() : dst->m_BufferHeight;
    // Turned modes move the position into the target's stored frame. In mode 1, with a target
    // height of 320 and a stored width of 40, (10, 20) becomes (20, 270).
    if (m_OrientationMode == kOrientationTurned1) {
        const int nx = y, ny = dst->m_Height - m_StoredWidth - x;
        x = nx;
        y = ny;
    } else if (m_OrientationMode == kOrientationTurned2) {
        const int nx = dstStoredHeight - m_StoredHeight - y, ny = x;
        x = nx;
        y = ny;
    }
    if (w == 0) w = m_Width;
    if (h == 0) h = m_Height;
    // Skips only a blit lying wholly outside the target: y = -50 with h = 40 gives min -10, below
    // max 0.
    if (std::min(y + h, dst->m_Height) < std::max(y, 0) || std::min(x + w, dst->m_Width) < std::max(x, 0)) return;
    // An alpha plane or a negative alphaOffset calls for blending; otherwise the blit is opaque.
    const bool blend = GetAlphaBits() != nullptr || alphaOffset < 0;
    GlBlit(blend ? Renderer_BlendMode_Normal : Renderer_BlendMode_Opaque, x, y, w, h, 0, 0, 255, 255, 255, alphaOffset);
}

void CWinDibBitmapOGLES::DrawOpaque(IDibBitmap* dst, int x, int y, int w, int h, int flags) {
    // A bitmap with an alpha plane is still blended here, since Draw's rule applies.
    Draw(dst, x, y, w, h, flags, 0);
}

void CWinDibBitmapOGLES::FastDraw(IDibBitmap*, int, int) {}

// from, to and n count pixels, and memmove allows the two ranges to overlap.
void CWinDibBitmapOGLES::FastCopy(IDibBitmap* dst, int from, int to, int n) {
    if (!dst || !m_Bits || !dst->GetBits() || n <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(m_BytesPerPixel);
    std::memmove(dst->GetBits() + static_cast<std::size_t>(to) * bytes, m_Bits + static_cast<std::size_t>(from) * bytes,
                 static_cast<std::size_t>(n) * bytes);
}

void CWinDibBitmapOGLES::StretchDraw(IDibBitmap*, int, int, int, int, int, int, int, int, int, int) {}

void CWinDibBitmapOGLES::FillAlphaNoStretch(IDibBitmap* dst, unsigned char r, unsigned char g, unsigned char b, int x,
                                            int y, int w, int h, int flags, int alphaOffset) {
    if (!IsDrawTarget(dst)) {
        CWinDibBitmap::FillAlphaNoStretch(dst, r, g, b, x, y, w, h, flags, alphaOffset);
        return;
    }
    // When there is an alpha plane or a negative offset, the colour is drawn through TexEnvBlend.
    const bool shape = GetAlphaBits() != nullptr || alphaOffset < 0;
    GlBlit(shape ? Renderer_BlendMode_TexEnvBlend : Renderer_BlendMode_Opaque, x, y, w, h, 0, 0, r, g, b, alphaOffset);
}

void CWinDibBitmapOGLES::FillAlphaNoStretchAdditive(IDibBitmap*, unsigned char r, unsigned char g, unsigned char b,
                                                    int x, int y, int w, int h, int, int alphaOffset) {
    // Always goes through GL, with no draw-target check and no software fallback.
    GlBlit(Renderer_BlendMode_Additive, x, y, w, h, 0, 0, r, g, b, alphaOffset);
}

void CWinDibBitmapOGLES::BitBlt(IDibBitmap* dst, int x, int y, int w, int h, int sx, int sy, int alphaOffset) {
    if (!IsDrawTarget(dst)) {
        CWinDibBitmap::BitBlt(dst, x, y, w, h, sx, sy, alphaOffset);
        return;
    }
    // Drawn opaque only when IsDrawnWhole holds for this bitmap and alphaOffset is not negative.
    const bool opaque = IsDrawnWhole(this) && alphaOffset >= 0;
    GlBlit(opaque ? Renderer_BlendMode_Opaque : Renderer_BlendMode_Normal, x, y, w, h, sx, sy, 255, 255, 255,
           alphaOffset);
}

void CWinDibBitmapOGLES::BitBltAdditive(IDibBitmap* dst, int x, int y, int w, int h, int sx, int sy, int alphaOffset) {
    if (!IsDrawTarget(dst)) {
        CWinDibBitmap::BitBltAdditive(dst, x, y, w, h, sx, sy, alphaOffset);
        return;
    }
    GlBlit(Renderer_BlendMode_Additive, x, y, w, h, sx, sy, 255, 255, 255, alphaOffset);
}

void CWinDibBitmapOGLES::BitBltMultiply(IDibBitmap* dst, int r, int g, int b, int x, int y, int w, int h, int sx,
                                        int sy, int alphaOffset) {
    if (!IsDrawTarget(dst)) {
        CWinDibBitmap::BitBltMultiply(dst, r, g, b, x, y, w, h, sx, sy, alphaOffset);
        return;
    }
    const bool opaque = IsDrawnWhole(this) && alphaOffset >= 0;
    GlBlit(opaque ? Renderer_BlendMode_Opaque : Renderer_BlendMode_Normal, x, y, w, h, sx, sy, r, g, b, alphaOffset);
}

void CWinDibBitmapOGLES::BitBltMultiplyAdditive(IDibBitmap* dst, int r, int g, int b, int x, int y, int w, int h,
                                                int sx, int sy, int alphaOffset) {
    // Unlike the other variants it has no software path: other destinations draw nothing.
    if (!IsDrawTarget(dst)) return;
    GlBlit(Renderer_BlendMode_Additive, x, y, w, h, sx, sy, r, g, b, alphaOffset);
}

void CWinDibBitmapOGLES::DrawToDeviceScreen() {
    // Pending GL work is flushed before the frame is presented.
    GLES_FlushBuffer();
    GLES_RenderToScreenOrSwapBuffers();
}

void CWinDibBitmapOGLES::DrawToDeviceScreen(int, int) {}

void CWinDibBitmapOGLES::SetBitsPerPixel(int bits) {
    m_BitsPerPixel = bits;
    // Below 24 bits a pixel takes 2 bytes, otherwise 3: 16 gives 2, while 24 and 32 give 3.
    m_BytesPerPixel = bits < 24 ? 2 : 3;
}

int CWinDibBitmapOGLES::GetBitsPerPixel() { return m_BitsPerPixel; }

void CWinDibBitmapOGLES::DrawLineV(int, int, int, unsigned char, unsigned char, unsigned char, unsigned char) {}

void CWinDibBitmapOGLES::DrawLineH(int, int, int, unsigned char, unsigned char, unsigned char, unsigned char) {}

void CWinDibBitmapOGLES::DrawRectangle(int, int, int, int, unsigned char, unsigned char, unsigned char) {}

void CWinDibBitmapOGLES::ReplaceAlphaWithTransparentColor() {}

void CWinDibBitmapOGLES::FillRectangle(int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    if (!IsDrawTarget(this) || !m_Bits) {
        CWinDibBitmap::FillRectangle(x, y, w, h, r, g, b);
        return;
    }
    // The rectangle is turned to the bitmap's orientation and clipped; if clipping leaves nothing,
    // nothing is drawn. All four vertices get the same opaque colour.
    TTargetRect rect = ToTargetRect(m_OrientationMode, m_Width, m_Height, x, y, w, h);
    if (!ClipTargetRect(rect, m_Width, m_Height)) return;
    Renderer_SetBlendMode(Renderer_BlendMode_Opaque, this);
    const GLubyte c[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    RenderTargetRect(rect, c);
}

void CWinDibBitmapOGLES::AddBrightness(short delta) {
    if (!m_Bits) return;
    // Only the back buffer is brightened through GL; other bitmaps use the software routine.
    if (ScreenOf(m_pGame).m_pBackBuffer != this) {
        CWinDibBitmap::AddBrightness(delta);
        return;
    }
    Renderer_SetBlendMode(Renderer_BlendMode_Additive, this);
    GLES_SelectTexture(0, g_prefer_GL_NEAREST);
    // The quad covers the stored size with coordinates shifted left by 8, and its texture
    // coordinates are all 0.
    const GLfixed xy[8] = {
        0, 0, m_StoredWidth << 8, 0, m_StoredWidth << 8, m_StoredHeight << 8, 0, m_StoredHeight << 8};
    const GLfixed uv[8] = {};
    // Only the low 8 bits of delta reach the alpha, so 300 gives 44.
    const GLubyte a = static_cast<GLubyte>(delta & 0xFF);
    const GLubyte c[16] = {255, 255, 255, a, 255, 255, 255, a, 255, 255, 255, a, 255, 255, 255, a};
    GLES_RenderQUAD(xy, uv, c);
}
