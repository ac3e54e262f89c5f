// The window, the EGL display, context and surface, presenting, and turning the surface.
#include "shell/BbUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/EglSurface.h"
#include "platform/Settings.h"
#include "platform/StartFailure.h"
#include "render/GlesGlobals.h"

// The display's size in pixels, as SCREEN_PROPERTY_SIZE gives it; bbutil_init_egl writes it once
// the window's display is known, and it holds zeros until then.
int g_screen_resolution[2] = {0, 0};
// Passed to screen_create_window_group when bbutil_init_egl makes the window.
const char* const g_window_group_name = "main_app_group";

namespace {

// The one state that init, terminate, swap and rotation all share; other code sees it only through
// bbutil_state, read-only.
TBbUtilState g_bb;

// Indexed by an EGL error code minus 0x3000, so the entries must stay in the order of the EGL
// codes, from success (0x3000) to context lost (0x300E); the last entry is the text for any other
// code.
constexpr const char* kEglErrorTexts[] = {
    "function succeeded",
    "EGL is not initialized, or could not be initialized, for the specified display",
    "cannot access a requested resource",
    "failed to allocate resources for the requested operation",
    "an unrecognized attribute or attribute value was passed in an attribute list",
    "an EGLConfig argument does not name a valid EGLConfig",
    "an EGLContext argument does not name a valid EGLContext",
    "the current surface of the calling thread is no longer valid",
    "an EGLDisplay argument does not name a valid EGLDisplay",
    "arguments are inconsistent",
    "an EGLNativePixmapType argument does not refer to a valid native pixmap",
    "an EGLNativeWindowType argument does not refer to a valid native window",
    "one or more argument values are invalid",
    "an EGLSurface argument does not name a valid surface configured for rendering",
    "a power management event has occurred",
    "unknown error code",
};
// Keeps index 15 the fallback: adding or dropping a text without moving the range check in
// bbutil_egl_error_text fails the build.
static_assert(std::size(kEglErrorTexts) == 16, "one text per code 0x3000..0x300E plus the fallback");

// GL ES 1 rendering, plus the rotation usage that goes with the SCREEN_PROPERTY_ROTATION value
// that init and bbutil_rotate_screen_surface set on this window.
constexpr int kWindowUsage = SCREEN_USAGE_OPENGL_ES1 | SCREEN_USAGE_ROTATION;  // 0x210

// Reads errno when called, so it must come straight after the failing screen call, before anything
// else can change errno.
std::string ScreenFailureText(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// Reports without stopping; the rotation path uses it, since a failed turn does not end the
// program.
void ScreenPerror(const char* call) { std::fprintf(stderr, "%s\n", ScreenFailureText(call).c_str()); }

// eglGetError reports the thread's last error and clears it, so this must run once, right after
// the failing EGL call.
std::string EglFailureText(const char* call) { return std::string(call) + ": " + bbutil_egl_error_text(eglGetError()); }

// What a player can do when EGL cannot start on the display: its driver comes with the system.
constexpr const char* kGlDriverHint =
    " (the display's GL driver is missing or cannot be loaded: Mesa's drivers come with the package "
    "libgl1-mesa-dri)";

// The window's start failed: told as a failed start (platform/StartFailure.h), with what made it.
int FailInit(const std::string& why) {
    // Each failure in bbutil_init_egl comes here: the reason is reported, then whatever was built
    // so far is torn down. The 1 returned becomes init's own result.
    platform::ReportStartFailure(why);
    bbutil_terminate();
    return 1;
}

// The first config with exactly 8 bits of red, green and blue, preferring one without alpha
// (it matches the X window's 24-bit visual); exact sizes keep dumped frames reproducible
// whatever deeper configs the driver lists first.
bool ChooseExactConfig(EGLDisplay display, EGLConfig& chosen) {
    // eglChooseConfig treats these sizes as minimums, so deeper configs come back too; the loop
    // below keeps only the exact ones.
    const EGLint attribs[] = {
        EGL_SURFACE_TYPE, platform::EglSurfaceType(), EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    // Only the first 64 configs the driver lists are considered.
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, configs, 64, &count) || count <= 0) return false;
    int best = -1;
    for (int i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        // A deeper channel (say 10 bits of red) rules the config out.
        if (r != 8 || g != 8 || b != 8) continue;
        // The first exact config without alpha wins at once.
        if (a == 0) {
            best = i;
            break;
        }
        // Otherwise the first exact config with alpha is kept as the fallback. Example: for
        // configs listed as [10/10/10, 8/8/8 with alpha 8, 8/8/8 with alpha 0], best ends at 2;
        // without the last one it ends at 1.
        if (best < 0) best = i;
    }
    // No exact config at all: init reports that the driver has none.
    if (best < 0) return false;
    chosen = configs[best];
    return true;
}

}  // namespace

const TBbUtilState& bbutil_state() { return g_bb; }

const char* bbutil_egl_error_text(EGLint code) {
    // Computed as a long so that codes below 0x3000 go negative. Example: 0x3009 gives 9,
    // "arguments are inconsistent"; 0x3010 gives 16, past 14, so it gets the fallback.
    const long index = static_cast<long>(code) - 0x3000;
    if (index < 0 || index > 14) return kEglErrorTexts[15];
    return kEglErrorTexts[index];
}

void bbutil_egl_perror(const char* msg) { std::fprintf(stderr, "%s\n", EglFailureText(msg).c_str()); }

// The steps run in order: display, initialize, API, config, context, window and its properties,
// buffers, surface, made current. The first failure returns 1 through FailInit, with everything
// torn down; success returns 0.
int bbutil_init_egl(screen_context_t ctx) {
    g_bb.screen_ctx = ctx;

    g_bb.egl_disp = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (g_bb.egl_disp == EGL_NO_DISPLAY) {
        return FailInit(EglFailureText("eglGetDisplay") + kGlDriverHint);
    }
    if (!eglInitialize(g_bb.egl_disp, nullptr, nullptr)) {
        return FailInit(EglFailureText("eglInitialize") + kGlDriverHint);
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        return FailInit(EglFailureText("eglBindApi"));
    }
    if (!ChooseExactConfig(g_bb.egl_disp, g_bb.egl_conf)) {
        return FailInit("eglChooseConfig: the driver has no config of 8 bits each of red, green and blue");
    }
    g_bb.egl_ctx = eglCreateContext(g_bb.egl_disp, g_bb.egl_conf, EGL_NO_CONTEXT, nullptr);
    if (g_bb.egl_ctx == EGL_NO_CONTEXT) {
        return FailInit(EglFailureText("eglCreateContext"));
    }

    if (screen_create_window(&g_bb.screen_win, ctx) != 0) {
        // Cleared so that the teardown does not destroy a window that was never made.
        g_bb.screen_win = nullptr;
        return FailInit(ScreenFailureText("screen_create_window"));
    }
    if (screen_create_window_group(g_bb.screen_win, g_window_group_name) != 0) {
        return FailInit(ScreenFailureText("screen_create_window_group"));
    }
    // A format without alpha, like the config ChooseExactConfig prefers.
    const int format = SCREEN_FORMAT_RGBX8888;
    if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_FORMAT, &format) != 0) {
        return FailInit(ScreenFailureText("screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT)"));
    }
    if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_USAGE, &kWindowUsage) != 0) {
        return FailInit(ScreenFailureText("screen_set_window_property_iv(SCREEN_PROPERTY_USAGE)"));
    }

    if (screen_get_window_property_pv(g_bb.screen_win, SCREEN_PROPERTY_DISPLAY,
                                      reinterpret_cast<void**>(&g_bb.screen_disp)) != 0) {
        return FailInit(ScreenFailureText("screen_get_window_property_pv"));
    }
    if (screen_get_display_property_iv(g_bb.screen_disp, SCREEN_PROPERTY_SIZE, g_screen_resolution) != 0) {
        return FailInit(ScreenFailureText("screen_get_display_property_iv"));
    }
    screen_display_mode_t* mode = nullptr;
    // The mode's width and height tell which way the display is long; a null mode counts as a
    // failure.
    if (screen_get_display_property_pv(g_bb.screen_disp, SCREEN_PROPERTY_MODE, reinterpret_cast<void**>(&mode)) != 0 ||
        !mode) {
        return FailInit(ScreenFailureText("screen_get_display_property_pv"));
    }
    // The buffer size the window has before this code sets one.
    int size[2] = {0, 0};
    if (screen_get_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_BUFFER_SIZE, size) != 0) {
        return FailInit(ScreenFailureText("screen_get_window_property_iv"));
    }

    const int angle = platform::ReadStartAngle();
    // A square mode or square buffer sets none of these flags, so it is never swapped.
    const bool modeWide = mode->width > mode->height;
    const bool modeTall = mode->width < mode->height;
    const bool bufferWide = size[0] > size[1];
    const bool bufferTall = size[1] > size[0];
    // At 0 or 180 the buffer must have the mode's shape: with a 1280x720 mode, a 720x1280 buffer
    // becomes 1280x720. At 90 or 270 it must be crossed: a 1280x720 buffer becomes 720x1280.
    if (angle == 0 || angle == 180) {
        if ((modeWide && bufferTall) || (modeTall && bufferWide)) std::swap(size[0], size[1]);
    } else if (angle == 90 || angle == 270) {
        if ((modeWide && bufferWide) || (modeTall && bufferTall)) std::swap(size[0], size[1]);
    } else {
        // The settings have reported the value and why it cannot be used.
        bbutil_terminate();
        return 1;
    }

    // Set before the buffers are created, so that they get the corrected size.
    if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_BUFFER_SIZE, size) != 0) {
        return FailInit(ScreenFailureText("screen_set_window_property_iv"));
    }
    if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_ROTATION, &angle) != 0) {
        return FailInit(ScreenFailureText("screen_set_window_property_iv"));
    }
    // Two buffers, one shown while the other is drawn.
    if (screen_create_window_buffers(g_bb.screen_win, 2) != 0) {
        return FailInit(ScreenFailureText("screen_create_window_buffers"));
    }

    g_bb.egl_surf = platform::EglCreateSurface(g_bb.egl_disp, g_bb.egl_conf, g_bb.screen_win);
    if (g_bb.egl_surf == EGL_NO_SURFACE) {
        return FailInit(EglFailureText("eglCreateWindowSurface"));
    }
    if (!eglMakeCurrent(g_bb.egl_disp, g_bb.egl_surf, g_bb.egl_surf, g_bb.egl_ctx)) {
        return FailInit(EglFailureText("eglMakeCurrent"));
    }
    platform::EglSurfaceCurrent(g_bb.egl_disp);
    // One vertical refresh per swap.
    if (!eglSwapInterval(g_bb.egl_disp, 1)) {
        return FailInit(EglFailureText("eglSwapInterval"));
    }
    // A new context starts with GL's defaults: the renderer's cache must not remember an older
    // one. The engine's back buffer presents through bbutil_swap from now on.
    GLES_ResetStateCache();
    GLES_SetSwapBuffersHook(bbutil_swap);
    // Set back to 0 by bbutil_terminate.
    g_bb.initialized = 1;
    return 0;
}

// Works on any partly built state: each handle is released only when it is set, and then reset, so
// a repeated call only releases the thread.
void bbutil_terminate() {
    // Nothing to present into once the surface is gone.
    GLES_SetSwapBuffersHook(nullptr);
    if (g_bb.egl_disp != EGL_NO_DISPLAY) {
        platform::EglReleasing(g_bb.egl_disp);
        // Unbinds the surface and context from the thread before they are destroyed.
        eglMakeCurrent(g_bb.egl_disp, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (g_bb.egl_surf != EGL_NO_SURFACE) {
            eglDestroySurface(g_bb.egl_disp, g_bb.egl_surf);
            g_bb.egl_surf = EGL_NO_SURFACE;
        }
        if (g_bb.egl_ctx != EGL_NO_CONTEXT) {
            eglDestroyContext(g_bb.egl_disp, g_bb.egl_ctx);
            g_bb.egl_ctx = EGL_NO_CONTEXT;
        }
        if (g_bb.screen_win) {
            screen_destroy_window(g_bb.screen_win);
            g_bb.screen_win = nullptr;
        }
        eglTerminate(g_bb.egl_disp);
        g_bb.egl_disp = EGL_NO_DISPLAY;
    }
    // Runs even when no display was ever opened.
    eglReleaseThread();
    g_bb.initialized = 0;
}

void bbutil_swap() {
    // Called before the display check, so each frame is announced even when it will not be shown.
    platform::FramePresenting();
    if (platform::DisplayLost()) return;  // the swap would wait for a server that is gone
    // A failed present is printed but does not stop the run.
    if (!platform::EglPresent(g_bb.egl_disp, g_bb.egl_surf)) bbutil_egl_perror("eglSwapBuffers");
}

// Returns 0 on success and 1 on any failure, after printing it; an angle outside 0, 90, 180 and
// 270 is refused before anything changes.
int bbutil_rotate_screen_surface(int angle) {
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) {
        std::fprintf(stderr, "Invalid angle\n");
        return 1;
    }
    int rotation = 0;
    if (screen_get_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_ROTATION, &rotation) != 0) {
        ScreenPerror("screen_get_window_property_iv(SCREEN_PROPERTY_ROTATION)");
        return 1;
    }
    int size[2] = {0, 0};
    if (screen_get_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_BUFFER_SIZE, size) != 0) {
        ScreenPerror("screen_get_window_property_iv(SCREEN_PROPERTY_BUFFER_SIZE)");
        return 1;
    }
    // Example: going from 0 to 90, or from 0 to 270, is a quarter turn, so the width and height
    // trade places; going from 90 to 270 is 180, so only the rotation property changes.
    const int turn = angle - rotation;
    if (turn == 90 || turn == -90 || turn == 270 || turn == -270) {
        std::swap(size[0], size[1]);
        // The surface is unbound and destroyed before the buffer size changes, then made again at
        // the new size.
        if (!eglMakeCurrent(g_bb.egl_disp, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
            bbutil_egl_perror("eglMakeCurrent");
            return 1;
        }
        if (!eglDestroySurface(g_bb.egl_disp, g_bb.egl_surf)) {
            bbutil_egl_perror("eglDestroySurface");
            return 1;
        }
        g_bb.egl_surf = EGL_NO_SURFACE;
        // The source size and the buffer size both take the swapped size.
        if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_SOURCE_SIZE, size) != 0) {
            ScreenPerror("screen_set_window_property_iv");
            return 1;
        }
        if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_BUFFER_SIZE, size) != 0) {
            ScreenPerror("screen_set_window_property_iv");
            return 1;
        }
        g_bb.egl_surf = platform::EglCreateSurface(g_bb.egl_disp, g_bb.egl_conf, g_bb.screen_win);
        if (g_bb.egl_surf == EGL_NO_SURFACE) {
            bbutil_egl_perror("eglCreateWindowSurface");
            return 1;
        }
        if (!eglMakeCurrent(g_bb.egl_disp, g_bb.egl_surf, g_bb.egl_surf, g_bb.egl_ctx)) {
            bbutil_egl_perror("eglMakeCurrent");
            return 1;
        }
        platform::EglSurfaceCurrent(g_bb.egl_disp);
        if (!eglSwapInterval(g_bb.egl_disp, 1)) {
            bbutil_egl_perror("eglSwapInterval");
            return 1;
        }
    }
    // Set on every valid angle, whether or not the surface was rebuilt.
    if (screen_set_window_property_iv(g_bb.screen_win, SCREEN_PROPERTY_ROTATION, &angle) != 0) {
        ScreenPerror("screen_set_window_property_iv");
        return 1;
    }
    return 0;
}
