/*
 * Batches textured, coloured triangles into fixed-size vertex, texture-coordinate, colour and
 * index arrays and draws them with one DrawElements per flush. It also keeps a cache of GL state:
 * blend, texture environment and bound texture. Each setter skips the GL call when the cached
 * value already matches, and flushes the pending batch before any change, so queued triangles draw
 * under the state they were queued with. It sets up the 2-D and 3-D projections, including the
 * turn for a landscape game on a turned screen, and gives a scissor limit in the 2-D projection's
 * pixels. Everything here is global and assumes the thread that owns the GL context.
 */
#include "render/GlesGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/GlesApi.h"

// Per vertex: three 16.16 positions, two texture coordinates and four colour bytes; the index
// array holds the triangles' vertex numbers.
GLfixed g_GLES_Coords[kGlesBatchCapacity * 3];
GLfixed g_GLES_TexCoords[kGlesBatchCapacity * 2];
GLubyte g_GLES_Colors[kGlesBatchCapacity * 4];
GLushort g_GLES_Indexes[kGlesBatchCapacity];
std::int32_t g_GLES_NumVertexUsed = 0;
std::int32_t g_GLES_NumIndexesUsed = 0;

// Mirrors of GL state, compared against by the setters; GLES_ResetStateCache and
// GLES_RestoreCachingSupport put them back in step with GL.
int g_GLES_BlendModeEnabled = 0;
GLenum g_GLES_BlendSourceFactor = 0;
GLenum g_GLES_BlendDestFactor = 0;
GLenum g_GLES_TextEnvironmentMode = GL_MODULATE;
std::uint32_t g_TextEnvironmentColorARGB = 0;
GLuint g_Current_texName = 0;
int g_GLES_ColorBufferUsed = 0;
int g_GLES_ColorBufferUsageChanged = 1;
int g_bRenderingMode2D = 1;
int g_bViewportSetUp = 0;
GLint g_prefer_GL_LINEAR = GL_LINEAR;
GLint g_prefer_GL_NEAREST = GL_NEAREST;

namespace {

// Called by GLES_RenderToScreenOrSwapBuffers; with no hook set, that call does nothing.
void (*s_swapBuffers)() = nullptr;

// Makes room for `indexes` more indices and switches the colour array on for the batch. The
// check is made before appending, never after, so the batch cannot overflow.
void PrepareAppend() {
    // A batch whose colour array is not yet switched on is flushed first, so earlier triangles
    // never draw with colours they were not given. ColorBufferUsageChanged becomes 1 only on that
    // switch; after a flush for size alone it becomes 0.
    if (g_GLES_NumIndexesUsed >= kGlesFlushAtIndexes || !g_GLES_ColorBufferUsed) {
        GLES_FlushBuffer();
        g_GLES_ColorBufferUsageChanged = g_GLES_ColorBufferUsed ? 0 : 1;
        g_GLES_ColorBufferUsed = 1;
    }
}

// A null colour list means opaque white: every byte is 255.
void CopyColors(int firstVertex, int vertices, const GLubyte* colors) {
    GLubyte* out = g_GLES_Colors + firstVertex * 4;
    if (colors)
        std::memcpy(out, colors, static_cast<std::size_t>(vertices) * 4);
    else
        std::memset(out, 255, static_cast<std::size_t>(vertices) * 4);
}

}  // namespace

// Appends one quad of four 16.16 xy pairs and uv pairs (z is 0) as two triangles. It returns the
// vertex count of the batch after the append.
int GLES_RenderQUAD(const GLfixed* xy, const GLfixed* uv, const GLubyte* colors) {
    PrepareAppend();
    const int n = g_GLES_NumVertexUsed;
    for (int i = 0; i < 4; ++i) {
        g_GLES_Coords[(n + i) * 3 + 0] = xy[i * 2];
        g_GLES_Coords[(n + i) * 3 + 1] = xy[i * 2 + 1];
        g_GLES_Coords[(n + i) * 3 + 2] = 0;
        g_GLES_TexCoords[(n + i) * 2 + 0] = uv[i * 2];
        g_GLES_TexCoords[(n + i) * 2 + 1] = uv[i * 2 + 1];
    }
    GLushort* idx = g_GLES_Indexes + g_GLES_NumIndexesUsed;
    const GLushort base = static_cast<GLushort>(n);
    // Triangles (0, 1, 2) and (0, 2, 3) share the diagonal from vertex 0 to vertex 2; for a quad
    // at base 8, the indices are 8, 9, 10, 8, 10, 11.
    idx[0] = base;
    idx[1] = static_cast<GLushort>(base + 1);
    idx[2] = static_cast<GLushort>(base + 2);
    idx[3] = base;
    idx[4] = static_cast<GLushort>(base + 2);
    idx[5] = static_cast<GLushort>(base + 3);
    CopyColors(n, 4, colors);
    g_GLES_NumVertexUsed += 4;
    g_GLES_NumIndexesUsed += 6;
    return g_GLES_NumVertexUsed;
}

// Appends one triangle of three xyz triples and three uv pairs, copied as they are, with its own
// three indices.
int GLES_RenderTRIANGLE_3D(const GLfixed* xyz, const GLfixed* uv, const GLubyte* colors) {
    PrepareAppend();
    const int n = g_GLES_NumVertexUsed;
    std::memcpy(g_GLES_Coords + n * 3, xyz, sizeof(GLfixed) * 9);
    std::memcpy(g_GLES_TexCoords + n * 2, uv, sizeof(GLfixed) * 6);
    GLushort* idx = g_GLES_Indexes + g_GLES_NumIndexesUsed;
    for (int i = 0; i < 3; ++i) idx[i] = static_cast<GLushort>(n + i);
    CopyColors(n, 3, colors);
    g_GLES_NumVertexUsed += 3;
    g_GLES_NumIndexesUsed += 3;
    return g_GLES_NumVertexUsed;
}

// Draws the pending indices through the pointers set by GLES_SetupXY_UV_Pointers. The counts are
// zeroed even when nothing was drawn.
void GLES_FlushBuffer() {
    if (g_GLES_NumIndexesUsed != 0)
        g_Gl.DrawElements(GL_TRIANGLES, g_GLES_NumIndexesUsed, GL_UNSIGNED_SHORT, g_GLES_Indexes);
    g_GLES_NumIndexesUsed = 0;
    g_GLES_NumVertexUsed = 0;
}

// Switching off only touches GL when blending is on. Switching on with the same factors as the
// cache is a no-op; otherwise the batch is flushed and GL_BLEND is enabled only if it was off.
void GLES_BlendMode(int enable, GLenum sourceFactor, GLenum destFactor) {
    if (!enable) {
        if (!g_GLES_BlendModeEnabled) return;
        GLES_FlushBuffer();
        g_Gl.Disable(GL_BLEND);
        g_GLES_BlendModeEnabled = 0;
        return;
    }
    if (g_GLES_BlendModeEnabled && g_GLES_BlendSourceFactor == sourceFactor && g_GLES_BlendDestFactor == destFactor)
        return;
    GLES_FlushBuffer();
    if (!g_GLES_BlendModeEnabled) g_Gl.Enable(GL_BLEND);
    g_Gl.BlendFunc(sourceFactor, destFactor);
    g_GLES_BlendModeEnabled = 1;
    g_GLES_BlendSourceFactor = sourceFactor;
    g_GLES_BlendDestFactor = destFactor;
}

// The batch is flushed before the mode changes, since pending triangles were queued under the old
// mode.
void GLES_SetTextEnvironmentMode(GLenum mode) {
    if (g_GLES_TextEnvironmentMode == mode) return;
    GLES_FlushBuffer();
    g_Gl.TexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfixed>(mode));
    g_GLES_TextEnvironmentMode = mode;
}

void GLES_SetTextEnvironmentColor(GLfixed r, GLfixed g, GLfixed b, GLfixed a) {
    // For byte << 8 arguments the key is r | g << 8 | b << 16 | a << 24.
    const std::uint32_t key = static_cast<std::uint32_t>(g) | (static_cast<std::uint32_t>(r) >> 8) |
                              (static_cast<std::uint32_t>(b) << 8) | (static_cast<std::uint32_t>(a) << 16);
    if (key == g_TextEnvironmentColorARGB) return;
    GLES_FlushBuffer();
    const GLfixed color[4] = {r, g, b, a};
    g_Gl.TexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    g_TextEnvironmentColorARGB = key;
}

// The filter argument is not used. Name 0 turns texturing off, and GL_TEXTURE_2D is enabled again
// only when going from 0 to a real name.
void GLES_SelectTexture(GLuint name, GLint /*filter*/) {
    if (name == g_Current_texName) return;
    GLES_FlushBuffer();
    if (name != 0) {
        if (g_Current_texName == 0) g_Gl.Enable(GL_TEXTURE_2D);
        g_Gl.BindTexture(GL_TEXTURE_2D, name);
    } else {
        g_Gl.Disable(GL_TEXTURE_2D);
    }
    g_Current_texName = name;
}

// Maps the engine's blend modes onto blend factors and texture-environment settings; any other
// mode leaves the state as it is.
void Renderer_SetBlendMode(int mode, IDibBitmap* /*bitmap*/) {
    switch (mode) {
        case Renderer_BlendMode_Normal:
            GLES_BlendMode(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            GLES_SetTextEnvironmentMode(GL_MODULATE);
            GLES_SetTextEnvironmentColor(0, 0, 0, 0);
            break;
        case Renderer_BlendMode_Additive:
            GLES_BlendMode(1, GL_SRC_ALPHA, GL_ONE);
            GLES_SetTextEnvironmentMode(GL_MODULATE);
            GLES_SetTextEnvironmentColor(0, 0, 0, 0);
            break;
        case Renderer_BlendMode_TexEnvBlend:
            // The colour is left alone: the textured blit sets it to its own colour.
            GLES_BlendMode(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            GLES_SetTextEnvironmentMode(GL_BLEND);
            break;
        case Renderer_BlendMode_Opaque:
            GLES_BlendMode(0, 0, 0);
            GLES_SetTextEnvironmentMode(GL_MODULATE);
            GLES_SetTextEnvironmentColor(0, 0, 0, 0);
            break;
        default:
            break;
    }
}

// Points GL's arrays at the batch buffers and turns the colour array on; this must be done before
// the first flush draws.
void GLES_SetupXY_UV_Pointers() {
    g_Gl.VertexPointer(3, GL_FIXED, 0, g_GLES_Coords);
    g_Gl.TexCoordPointer(2, GL_FIXED, 0, g_GLES_TexCoords);
    g_Gl.EnableClientState(GL_COLOR_ARRAY);
    g_Gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, g_GLES_Colors);
}

// Resynchronises the cache with GL after code outside this cache has used the context, and sets up
// the array pointers again.
void GLES_RestoreCachingSupport() {
    // Each step forces a cache value that differs from the wanted one, so the GL call is issued
    // whatever the foreign code left behind.
    g_GLES_ColorBufferUsageChanged = 1;
    // A key that differs from the one (0, 0, 0, 0) yields, so the colour is always sent.
    g_TextEnvironmentColorARGB = 255;
    GLES_SetTextEnvironmentColor(0, 0, 0, 0);
    g_GLES_TextEnvironmentMode = GL_BLEND;
    GLES_SetTextEnvironmentMode(GL_MODULATE);
    g_GLES_BlendModeEnabled = 0;
    g_GLES_BlendSourceFactor = GL_ONE;
    g_GLES_BlendDestFactor = GL_ZERO;
    GLES_BlendMode(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A non-zero cached name makes the select of 0 go through, so GL_TEXTURE_2D is really
    // disabled.
    g_Current_texName = 1;
    GLES_SelectTexture(0, g_prefer_GL_NEAREST);
    GLES_SetupXY_UV_Pointers();
}

float internal_scurve(float t) {
    float angle = t * 180.0f - 90.0f;
    if (angle >= 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    const double s = std::sin(angle * 0.017453292);
    return static_cast<float>(static_cast<int>(s * 255.0) + 256) / 512.0f;
}

namespace {

struct TViewportSize {
    int w, h;
    bool turned;
};

// On a turned screen, the viewport takes the shorter stored side as its width; stored 480 x 320
// gives 320 x 480.
TViewportSize ViewportSize(const TGlesProjection& p) {
    if (!p.turnedScreen) return {p.storedWidth, p.storedHeight, false};
    const int small = p.storedWidth < p.storedHeight ? p.storedWidth : p.storedHeight;
    const int large = p.storedWidth < p.storedHeight ? p.storedHeight : p.storedWidth;
    return {small, large, true};
}

// The 2-D projection's size, while that projection is in use unturned.
struct TPlainProjection {
    bool inUse = false;
    int logicalWidth = 0, logicalHeight = 0;
};
// The scissor limit reads this; it applies only while an unturned 2-D projection with a positive
// size is current.
TPlainProjection s_plain2D;

// The viewport is set once until GLES_ResetStateCache clears the flag.
void SetViewportOnce(const TGlesProjection& p, const TViewportSize& vp) {
    if (g_bViewportSetUp) return;
    if (p.physicalViewport)
        g_Gl.Viewport(0, 0, p.physicalWidth, p.physicalHeight);
    else
        g_Gl.Viewport(0, 0, vp.w, vp.h);
    g_bViewportSetUp = 1;
}

// A coordinate of a projection d pixels long, held to it, in window pixels of a side n long:
// rounded down and up.
long long ScaledDown(long long a, long long n, long long d) { return std::clamp(a, 0LL, d) * n / d; }
// With a = 100, n = 640 and d = 480, ScaledDown gives 133 and ScaledUp 134, so the scissor box
// never cuts into a partly covered pixel.
long long ScaledUp(long long a, long long n, long long d) { return (std::clamp(a, 0LL, d) * n + d - 1) / d; }

// It only scales by 65536 into 16.16; the 3-D frustum also passes lengths through it.
GLfixed DegreesFixed(double degrees) { return static_cast<GLfixed>(degrees * 65536.0); }

// Sets the viewport (once) and starts a fresh projection matrix. A landscape game on a turned
// screen is first turned by -90 degrees; true then, and the caller adds its own turn after.
bool BeginProjectionMatrix(const TGlesProjection& p) {
    const TViewportSize vp = ViewportSize(p);
    SetViewportOnce(p, vp);
    // Only a landscape game (logical height below width) on a turned screen is rotated.
    const bool turnedLandscape = p.logicalHeight < p.logicalWidth && vp.turned;
    g_Gl.MatrixMode(GL_PROJECTION);
    g_Gl.LoadIdentity();
    if (turnedLandscape) g_Gl.Rotatex(DegreesFixed(-90.0), 0, 0, 0x10000);
    return turnedLandscape;
}

}  // namespace

void GLES_ApplyProjection2D(const TGlesProjection& p) {
    g_bRenderingMode2D = 1;
    GLES_FlushBuffer();
    g_Gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    g_Gl.Enable(GL_CULL_FACE);
    g_Gl.FrontFace(GL_CCW);
    g_Gl.CullFace(GL_FRONT);
    const bool turnedLandscape = BeginProjectionMatrix(p);
    const int W = p.logicalWidth, H = p.logicalHeight;
    // As GLfixed, W << 8 is W / 256, so positions given as pixel << 8 span the logical screen,
    // with y running down from the top.
    g_Gl.Orthox(0, W << 8, H << 8, 0, 0, 0x10000);
    // A turned projection is not recorded as in use, so the scissor limit does nothing under it.
    s_plain2D = TPlainProjection{!turnedLandscape && W > 0 && H > 0, W, H};
    if (turnedLandscape) {
        g_Gl.Translatex(W << 7, H << 7, 0);
        // rotationAngle >> 8 gives degrees; 0 maps through t = 0.5 to eased 0.5, which is a 90
        // degree turn about the screen's centre (W << 7, H << 7).
        const float eased = internal_scurve((static_cast<float>(p.rotationAngle >> 8) + 90.0f) / 180.0f);
        g_Gl.Rotatex(DegreesFixed(eased * 180.0), 0, 0, 0x10000);
        g_Gl.Translatex(-(W << 7), -(H << 7), 0);
    }
    g_Gl.MatrixMode(GL_MODELVIEW);
    g_Gl.LoadIdentity();
}

void GLES_ApplyProjection3D(const TGlesProjection& p) {
    g_bRenderingMode2D = 0;
    s_plain2D.inUse = false;
    GLES_FlushBuffer();
    g_Gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const bool turnedLandscape = BeginProjectionMatrix(p);
    const int W = p.logicalWidth, H = p.logicalHeight;
    // t is the frustum's half-height at the near plane (z = 1), and t * a its half-width for
    // aspect a = W / H; a is 1 when H is 0.
    const double t = std::tan(0.26179916666666664);
    const double a = H != 0 ? static_cast<double>(W) / H : 1.0;
    g_Gl.Frustumx(DegreesFixed(-t * a), DegreesFixed(t * a), DegreesFixed(-t), DegreesFixed(t), 0x10000,
                  1000 * 0x10000);
    if (turnedLandscape) g_Gl.Rotatex(DegreesFixed(-(p.rotationAngle / 256.0) - 90.0), 0, 0, 0x10000);
    g_Gl.MatrixMode(GL_MODELVIEW);
    g_Gl.LoadIdentity();
    // The two half turns together negate y and z, so y runs down as in 2-D.
    g_Gl.Rotatex(DegreesFixed(-180.0), 0, 0, 0x10000);
    g_Gl.Rotatex(DegreesFixed(-180.0), 0, 0x10000, 0);
    g_Gl.Translatex(-(W << 7), -(H << 7), 0);
    // Centres the screen, then pushes it back (H / 2) / t in the 2-D units, the distance at which
    // the frustum's height is exactly H, so z = 0 matches the 2-D layout.
    g_Gl.Translatex(0, 0, static_cast<GLfixed>((H << 7) / t));
}

// Scissors drawing to the rectangle (left, top) to (right, bottom) in the projection's pixels. It
// does this only when asked through GL, while an unturned 2-D projection is in use, and when a
// Scissor entry exists.
CGlesDrawingLimit::CGlesDrawingLimit(bool throughGl, int left, int top, int right, int bottom) {
    const TPlainProjection& p = s_plain2D;
    if (!throughGl || !p.inUse || g_Gl.Scissor == nullptr) return;
    // The viewport's size as GL has it: a fresh context starts with its surface's, whatever was set
    // before. The engine's viewport always starts at the window's corner.
    GLint viewport[4] = {};
    g_Gl.GetIntegerv(GL_VIEWPORT, viewport);
    const long long vw = viewport[2], vh = viewport[3];
    // Window y runs up from the bottom; the projection's y runs down from the top.
    const long long x0 = ScaledDown(left, vw, p.logicalWidth), x1 = ScaledUp(right, vw, p.logicalWidth);
    // With a logical height of 480, a GL viewport height of 480, top 10 and bottom 50, the box
    // runs from window y 430 to 470.
    const long long y0 = ScaledDown(p.logicalHeight - static_cast<long long>(bottom), vh, p.logicalHeight);
    const long long y1 = ScaledUp(p.logicalHeight - static_cast<long long>(top), vh, p.logicalHeight);
    // Triangles queued before the limit are drawn first, unclipped.
    GLES_FlushBuffer();
    g_Gl.Enable(GL_SCISSOR_TEST);
    g_Gl.Scissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(0LL, x1 - x0)),
                 static_cast<GLsizei>(std::max(0LL, y1 - y0)));
    m_bActive = true;
}

// Clipped triangles still in the batch are drawn before the scissor test goes off.
CGlesDrawingLimit::~CGlesDrawingLimit() {
    if (!m_bActive) return;
    GLES_FlushBuffer();
    g_Gl.Disable(GL_SCISSOR_TEST);
}

void GLES_RenderToScreenOrSwapBuffers() {
    if (s_swapBuffers) s_swapBuffers();
}

void GLES_SetSwapBuffersHook(void (*swap)()) { s_swapBuffers = swap; }

// Empties the batch without drawing, puts every cached value back to its start, and lets the next
// projection set the viewport again; the swap hook is kept.
void GLES_ResetStateCache() {
    g_GLES_NumVertexUsed = 0;
    g_GLES_NumIndexesUsed = 0;
    g_GLES_BlendModeEnabled = 0;
    g_GLES_BlendSourceFactor = 0;
    g_GLES_BlendDestFactor = 0;
    g_GLES_TextEnvironmentMode = GL_MODULATE;
    g_TextEnvironmentColorARGB = 0;
    g_Current_texName = 0;
    g_GLES_ColorBufferUsed = 0;
    g_GLES_ColorBufferUsageChanged = 1;
    g_bRenderingMode2D = 1;
    g_bViewportSetUp = 0;
    s_plain2D = TPlainProjection{};
}
