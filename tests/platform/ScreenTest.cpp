// The screen service and the EGL seam, with real headless EGL.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "PlatformFixture.h"
#include "platform/Control.h"
#include "platform/EglSurface.h"
#include "platform/InputScript.h"
#include "platform/Screen.h"
#include "testsupport/PngRead.h"

namespace platform {
namespace {

// Fixture that gives each test a headless 64x48 display, a screen context and a window.
// MakeCurrentSurface adds real EGL objects on that window, and TearDown releases them before the
// screen context.
class ScreenTest : public PlatformTest {
protected:
    // Settings are passed to UseSettings before screen_create_context, so the context is made with
    // this 64x48 size and with dumps going to the build directory. Tests that change settings
    // later call screen_create_context again afterwards.
    void SetUp() override {
        PlatformTest::SetUp();
        TPlatformSettings s = Headless();
        s.displayWidthPx = 64;
        s.displayHeightPx = 48;
        s.dumpDir = COBBLE_BINARY_DIR;
        UseSettings(s);
        ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
        ASSERT_EQ(screen_create_window(&win_, ctx_), 0);
    }
    // EGL is released first: the context is unbound, then the surface and context are destroyed
    // and the display terminated. Only after that is the screen context destroyed, since the
    // surface was made from this fixture's window.
    void TearDown() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            eglTerminate(display_);
        }
        screen_destroy_context(ctx_);
        PlatformTest::TearDown();
    }

    // A current GL context on the window's surface, as the shell makes it.
    void MakeCurrentSurface() {
        // The config asks for 8-bit red, green and blue of whatever surface type EglSurfaceType
        // reports, so it fits the surface that EglCreateSurface makes from the window.
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        ASSERT_NE(display_, EGL_NO_DISPLAY);
        ASSERT_TRUE(eglInitialize(display_, nullptr, nullptr));
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        const EGLint attribs[] = {
            EGL_SURFACE_TYPE, EglSurfaceType(), EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint n = 0;
        ASSERT_TRUE(eglChooseConfig(display_, attribs, &config, 1, &n));
        ASSERT_GT(n, 0);
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        ASSERT_NE(context_, EGL_NO_CONTEXT);
        // The surface is built from the screen window through EglCreateSurface, so its size
        // follows the window's buffer size and rotation, as the pbuffer test checks.
        surface_ = EglCreateSurface(display_, config, win_);
        ASSERT_NE(surface_, EGL_NO_SURFACE);
        ASSERT_TRUE(eglMakeCurrent(display_, surface_, surface_, context_));
    }

    // The top half red, the bottom half blue: shows which way up a dump is.
    static void DrawTopRedBottomBlue(int w, int h) {
        // The whole viewport is first cleared blue, then only the scissored band is cleared red.
        // With h = 48 the band covers rows 24 to 47, the top half. With an odd h = 5 it covers
        // rows 2 to 4, so red gets the extra row.
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, h / 2, w, h - h / 2);  // GL rows count from the bottom
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // Screen handles from SetUp. TearDown destroys the context but never calls
    // screen_destroy_window.
    screen_context_t ctx_ = nullptr;
    screen_window_t win_ = nullptr;
    // These stay at their EGL "no" values until MakeCurrentSurface runs, so TearDown skips all EGL
    // cleanup in tests that never draw.
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

// One row of the fallback table: the mode and frame limit asked for, the limit the settings hold
// after screen_create_context, and whether the 90-frame message reached stderr.
struct TFallbackCase {
    const char* why;
    DisplayMode mode;
    int frameLimit;
    int expectedLimit;
    bool reported;
};

TEST_F(ScreenTest, WindowRunWithoutAnXServerFallsBackToABoundedHeadlessRun) {
    // Only an X11 run with a limit of 0 is cut to 90 frames and reported. An explicit 500 is kept
    // silently, and a headless run keeps 0 because it never tried X.
    const TFallbackCase cases[] = {
        {"no limit set: the bounded run's", DisplayMode::X11, 0, 90, true},
        {"a limit set stays", DisplayMode::X11, 500, 500, false},
        {"asked for headless: no limit stays none", DisplayMode::Headless, 0, 0, false},
    };
    // DISPLAY is saved before the loop and put back after it. A variable that was unset is unset
    // again rather than left empty.
    const char* old = std::getenv("DISPLAY");
    const std::string oldDisplay = old ? old : "";
    ::setenv("DISPLAY", ":9999", 1);  // no server answers there
    for (const TFallbackCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPlatformSettings s = Headless();
        s.mode = c.mode;
        s.frameLimit = c.frameLimit;
        UseSettings(s);
        ::testing::internal::CaptureStderr();
        // Stderr is captured around screen_create_context alone, so the message checked below must
        // come from creating the context.
        ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // CurrentSettings is read after context creation, so it shows the frame limit as the
        // fallback left it.
        EXPECT_EQ(CurrentSettings().frameLimit, c.expectedLimit);
        EXPECT_EQ(err.find("the headless run ends after 90 frames") != std::string::npos, c.reported) << err;
        screen_destroy_context(ctx_);
    }
    if (old)
        ::setenv("DISPLAY", oldDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

TEST_F(ScreenTest, DisplayAndWindowPropertiesRoundTrip) {
    screen_display_t disp = nullptr;
    // The display is reached through the window's display pointer property. Its size and its mode
    // both report the 64x48 that SetUp set.
    ASSERT_EQ(screen_get_window_property_pv(win_, SCREEN_PROPERTY_DISPLAY, reinterpret_cast<void**>(&disp)), 0);
    int size[2] = {0, 0};
    ASSERT_EQ(screen_get_display_property_iv(disp, SCREEN_PROPERTY_SIZE, size), 0);
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 48);
    screen_display_mode_t* mode = nullptr;
    ASSERT_EQ(screen_get_display_property_pv(disp, SCREEN_PROPERTY_MODE, reinterpret_cast<void**>(&mode)), 0);
    EXPECT_EQ(mode->width, 64u);
    EXPECT_EQ(mode->height, 48u);

    // A portrait 48x64 buffer and a rotation of 270 are set, then read back unchanged. The buffer
    // size fills two ints and the rotation fills one.
    const int buffer[2] = {48, 64};
    ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_BUFFER_SIZE, buffer), 0);
    const int rotation = 270;
    ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, &rotation), 0);
    int got[2] = {0, 0};
    ASSERT_EQ(screen_get_window_property_iv(win_, SCREEN_PROPERTY_BUFFER_SIZE, got), 0);
    EXPECT_EQ(got[0], 48);
    EXPECT_EQ(got[1], 64);
    ASSERT_EQ(screen_get_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, got), 0);
    EXPECT_EQ(got[0], 270);

    // 45 is not one of the quarter-turn angles used elsewhere (0, 90, 180, 270), so it is refused
    // with -1 and errno EINVAL.
    const int badAngle = 45;
    EXPECT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, &badAngle), -1);
    EXPECT_EQ(errno, EINVAL);
    // An unknown property number also fails with -1. Errno is not checked for it.
    EXPECT_EQ(screen_get_window_property_iv(win_, 9999, got), -1);
    // FailNextCall makes the next call of the named function fail even with valid arguments. Here
    // it gives -1 with errno EIO.
    FailNextCall("screen_set_window_property_iv");
    EXPECT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, &rotation), -1);
    EXPECT_EQ(errno, EIO);
    screen_window_t second = nullptr;
    // A second window on the same context is refused while the first one exists.
    EXPECT_EQ(screen_create_window(&second, ctx_), -1) << "one window per process";
}

TEST_F(ScreenTest, TouchEventCarriesTypePositionAndTouchId) {
    // Bps must be initialized and screen_request_events called before pushed input comes out of
    // Next.
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    ASSERT_EQ(screen_request_events(ctx_), 0);
    // Two touches are queued: a move at (12, 34) with touch id 1, then a touch pushed with
    // hasPosition false.
    PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 12, 34, 1);
    PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 5, 6, 0, /*hasPosition=*/false);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_domain(ev), screen_get_domain());
    screen_event_t se = screen_event_get_event(ev);
    int type = 0, pos[2] = {0, 0}, id = -1;
    ASSERT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_TYPE, &type), 0);
    ASSERT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_SOURCE_POSITION, pos), 0);
    ASSERT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_TOUCH_ID, &id), 0);
    EXPECT_EQ(type, SCREEN_EVENT_MTOUCH_MOVE);
    EXPECT_EQ(pos[0], 12);
    EXPECT_EQ(pos[1], 34);
    EXPECT_EQ(id, 1);
    ev = Next();
    ASSERT_NE(ev, nullptr);
    // For the touch pushed without a position, the position query fails with -1 instead of giving
    // zeros.
    EXPECT_EQ(screen_get_event_property_iv(screen_event_get_event(ev), SCREEN_PROPERTY_SOURCE_POSITION, pos), -1);
    // After screen_stop_events nothing more arrives.
    ASSERT_EQ(screen_stop_events(ctx_), 0);
    // This touch is pushed after the events were stopped, so Next yields nullptr.
    PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 1, 1);
    EXPECT_EQ(Next(), nullptr);
}

TEST_F(ScreenTest, TheBackKeyIsAKeyboardEventWithItsSymAndNoPosition) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    ASSERT_EQ(screen_request_events(ctx_), 0);
    // The key is pushed before the touch, and Next hands them out in that order: the keyboard
    // event first, then the touch.
    PushKey(KEYCODE_BACK);
    PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 5, 6);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_domain(ev), screen_get_domain());
    screen_event_t se = screen_event_get_event(ev);
    int type = 0, sym = 0, pos[2] = {0, 0};
    ASSERT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_TYPE, &type), 0);
    ASSERT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_KEY_SYM, &sym), 0);
    EXPECT_EQ(type, SCREEN_EVENT_KEYBOARD);
    EXPECT_EQ(sym, KEYCODE_BACK);
    // Asking a keyboard event for its position fails with -1.
    EXPECT_EQ(screen_get_event_property_iv(se, SCREEN_PROPERTY_SOURCE_POSITION, pos), -1);
    // A touch carries no key.
    ev = Next();
    ASSERT_NE(ev, nullptr);
    // Asking the touch event for a key sym fails the same way.
    EXPECT_EQ(screen_get_event_property_iv(screen_event_get_event(ev), SCREEN_PROPERTY_KEY_SYM, &sym), -1);
}

// The software rasteriser's thread count: none of its own (it draws on the calling thread)
// unless the user named a count, which stays.
TEST_F(ScreenTest, SoftwareRasteriserThreadsAreNoneUnlessTheUserNamesACount) {
    // Each case sets or unsets LP_NUM_THREADS, makes a new context, and reads what the variable
    // holds afterwards.
    struct TCase {
        const char* why;
        const char* before;  // nullptr: unset
        const char* after;
    };
    const TCase cases[] = {
        {"unset: drawn on the calling thread", nullptr, "0"},
        {"the user's count stays", "3", "3"},
        {"the user's 8 stays", "8", "8"},
    };
    // The caller's value is saved here and put back after the loop, as with DISPLAY above.
    const char* old = std::getenv("LP_NUM_THREADS");
    const std::string saved = old ? old : "";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The "0" appears only through context creation, so each case destroys the old context,
        // changes the variable, and only then creates a new one.
        screen_destroy_context(ctx_);
        if (c.before)
            ::setenv("LP_NUM_THREADS", c.before, 1);
        else
            ::unsetenv("LP_NUM_THREADS");
        ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
        const char* now = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.after);
    }
    if (old)
        ::setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else
        ::unsetenv("LP_NUM_THREADS");
}

// The driver follows it: with no count named, a frame drawn and finished leaves no rasteriser
// thread in the process (Mesa names them "llvmpipe-N").
TEST_F(ScreenTest, SoftwareRasteriserDrawsWithoutThreadsOfItsOwn) {
    // A named count other than "0" asks for rasteriser threads on purpose, so the check below
    // would not apply.
    if (std::getenv("LP_NUM_THREADS") != nullptr && std::string(std::getenv("LP_NUM_THREADS")) != "0")
        GTEST_SKIP() << "the user named a thread count";
    MakeCurrentSurface();
    // A GL that does not draw on the CPU has no llvmpipe threads to look for, so the count would
    // show nothing.
    if (!GlDrawsOnCpu()) GTEST_SKIP() << "the GL does not draw on the CPU";
    DrawTopRedBottomBlue(64, 48);
    // glFinish waits for the frame to be drawn, so the threads are counted after the draw and not
    // while it may still be queued.
    glFinish();
    int rasterisers = 0, threads = 0;
    // Each entry under /proc/self/task is one thread, and its comm file holds the thread's name.
    // rfind with position 0 tests for the "llvmpipe" prefix.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        ++threads;
        rasterisers += name.rfind("llvmpipe", 0) == 0;
    }
    // A thread count of at least one shows the listing was read, so zero rasterisers does not come
    // from an empty directory.
    EXPECT_GE(threads, 1) << "the process's threads were read";
    EXPECT_EQ(rasterisers, 0);
}

// The surface is a pbuffer of the frame the game draws: the buffer as the device held upright
// has it, its sides swapped when the buffers were made at a quarter turn (a start angle of 90 or
// 270 turns the buffer, never the frame). A later turn's buffer leaves it as it was.
TEST_F(ScreenTest, HeadlessSurfaceIsAPbufferOfTheBufferAsTheUprightDeviceHoldsIt) {
    EXPECT_EQ(EglSurfaceType(), EGL_PBUFFER_BIT);
    // Each row gives the buffer size set, the start rotation, and the frame size the surface must
    // have. At 90 the 64x48 buffer gives a 48x64 surface, and at 270 the 48x64 buffer gives 64x48.
    const struct {
        const char* why;
        int buffer[2];
        int rotation;
        int frameW, frameH;
    } cases[] = {
        {"upright: the buffer", {48, 64}, 0, 48, 64},
        {"a half turn: the buffer", {48, 64}, 180, 48, 64},
        {"made at a quarter turn: its sides swapped", {64, 48}, 90, 48, 64},
        {"and at three quarters", {48, 64}, 270, 64, 48},
    };
    MakeCurrentSurface();
    EGLConfig config = nullptr;
    EGLint n = 0;
    // The same attributes as MakeCurrentSurface, to choose a config again, because the one chosen
    // there was a local.
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EglSurfaceType(), EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                              EGL_NONE};
    ASSERT_TRUE(eglChooseConfig(display_, attribs, &config, 1, &n));
    // Reads the surface's size back from EGL as a (width, height) pair.
    const auto sizeOf = [&](EGLSurface surface) {
        EGLint w = 0, h = 0;
        eglQuerySurface(display_, surface, EGL_WIDTH, &w);
        eglQuerySurface(display_, surface, EGL_HEIGHT, &h);
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The surface is unbound and destroyed, and the window is made anew. That way each case's
        // buffer size and rotation are the ones in place when screen_create_window_buffers runs.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display_, surface_);
        surface_ = EGL_NO_SURFACE;
        ASSERT_EQ(screen_destroy_window(win_), 0);
        ASSERT_EQ(screen_create_window(&win_, ctx_), 0);
        ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_BUFFER_SIZE, c.buffer), 0);
        ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, &c.rotation), 0);
        ASSERT_EQ(screen_create_window_buffers(win_, 2), 0);
        surface_ = EglCreateSurface(display_, config, win_);
        ASSERT_NE(surface_, EGL_NO_SURFACE);
        EXPECT_EQ(sizeOf(surface_), std::make_pair(c.frameW, c.frameH));
        // The device turns a quarter: the buffer swaps, the surface made anew keeps the frame.
        const int turned[2] = {c.buffer[1], c.buffer[0]};
        // For example, a start of 270 with a 48x64 buffer becomes angle 0 with a 64x48 buffer, yet
        // the remade surface stays 64x48.
        const int angle = (c.rotation + 90) % 360;
        ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_BUFFER_SIZE, turned), 0);
        ASSERT_EQ(screen_set_window_property_iv(win_, SCREEN_PROPERTY_ROTATION, &angle), 0);
        eglDestroySurface(display_, surface_);
        surface_ = EglCreateSurface(display_, config, win_);
        ASSERT_NE(surface_, EGL_NO_SURFACE);
        EXPECT_EQ(sizeOf(surface_), std::make_pair(c.frameW, c.frameH));
    }
}

TEST_F(ScreenTest, ScriptedDumpWritesThatFrameTheRightWayUp) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    MakeCurrentSurface();
    // The Dump line is applied before drawing. The next FramePresenting then writes that frame
    // under this name in the dump folder that SetUp set to the build directory.
    TScriptLine dump;
    dump.action = ScriptAction::Dump;
    dump.text = "screen_test_dump.png";
    ApplyScriptLine(dump);
    DrawTopRedBottomBlue(64, 48);
    FramePresenting();
    const std::string path = std::string(COBBLE_BINARY_DIR) + "/screen_test_dump.png";
    // The file is read and removed before the asserts, so a failed check leaves no file behind.
    const TPngPixels png = ReadPngFile(path);
    std::remove(path.c_str());
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 48);
    // PNG rows run top-down, so red at rows 0 and 23 and blue at rows 24 and 47 show the dump
    // turned GL's bottom-up rows over.
    EXPECT_EQ(png.At(0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(png.At(63, 23), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(png.At(0, 24), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(png.At(63, 47), (std::vector<int>{0, 0, 255, 255}));
    // A dump is for one frame only.
    FramePresenting();
    // The second present has no new Dump line, so nothing is written at that path.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

// With dumpEveryFrames = 2 and three frames presented, frames 0 and 2 are written as five-digit
// zero-padded names and frame 1 is skipped.
TEST_F(ScreenTest, DumpEveryNthFrameNamesFilesByFrame) {
    TPlatformSettings s = CurrentSettings();
    s.dumpEveryFrames = 2;
    UseSettings(s);
    // Settings changed after SetUp, so the context and window are made again to take them.
    ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
    ASSERT_EQ(screen_create_window(&win_, ctx_), 0);
    MakeCurrentSurface();
    for (int frame = 0; frame < 3; ++frame) {
        DrawTopRedBottomBlue(64, 48);
        FramePresenting();
    }
    const std::string dir = std::string(COBBLE_BINARY_DIR) + "/";
    for (const char* name : {"frame_00000.png", "frame_00002.png"}) {
        EXPECT_TRUE(ReadPngFile(dir + name).ok) << name;
        std::remove((dir + name).c_str());
    }
    EXPECT_FALSE(ReadPngFile(dir + "frame_00001.png").ok);
}

// Dumps that cannot be written are told with their reason, once for each reason: a folder that
// is not there fails every dump into it alike.
TEST_F(ScreenTest, DumpsThatCannotBeWrittenAreToldOnceForEachReason) {
    // The folder is cleared, and a directory is made where taken.png's file would go so that
    // writing it fails. The missing subfolder is never made.
    const std::string dir = std::string(COBBLE_BINARY_DIR) + "/screen_test_dumps";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/taken.png.tmp");  // a folder where a dump's own file goes
    TPlatformSettings s = CurrentSettings();
    s.dumpDir = dir;
    UseSettings(s);
    ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
    ASSERT_EQ(screen_create_window(&win_, ctx_), 0);
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    MakeCurrentSurface();
    ::testing::internal::CaptureStderr();
    // Three dumps fail for lack of the folder and two for the directory in the way. Only the first
    // of each reason is printed, even though c.png comes after a different reason, and ok.png
    // still succeeds.
    for (const char* name : {"missing/a.png", "missing/b.png", "taken.png", "missing/c.png", "taken.png", "ok.png"}) {
        TScriptLine dump;
        dump.action = ScriptAction::Dump;
        dump.text = name;
        ApplyScriptLine(dump);
        DrawTopRedBottomBlue(64, 48);
        FramePresenting();
    }
    // Stderr must be exactly two lines, each naming the first failing path and giving the system's
    // error text.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "platform: the frame dump " + dir +
                  "/missing/a.png was not written: it cannot be made: No such file or directory (later dumps that "
                  "fail so are not told)\n"
                  "platform: the frame dump " +
                  dir +
                  "/taken.png was not written: it cannot be made: Is a directory (later dumps that fail so are not "
                  "told)\n");
    // Earlier failures do not stop a later dump that can be written.
    EXPECT_TRUE(ReadPngFile(dir + "/ok.png").ok) << "a dump that can be written still is";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
