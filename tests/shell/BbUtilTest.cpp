// The window and EGL set-up, presenting, turning, and the one-call services.
#include "shell/BbUtil.h"

#include <EGL/egl.h>

#include <cerrno>
#include <cstring>

#include "ShellFixture.h"
#include "platform/Dialog.h"
#include "platform/EglSurface.h"
#include "platform/Navigator.h"
#include "platform/PaymentService.h"
#include "render/DibBitmap.h"
#include "render/GlesGlobals.h"

namespace {

// Fixture shared by every test here: each test starts with a fresh screen context, and TearDown
// undoes whatever bbutil set up, whether or not the test initialised it.
class BbUtilTest : public ShellTest {
protected:
    // The base fixture is set up first; a context that cannot be created stops the test before any
    // bbutil call uses ctx_.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
    }
    // bbutil_terminate runs before the context is destroyed, so whatever bbutil_init_egl built
    // from ctx_ is released while that context still exists. ORIENTATION is cleared so one test's
    // start angle does not reach the next.
    void TearDown() override {
        bbutil_terminate();
        screen_destroy_context(ctx_);
        ::unsetenv("ORIENTATION");
        ShellTest::TearDown();
    }

    // The display settings change first and ctx_ is created afterwards, so a later
    // bbutil_init_egl(ctx_) sees a display of w x h.
    void UseDisplay(int w, int h) {
        platform::UseSettings(Settings(w, h));
        ASSERT_EQ(screen_create_context(&ctx_, 0), 0);
    }

    // Asks EGL for the live surface's size through the handles bbutil keeps; a query that fails
    // leaves that side at 0, which fails any size comparison.
    static std::pair<int, int> SurfaceSize() {
        EGLint w = 0, h = 0;
        eglQuerySurface(bbutil_state().egl_disp, bbutil_state().egl_surf, EGL_WIDTH, &w);
        eglQuerySurface(bbutil_state().egl_disp, bbutil_state().egl_surf, EGL_HEIGHT, &h);
        return {w, h};
    }

    // Screen properties come back as up to two ints: the buffer size gives {width, height}, so
    // index 1 is the height, while single-valued properties such as rotation use index 0.
    static int WindowProperty(int property, int index = 0) {
        int v[2] = {0, 0};
        EXPECT_EQ(screen_get_window_property_iv(bbutil_state().screen_win, property, v), 0);
        return v[index];
    }

    // Null until SetUp or UseDisplay creates a context.
    screen_context_t ctx_ = nullptr;
};

// One row of the error-text table: a code and the exact text expected for it.
struct TErrorText {
    EGLint code;
    const char* text;
};

// The table pins both ends of the known range: codes just past 0x300E, below 0x3000, and 0 all get
// the same fallback text.
TEST_F(BbUtilTest, EglErrorTextsByCode) {
    const TErrorText cases[] = {
        {0x3000, "function succeeded"},
        {0x3001, "EGL is not initialized, or could not be initialized, for the specified display"},
        {0x3003, "failed to allocate resources for the requested operation"},
        {0x3008, "an EGLDisplay argument does not name a valid EGLDisplay"},
        {0x300D, "an EGLSurface argument does not name a valid surface configured for rendering"},
        {0x300E, "a power management event has occurred"},
        {0x300F, "unknown error code"},
        {0x3010, "unknown error code"},
        {0x2FFF, "unknown error code"},
        {0, "unknown error code"},
    };
    // Each failure is tagged with its code, so a bad row can be told from the others in the loop.
    for (const TErrorText& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(bbutil_egl_error_text(c.code), c.text);
    }
}

// The bogus display handle 0x1 leaves a bad-display error current in EGL; perror must print the
// given call name, a colon, and that error's text, ending in a newline.
TEST_F(BbUtilTest, PerrorPrintsTheCallAndTheCurrentEglError) {
    eglMakeCurrent(reinterpret_cast<EGLDisplay>(0x1), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    ::testing::internal::CaptureStderr();
    bbutil_egl_perror("eglMakeCurrent");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "eglMakeCurrent: an EGLDisplay argument does not name a valid EGLDisplay\n");
}

// The starting angle, the buffer size it leads to and the window's rotation.
struct TOrientationCase {
    // Label shown in failure traces.
    const char* why;
    const char* orientation;  // null: unset
    int displayW, displayH;
    int bufferW, bufferH, rotation;
};

// Example: "270" on a tall 768x1280 mode gives a wide 1280x768 buffer, while "180" keeps 768x1280;
// a value that is not a number behaves like unset.
TEST_F(BbUtilTest, StartAngleSwapsTheBufferWhenModeAndBufferDisagree) {
    const TOrientationCase cases[] = {
        {"unset means upright", nullptr, 768, 1280, 768, 1280, 0},
        {"not a number reads as 0", "sideways", 768, 1280, 768, 1280, 0},
        {"a number with a tail is not a number", "90abc", 768, 1280, 768, 1280, 0},
        {"half turn keeps the sizes", "180", 768, 1280, 768, 1280, 180},
        {"270 on a tall mode and tall buffer swaps", "270", 768, 1280, 1280, 768, 270},
        {"90 on a wide mode and wide buffer swaps", "90", 1280, 768, 768, 1280, 90},
    };
    for (const TOrientationCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts uninitialised, because the previous case left bbutil running.
        bbutil_terminate();
        if (c.orientation)
            ::setenv("ORIENTATION", c.orientation, 1);
        else
            ::unsetenv("ORIENTATION");
        // The environment is set before this call, so the new context and the init that follows
        // see both the case's angle and its display size.
        UseDisplay(c.displayW, c.displayH);
        ::testing::internal::CaptureStderr();
        // Stderr is captured because a value that is not a number is warned about, yet init still
        // succeeds.
        ASSERT_EQ(bbutil_init_egl(ctx_), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Only a value that is not a number is reported, and by the variable's name.
        const bool number =
            !c.orientation || std::string(c.orientation).find_first_not_of("0123456789") == std::string::npos;
        EXPECT_EQ(err.empty(), number) << err;
        if (!number) {
            // The warning quotes the raw value, with its tail, as it was set.
            EXPECT_NE(err.find(std::string("ORIENTATION='") + c.orientation + "'"), std::string::npos) << err;
        }
        EXPECT_EQ(bbutil_state().initialized, 1);
        // The recorded resolution is the display's, not the possibly swapped buffer's.
        EXPECT_EQ(g_screen_resolution[0], c.displayW);
        EXPECT_EQ(g_screen_resolution[1], c.displayH);
        EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_BUFFER_SIZE, 0), c.bufferW);
        EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_BUFFER_SIZE, 1), c.bufferH);
        EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_ROTATION), c.rotation);
        // The surface is the display as it stands upright, whatever the start angle: the game
        // draws that frame, and a buffer turned for the angle would crop it.
        EXPECT_EQ(SurfaceSize(), std::make_pair(c.displayW, c.displayH));
    }
}

// "45" is a number but not a quarter turn, so unlike "sideways" it makes init fail (return 1)
// rather than read as 0.
TEST_F(BbUtilTest, UnexpectedStartAngleFailsAndReleasesEverything) {
    ::setenv("ORIENTATION", "45", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bbutil_init_egl(ctx_), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "platform: ORIENTATION='45' is not 0, 90, 180 or 270\n")
        << "one line, the setting's";
    // Every handle is back at its empty value and initialized is 0, so nothing from the failed
    // start-up is left for terminate to release.
    EXPECT_EQ(bbutil_state().egl_disp, EGL_NO_DISPLAY);
    EXPECT_EQ(bbutil_state().egl_ctx, EGL_NO_CONTEXT);
    EXPECT_EQ(bbutil_state().screen_win, nullptr);
    EXPECT_EQ(bbutil_state().initialized, 0);
}

// Besides 8 bits per colour, the chosen config must support the platform's EGL surface type; the
// window gets the RGBX8888 format and usage 0x210, and a window group named main_app_group is
// created.
TEST_F(BbUtilTest, ConfigIsExactlyEightBitsPerColour) {
    ASSERT_EQ(bbutil_init_egl(ctx_), 0);
    EGLint r = 0, g = 0, b = 0, type = 0;
    eglGetConfigAttrib(bbutil_state().egl_disp, bbutil_state().egl_conf, EGL_RED_SIZE, &r);
    eglGetConfigAttrib(bbutil_state().egl_disp, bbutil_state().egl_conf, EGL_GREEN_SIZE, &g);
    eglGetConfigAttrib(bbutil_state().egl_disp, bbutil_state().egl_conf, EGL_BLUE_SIZE, &b);
    eglGetConfigAttrib(bbutil_state().egl_disp, bbutil_state().egl_conf, EGL_SURFACE_TYPE, &type);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 8);
    EXPECT_TRUE(type & platform::EglSurfaceType());
    EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_FORMAT), SCREEN_FORMAT_RGBX8888);
    EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_USAGE), 0x210);
    EXPECT_GE(Find(platform::TakeCallLog(), "screen_create_window_group main_app_group"), 0);
}

// Starting upright on 768x1280, a half turn only sets the rotation property, while a change of a
// quarter turn, measured from the current angle, also resizes the buffer and creates a new
// surface.
TEST_F(BbUtilTest, QuarterTurnRebuildsTheSurfaceAndHalfTurnOnlyRotates) {
    ASSERT_EQ(bbutil_init_egl(ctx_), 0);
    // Draining the log drops init's calls, so only those made by the rotation are searched.
    platform::TakeCallLog();
    EXPECT_EQ(bbutil_rotate_screen_surface(180), 0);
    std::vector<std::string> log = platform::TakeCallLog();
    EXPECT_EQ(Find(log, "surface_create"), -1);
    EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_ROTATION), 180);
    EXPECT_EQ(SurfaceSize(), std::make_pair(768, 1280));

    EXPECT_EQ(bbutil_rotate_screen_surface(90), 0);  // 90 - 180 = -90: a quarter turn
    log = platform::TakeCallLog();
    EXPECT_GE(Find(log, "screen_set_window_property_iv 42 1280x768"), 0);
    EXPECT_GE(Find(log, "surface_create 1280x768"), 0);
    EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_ROTATION), 90);
    // The new surface keeps the frame the game draws (it sets its viewport once): a surface of
    // the turned buffer's size would crop it.
    EXPECT_EQ(SurfaceSize(), std::make_pair(768, 1280));
    // The new surface must be the current draw surface, so frames after the turn land on it.
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), bbutil_state().egl_surf);

    ::testing::internal::CaptureStderr();
    // An angle that is not a quarter-turn multiple returns 1, prints "Invalid angle", and leaves
    // the rotation where it was.
    EXPECT_EQ(bbutil_rotate_screen_surface(45), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid angle\n");
    EXPECT_EQ(WindowProperty(SCREEN_PROPERTY_ROTATION), 90);
}

// Where a partial start-up stops, what it prints, and whether a window had been made.
struct TPartialInit {
    const char* failingCall;
    const char* message;
    // Whether init got as far as creating a window, and so whether it must destroy one.
    bool windowMade;
};

// Each case fails one call during init; the expected line is that call's message followed by
// strerror(EIO), so the failed call is expected to leave EIO in errno.
TEST_F(BbUtilTest, TerminateAfterAPartialInitReleasesOnlyWhatExists) {
    const std::string io = std::strerror(EIO);
    const TPartialInit cases[] = {
        {"screen_create_window", "screen_create_window: ", false},
        {"screen_create_window_group", "screen_create_window_group: ", true},
        {"screen_set_window_property_iv", "screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT): ", true},
        {"screen_get_window_property_pv", "screen_get_window_property_pv: ", true},
        {"screen_get_display_property_iv", "screen_get_display_property_iv: ", true},
        {"screen_get_display_property_pv", "screen_get_display_property_pv: ", true},
        {"screen_get_window_property_iv", "screen_get_window_property_iv: ", true},
        {"screen_create_window_buffers", "screen_create_window_buffers: ", true},
    };
    for (const TPartialInit& c : cases) {
        SCOPED_TRACE(c.failingCall);
        // A fresh context is made for each case.
        UseDisplay(768, 1280);
        platform::FailNextCall(c.failingCall);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(bbutil_init_egl(ctx_), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.message) + io + "\n");
        const std::vector<std::string> log = platform::TakeCallLog();
        // A window is destroyed only when the failing call came after screen_create_window, so the
        // first case expects no destroy.
        EXPECT_EQ(Find(log, "screen_destroy_window") >= 0, c.windowMade);
        EXPECT_EQ(bbutil_state().egl_disp, EGL_NO_DISPLAY);
        EXPECT_EQ(bbutil_state().egl_ctx, EGL_NO_CONTEXT);
        EXPECT_EQ(bbutil_state().egl_surf, EGL_NO_SURFACE);
        EXPECT_EQ(bbutil_state().screen_win, nullptr);
        EXPECT_EQ(bbutil_state().initialized, 0);
        bbutil_terminate();  // twice is harmless
        // The failed init already cleared the window handle, so a second terminate does not
        // destroy it again.
        EXPECT_EQ(Find(platform::TakeCallLog(), "screen_destroy_window"), -1);
    }
}

TEST_F(BbUtilTest, SwapPresentsOneFrameEach) {
    ASSERT_EQ(bbutil_init_egl(ctx_), 0);
    // The frame count accumulates across the test, so only the difference from this point is
    // checked.
    const int before = platform::PresentedFrameCount();
    bbutil_swap();
    bbutil_swap();
    EXPECT_EQ(platform::PresentedFrameCount(), before + 2);
}

// The engine's present hook is live only between bbutil_init_egl and bbutil_terminate; outside
// that span it presents nothing.
TEST_F(BbUtilTest, EngineBackBufferPresentsThroughTheSwapOnlyWhileTheWindowExists) {
    const int start = platform::PresentedFrameCount();
    GLES_RenderToScreenOrSwapBuffers();
    EXPECT_EQ(platform::PresentedFrameCount(), start) << "no window yet: nothing to present into";

    // What an earlier context left in the renderer's cache must not survive the new one.
    g_bViewportSetUp = 1;
    g_Current_texName = 7;
    ASSERT_EQ(bbutil_init_egl(ctx_), 0);
    EXPECT_EQ(g_bViewportSetUp, 0);
    EXPECT_EQ(g_Current_texName, 0u);
    {
        // The block ends game's and the screen target's use before terminate runs.
        CTestGame game(g_testGame);
        IDibBitmap* screen = OGLES_CreateScreenTarget(&game, 64, 32);
        ASSERT_NE(screen, nullptr);
        screen->HWBeginScene();
        screen->FillRectangle(0, 0, 64, 32, 10, 20, 30);
        screen->DrawToDeviceScreen();
        EXPECT_EQ(platform::PresentedFrameCount(), start + 1) << "the back buffer presents through bbutil_swap";
    }
    bbutil_terminate();
    GLES_RenderToScreenOrSwapBuffers();
    EXPECT_EQ(platform::PresentedFrameCount(), start + 1) << "terminate removes the swap";
}

// Events queued before DBG shows its alert must still be delivered afterwards, in their original
// order: the navigator exit first, then the payment answer.
TEST_F(BbUtilTest, AlertKeepsTheEventsThatArriveWhileItWaits) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    ASSERT_EQ(navigator_request_events(0), NAVIGATOR_SUCCESS);
    ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    platform::PushNavigatorEvent(NAVIGATOR_EXIT);
    platform::PushPaymentAnswer({PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, false, "", {{"coins_1", 0}}});
    platform::TakeCallLog();
    ::testing::internal::CaptureStderr();
    DBG("Value %d of %s", 42, "many");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Value 42 of many"), std::string::npos);

    const std::vector<std::string> log = platform::TakeCallLog();
    const int request = Find(log, "dialog_request_events 0");
    // Each search starts from the previous hit, so the calls must appear in the order request,
    // text, button, show, destroy.
    const int text = Find(log, "dialog_set_alert_message_text Value 42 of many", request);
    const int button = Find(log, "dialog_add_button OK", text);
    const int show = Find(log, "dialog_show", button);
    const int destroy = Find(log, "dialog_destroy", show);
    EXPECT_GE(request, 0);
    EXPECT_GT(destroy, show);

    bps_event_t* ev = nullptr;
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_EXIT);
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_domain(ev), paymentservice_get_domain());
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), "coins_1");
    // A zero-timeout read that succeeds with a null event shows the queue is empty: the alert
    // added no events of its own.
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    EXPECT_EQ(ev, nullptr);
}

// A 2000-character message reaches the alert as its first 1023 characters; stderr is captured only
// to keep the long text out of the test output.
TEST_F(BbUtilTest, AlertTextIsCutAt1023Characters) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    const std::string longText(2000, 'x');
    platform::TakeCallLog();
    ::testing::internal::CaptureStderr();
    DBG("%s", longText.c_str());
    ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> log = platform::TakeCallLog();
    const int text = Find(log, "dialog_set_alert_message_text ");
    ASSERT_GE(text, 0);
    EXPECT_EQ(log[static_cast<std::size_t>(text)], "dialog_set_alert_message_text " + std::string(1023, 'x'));
}

struct TAlertFailure {
    const char* call;
    const char* message;
    // Whether dialog_destroy is expected: yes once the alert was created, no when creating it
    // failed.
    bool destroyed;
};

// Each failure prints its message without a newline and abandons the alert; a dialog that was
// created is still destroyed.
TEST_F(BbUtilTest, AlertFailuresPrintWithoutALineEndAndGiveUp) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    const TAlertFailure cases[] = {
        {"dialog_create_alert", "Failed to create alert dialog.", false},
        {"dialog_set_alert_message_text", "Failed to set alert dialog message text.", true},
        {"dialog_add_button", "Failed to add button to alert dialog.", true},
        {"dialog_show", "Failed to show alert dialog.", true},
    };
    for (const TAlertFailure& c : cases) {
        SCOPED_TRACE(c.call);
        platform::FailNextCall(c.call);
        // The log is drained so the destroy check sees only this case's calls.
        platform::TakeCallLog();
        ::testing::internal::CaptureStderr();
        DBG("hello");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(Find(platform::TakeCallLog(), "dialog_destroy") >= 0, c.destroyed);
    }
}

// Opening a URL goes through navigator_invoke and returns true, while an empty URL returns false.
// Downloading returns null and sets the length to 0, here from 77.
TEST_F(BbUtilTest, BrowserAndDownloadHooks) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(BBWeb_OpenURL("https://example.invalid/news"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(BBWeb_OpenURL(""));
    EXPECT_GE(Find(platform::TakeCallLog(), "navigator_invoke https://example.invalid/news"), 0);
    int length = 77;
    EXPECT_EQ(DownloadDataFromURL("https://example.invalid/feed", nullptr, 0, length), nullptr);
    EXPECT_EQ(length, 0);
}

}  // namespace
