// The desktop window's picture: where a frame lands in a window of another size, how a click
// maps back, the size a window opens at, and the frame target drawn into a smaller "window" (a
// pbuffer here) with real headless EGL.
#include "platform/ScaledFrame.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "platform/EglSurface.h"

namespace platform {
namespace {

struct TFitCase {
    int frameW, frameH, windowW, windowH;
    TPictureRect expected;
};

TEST(ScaledFrame, ThePictureIsTheLargestOfTheFramesShapeCentredInTheWindow) {
    // Worked by hand: scale = the smaller of the two ratios, sides rounded, the rest split.
    const TFitCase cases[] = {
        {768, 1280, 583, 972, {0, 0, 583, 972}},      // the window opened for a 1080p screen
        {768, 1280, 960, 540, {318, 0, 324, 540}},    // wide: bars left and right (540/1280)
        {768, 1280, 384, 1280, {0, 320, 384, 640}},   // narrow: bars above and below (scale 0.5)
        {768, 1280, 768, 1280, {0, 0, 768, 1280}},    // the frame's own size
        {320, 480, 1000, 1000, {166, 0, 667, 1000}},  // scaled up: 320 * 1000/480 = 666.7
        {768, 1280, 0, 500, {}},                      // a window of no size shows nothing
    };
    for (const TFitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << "x" << c.windowH);
        EXPECT_EQ(FitPicture(c.frameW, c.frameH, c.windowW, c.windowH), c.expected);
    }
}

TEST(ScaledFrame, AClickMapsBackThroughTheSameScaleAndOnABarLiesOutsideTheFrame) {
    const TPictureRect picture = FitPicture(768, 1280, 960, 540);  // 318, 0, 324 x 540
    struct TCase {
        int wx, wy, fx, fy;
    } cases[] = {
        {318, 0, 1, 1},         // the picture's first pixel: its centre is 2.37 frame pixels wide
        {479, 269, 382, 638},   // the middle: (161.5 * 768/324, 269.5 * 1280/540)
        {641, 539, 766, 1278},  // the picture's last pixel
        {317, 100, -2, 238},    // one pixel into the left bar
        {642, 100, 769, 238},   // one pixel into the right bar
    };
    for (const TCase& c : cases) {
        int fx = 0, fy = 0;
        WindowToFrame(picture, 768, 1280, c.wx, c.wy, fx, fy);
        EXPECT_EQ(fx, c.fx) << c.wx << "," << c.wy;
        EXPECT_EQ(fy, c.fy) << c.wx << "," << c.wy;
    }
    // At the frame's own size every pixel is itself.
    const TPictureRect same = FitPicture(320, 480, 320, 480);
    for (const int p : {0, 1, 159, 319}) {
        int fx = -1, fy = -1;
        WindowToFrame(same, 320, 480, p, p, fx, fy);
        EXPECT_EQ(fx, p);
        EXPECT_EQ(fy, p);
    }
}

TEST(ScaledFrame, ATurnedFrameMapsAClickBackThroughTheTurn) {
    // The 768 x 1280 frame turned clockwise by a quarter shows 1280 x 768; the window's corners
    // show the frame's corners one place round: top-left shows the frame's bottom-left.
    struct TCase {
        int quarters, windowW, windowH, wx, wy, fx, fy;
    } cases[] = {
        {1, 1280, 768, 0, 0, 0, 1279},
        {1, 1280, 768, 1279, 0, 0, 0},
        {1, 1280, 768, 1279, 767, 767, 0},
        {1, 1280, 768, 0, 767, 767, 1279},
        {1, 1280, 768, 370, 384, 384, 909},  // Play (384, 910) shows at (1280 - 910, 384)
        {3, 1280, 768, 0, 0, 767, 0},
        {3, 1280, 768, 1279, 767, 0, 1279},
        {3, 1280, 768, 910, 384, 383, 910},  // ... and a quarter the other way at (910, 768 - 384)
        {-1, 1280, 768, 0, 0, 767, 0},       // a quarter back is three forward
        {2, 768, 1280, 0, 0, 767, 1279},
        {2, 768, 1280, 767, 1279, 0, 0},
        {5, 1280, 768, 0, 0, 0, 1279},   // five quarters are one
        {4, 768, 1280, 10, 20, 10, 20},  // a whole turn is none
        // Half the size, turned: the picture 640 x 384 at (0, 8) in a 640 x 400 window, a window
        // pixel two frame pixels wide; the bars above and below lie outside the frame.
        {1, 640, 400, 0, 8, 1, 1279},
        {1, 640, 400, 639, 391, 767, 1},
        {1, 640, 400, 100, 4, -7, 1079},
        {1, 640, 400, 100, 395, 775, 1079},
    };
    for (const TCase& c : cases) {
        int turnedW = 0, turnedH = 0;
        TurnedSize(768, 1280, c.quarters, turnedW, turnedH);
        const TPictureRect picture = FitPicture(turnedW, turnedH, c.windowW, c.windowH);
        int fx = 0, fy = 0;
        WindowToFrame(picture, 768, 1280, c.wx, c.wy, fx, fy, c.quarters);
        EXPECT_EQ(fx, c.fx) << c.quarters << ": " << c.wx << "," << c.wy;
        EXPECT_EQ(fy, c.fy) << c.quarters << ": " << c.wx << "," << c.wy;
    }
}

TEST(ScaledFrame, ANewWindowTakesAtMostNineTenthsOfTheWorkAreaAndIsNeverEnlarged) {
    struct TCase {
        int frameW, frameH, workW, workH, w, h;
    } cases[] = {
        {768, 1280, 1920, 1080, 583, 972},   // 972 = 0.9 * 1080 high, 768 * 972 / 1280 = 583.2 wide
        {768, 1280, 1920, 1050, 567, 945},   // a panel takes 30 px: 945 high, 567 wide
        {768, 1280, 3840, 2160, 768, 1280},  // room enough: its own size
        {1280, 768, 1366, 768, 1151, 691},   // a turned frame on a small screen: the height decides
        {1280, 768, 1000, 2000, 900, 540},   // ... and on a tall narrow one the width
        {768, 1280, 0, 0, 768, 1280},        // no work area known: its own size
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        FitWindowToWorkArea(c.frameW, c.frameH, c.workW, c.workH, w, h);
        EXPECT_EQ(w, c.w) << c.workW << "x" << c.workH;
        EXPECT_EQ(h, c.h) << c.workW << "x" << c.workH;
    }
}

// What the X window's shared-memory sink does with a picture: reads it back from what the
// presenter drew into. Here it keeps it for the test.
class CKeepingSink final : public IPictureSink {
public:
    explicit CKeepingSink(std::vector<std::vector<int>> (*read)(int, int), bool refuses = false)
        : read_(read), refuses_(refuses) {}
    bool ShowDrawnPicture(int widthPx, int heightPx) override {
        ++asked;
        presenter = eglGetCurrentContext();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
        picture = read_(widthPx, heightPx);
        // Lit: some light at all (a picture's edge pixels are blended with its outside).
        std::vector<unsigned char> bytes(static_cast<std::size_t>(widthPx) * heightPx * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        lit.assign(heightPx, std::vector<bool>(widthPx));
        for (int y = 0; y < heightPx; ++y)
            for (int x = 0; x < widthPx; ++x) {
                const unsigned char* p = &bytes[(static_cast<std::size_t>(heightPx - 1 - y) * widthPx + x) * 4];
                lit[y][x] = p[0] > 16 || p[1] > 16 || p[2] > 16;
            }
        return !refuses_;
    }
    int asked = 0;
    // What the picture was drawn with: the presenting context and its buffer's names.
    EGLContext presenter = EGL_NO_CONTEXT;
    GLint framebuffer = 0, renderbuffer = 0;
    std::vector<std::vector<int>> picture;
    std::vector<std::vector<bool>> lit;

private:
    std::vector<std::vector<int>> (*read_)(int, int);
    bool refuses_;
};

// Real GL: a game context whose frame is drawn into the target, and a "window" (a pbuffer) of
// another shape that the target is presented into.
class ScaledFrameTargetTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ::setenv("EGL_PLATFORM", "surfaceless", 1);
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) GTEST_SKIP() << "no EGL";
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        // The platform's own surface type (a pbuffer headless), asked for as the shell asks: it
        // keeps the GL driver loaded to the end, as leak checkers need.
        const EGLint attribs[] = {
            EGL_SURFACE_TYPE, EglSurfaceType(), EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLint n = 0;
        ASSERT_TRUE(eglChooseConfig(display_, attribs, &config_, 1, &n));
        if (n < 1) GTEST_SKIP() << "no pbuffer config";
        const EGLint size[] = {EGL_WIDTH, kWindowW, EGL_HEIGHT, kWindowH, EGL_NONE};
        window_ = eglCreatePbufferSurface(display_, config_, size);
        game_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
        reader_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
        ASSERT_NE(window_, EGL_NO_SURFACE);
        ASSERT_NE(game_, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
    }
    void TearDown() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            for (EGLContext c : {game_, reader_})
                if (c != EGL_NO_CONTEXT) eglDestroyContext(display_, c);
            if (window_ != EGL_NO_SURFACE) eglDestroySurface(display_, window_);
            eglTerminate(display_);
        }
        PlatformTest::TearDown();
    }

    // The frame as the game draws it: the top half red, the bottom half blue (GL rows start at
    // the foot).
    static void DrawFrame() {
        glViewport(0, 0, kFrameW, kFrameH);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kFrameH / 2, kFrameW, kFrameH / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, kFrameW, kFrameH / 2);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // The same frame with its top-left quarter green, so that every turn and mirror differs.
    static void DrawMarkedFrame() {
        DrawFrame();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kFrameH / 2, kFrameW / 2, kFrameH / 2);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // A frame green throughout.
    static void DrawGreenFrame() {
        glViewport(0, 0, kFrameW, kFrameH);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kFrameW, kFrameH);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // A 1 x 1 texture of the game's own, in the current context.
    static GLuint MakeOwnTexture() {
        GLuint own = 0;
        glGenTextures(1, &own);
        glBindTexture(GL_TEXTURE_2D, own);
        const unsigned char texel[4] = {1, 2, 3, 4};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        return own;
    }

    // Draws the frame and presents it to a sink at the window's size: the sink gets the picture,
    // 50 x 100 at x 75, red above blue, bars beside; the game's context is current again.
    void ExpectASinkShowsTheFrame(CScaledFrameTarget& target, EGLContext game) {
        DrawFrame();
        CKeepingSink sink(&Read);
        ASSERT_EQ(target.Present(display_, window_, kWindowW, kWindowH, 0, &sink), EGL_TRUE);
        EXPECT_EQ(eglGetCurrentContext(), game);
        ASSERT_EQ(sink.asked, 1);
        for (const int y : {0, 49, 50, 99}) {
            const int colour = y < kWindowH / 2 ? 'R' : 'B';
            EXPECT_EQ(sink.picture[y][74], 0) << "row " << y;
            EXPECT_EQ(sink.picture[y][75], colour) << "row " << y;
            EXPECT_EQ(sink.picture[y][124], colour) << "row " << y;
            EXPECT_EQ(sink.picture[y][125], 0) << "row " << y;
        }
    }

    // Reads w x h pixels from the bottom-left of what is current, each as `value` makes it of its
    // red, green, blue and alpha bytes; rows top first.
    static std::vector<std::vector<int>> ReadPixels(int w, int h, int (*value)(const unsigned char* rgba)) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<std::vector<int>> rows(h, std::vector<int>(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) rows[y][x] = value(&bytes[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4]);
        return rows;
    }
    // Each pixel as the colour it mostly is: 'R', 'G', 'B' or 0.
    static std::vector<std::vector<int>> Read(int w, int h) {
        return ReadPixels(w, h, [](const unsigned char* p) {
            return p[0] > 128 ? 'R' : p[1] > 128 ? 'G' : p[2] > 128 ? 'B' : 0;
        });
    }
    // Each pixel's exact red, green and blue bytes in one value.
    static std::vector<std::vector<int>> ReadExact(int w, int h) {
        return ReadPixels(w, h, [](const unsigned char* p) { return p[0] << 16 | p[1] << 8 | p[2]; });
    }

    static constexpr int kFrameW = 40, kFrameH = 80;
    static constexpr int kWindowW = 200, kWindowH = 100;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface window_ = EGL_NO_SURFACE;
    EGLContext game_ = EGL_NO_CONTEXT, reader_ = EGL_NO_CONTEXT;
};

TEST_F(ScaledFrameTargetTest, TheFrameIsShownScaledBetweenBarsAndStaysTheGamesToReadBack) {
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    DrawFrame();
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH));
    EXPECT_EQ(eglGetCurrentContext(), game_) << "the game's context is current again";

    // The game still reads its own frame, at its own size (the frame dumps).
    const auto frame = Read(kFrameW, kFrameH);
    EXPECT_EQ(frame[0][0], 'R');
    EXPECT_EQ(frame[kFrameH - 1][kFrameW - 1], 'B');

    // The window: the picture 50 x 100 at x 75 (scale 1.25), black bars on both sides.
    ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
    const auto shown = Read(kWindowW, kWindowH);
    for (const int y : {0, 30, 49}) {
        EXPECT_EQ(shown[y][74], 0) << "left bar, row " << y;
        EXPECT_EQ(shown[y][75], 'R') << "picture's left edge, row " << y;
        EXPECT_EQ(shown[y][124], 'R') << "picture's right edge, row " << y;
        EXPECT_EQ(shown[y][125], 0) << "right bar, row " << y;
    }
    for (const int y : {51, 80, 99}) {
        EXPECT_EQ(shown[y][0], 0);
        EXPECT_EQ(shown[y][100], 'B') << "row " << y;
        EXPECT_EQ(shown[y][199], 0);
    }
    ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
    target.Release(display_);
    EXPECT_FALSE(target.IsAttached());
}

TEST_F(ScaledFrameTargetTest, ANewFrameSizeReplacesTheTarget) {
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameH, kFrameW));  // turned first
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    DrawFrame();
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH));
    ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
    const auto shown = Read(kWindowW, kWindowH);
    EXPECT_EQ(shown[10][74], 0) << "the tall frame's bars, not the wide one's";
    EXPECT_EQ(shown[10][75], 'R');
    ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
    target.Release(display_);
}

TEST_F(ScaledFrameTargetTest, ATurnedFrameIsShownTurnedClockwiseByWholeQuarters) {
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    // Green top-left, red top-right, blue below. Each case: the turn and what four points of the
    // 200 x 100 window show, worked by hand (a quarter turn fills it at 2.5 times; a half turn
    // stands 50 x 100 at x 75 between bars).
    struct TCase {
        int quarters;
        char topLeft, topRight, bottomLeft, bottomRight;  // at (50|87, 25|75) and (150|112, ...)
    } cases[] = {
        {0, 'G', 'R', 'B', 'B'},
        {1, 'B', 'G', 'B', 'R'},  // the frame's top at the right, its left edge at the top
        {2, 'B', 'B', 'R', 'G'},  // upside down
        {3, 'R', 'B', 'G', 'B'},  // the frame's top at the left
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.quarters);
        DrawMarkedFrame();
        ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, c.quarters));
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
        const auto shown = Read(kWindowW, kWindowH);
        const bool half = c.quarters % 2 == 0;
        const int left = half ? 87 : 50, right = half ? 112 : 150;
        EXPECT_EQ(shown[25][left], c.topLeft);
        EXPECT_EQ(shown[25][right], c.topRight);
        EXPECT_EQ(shown[75][left], c.bottomLeft);
        EXPECT_EQ(shown[75][right], c.bottomRight);
        if (half) {
            EXPECT_EQ(shown[50][74], 0) << "left bar";
            EXPECT_EQ(shown[50][125], 0) << "right bar";
        } else {
            // No bars: the picture's edges reach the window's.
            EXPECT_NE(shown[5][0], 0);
            EXPECT_NE(shown[94][199], 0);
        }
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
    }
    target.Release(display_);
}

TEST_F(ScaledFrameTargetTest, ASinkGetsTheWholePictureOfAWindowLargerThanItsSurface) {
    // The window grew (or turned) after its surface was made 200 x 100; no buffer swap has come
    // since, so the surface still measures 200 x 100; between cases it grows past the last
    // picture's size too. Each case: the window, the turn, the
    // picture's rectangle worked by hand, and what four of its points show (green top-left,
    // red top-right, blue below in the frame).
    struct TCase {
        int windowW, windowH, quarters;
        int x, y, w, h;  // the picture
        struct {
            int x, y;
            char shows;
        } points[4];
    } cases[] = {
        // Half a turn, smaller than the surface one way and larger the other: 40 x 80 at 1.5.
        {100, 120, 2, 20, 0, 60, 120, {{25, 5, 'B'}, {75, 5, 'B'}, {25, 115, 'R'}, {75, 115, 'G'}}},
        // Grown past the last picture both ways: 40 x 80 at 3.125, 125 x 250 at x 87 (175 / 2
        // rounded down).
        {300, 250, 0, 87, 0, 125, 250, {{100, 10, 'G'}, {200, 10, 'R'}, {100, 240, 'B'}, {200, 240, 'B'}}},
        // Turned: 80 x 40 at 3.75, 300 x 150 at y 50; the frame's left edge along the top.
        {300, 250, 1, 0, 50, 300, 150, {{75, 60, 'B'}, {225, 60, 'G'}, {75, 190, 'B'}, {225, 190, 'R'}}},
        // Taller only, upright: 40 x 80 at 5, 200 x 400 at x 50.
        {300, 400, 0, 50, 0, 200, 400, {{71, 16, 'G'}, {231, 16, 'R'}, {71, 384, 'B'}, {231, 384, 'B'}}},
        // Wider only, upright: 40 x 80 at 5 still, 200 x 400 at x 100.
        {400, 400, 0, 100, 0, 200, 400, {{121, 16, 'G'}, {281, 16, 'R'}, {121, 384, 'B'}, {281, 384, 'B'}}},
        // One pixel wide: 40 x 80 at 1/40, 1 x 2 at y 49; its lower pixel shows the frame's foot
        // (its upper one lies on the green and red boundary).
        {1, 100, 0, 0, 49, 1, 2, {{0, 50, 'B'}, {0, 50, 'B'}, {0, 50, 'B'}, {0, 50, 'B'}}},
        // One pixel tall, turned: 80 x 40 at 1/40, 2 x 1 at x 49; its left pixel shows the frame's
        // foot (its right one lies on the green and red boundary).
        {100, 1, 1, 49, 0, 2, 1, {{49, 0, 'B'}, {49, 0, 'B'}, {49, 0, 'B'}, {49, 0, 'B'}}},
    };
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << "x" << c.windowH << " turned " << c.quarters);
        DrawMarkedFrame();
        CKeepingSink sink(&Read);
        ASSERT_TRUE(target.Present(display_, window_, c.windowW, c.windowH, c.quarters, &sink));
        EXPECT_EQ(eglGetCurrentContext(), game_);
        ASSERT_EQ(static_cast<int>(sink.picture.size()), c.windowH);
        ASSERT_EQ(static_cast<int>(sink.picture[0].size()), c.windowW);
        // Every row and column of the window: black outside the picture, none black inside.
        for (int y = 0; y < c.windowH; ++y)
            for (int x = 0; x < c.windowW; ++x) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                if (inside != sink.lit[y][x]) {
                    ADD_FAILURE() << "at " << x << "," << y << (inside ? ": black in the picture" : ": not a bar");
                    return;
                }
            }
        for (const auto& p : c.points) EXPECT_EQ(sink.picture[p.y][p.x], p.shows) << p.x << "," << p.y;
    }
    target.Release(display_);
}

// The window's picture keeps the frame's eight bits a channel where the driver offers buffers of
// that depth: four shades apart by less than a 16-bit buffer's steps (1/32 of red and blue, 1/64
// of green) come back exactly, where a 16-bit picture would show them banded into fewer.
TEST_F(ScaledFrameTargetTest, ThePictureKeepsEightBitsAChannelWhereTheDriverOffersThem) {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr || std::string(extensions).find("GL_OES_rgb8_rgba8") == std::string::npos)
        GTEST_SKIP() << "the driver offers no 8-bit buffers";
    // Each quarter of the frame: (its left, its bottom in GL rows) and its shade.
    const struct {
        int left, bottom;
        std::uint8_t r, g, b;
    } quarters[] = {{0, kFrameH / 2, 11, 23, 35},
                    {kFrameW / 2, kFrameH / 2, 12, 21, 37},
                    {0, 0, 201, 130, 9},
                    {kFrameW / 2, 0, 202, 131, 10}};
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    glViewport(0, 0, kFrameW, kFrameH);
    glEnable(GL_SCISSOR_TEST);
    for (const auto& q : quarters) {
        glScissor(q.left, q.bottom, kFrameW / 2, kFrameH / 2);
        glClearColor(q.r / 255.0f, q.g / 255.0f, q.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    CKeepingSink sink(&ReadExact);
    ASSERT_EQ(target.Present(display_, window_, kWindowW, kWindowH, 0, &sink), EGL_TRUE);
    ASSERT_EQ(sink.asked, 1);
    // The picture is 50 x 100 at x 75 (1.25 times the frame); points well inside each quarter,
    // clear of the linear filter's blend at the edges between them.
    const struct {
        int x, y, quarter;
    } points[] = {{78, 4, 0},  {97, 45, 0}, {103, 4, 1},  {121, 45, 1},
                  {78, 55, 2}, {97, 96, 2}, {103, 55, 3}, {121, 96, 3}};
    for (const auto& p : points) {
        const auto& q = quarters[p.quarter];
        EXPECT_EQ(sink.picture[p.y][p.x], q.r << 16 | q.g << 8 | q.b) << p.x << "," << p.y;
    }
    target.Release(display_);
}

// The window shows every frame, whether the sink shows it or the buffer swap has to: a sink that
// cannot show it, a window with no pixels (minimised) and one larger than the GL can make a
// buffer for all leave it to the swap, which never shows an older picture.
TEST_F(ScaledFrameTargetTest, WhatNoSinkShowsTheSwapShowsInstead) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &largest);
    ASSERT_GT(largest, 0);
    // Each case: the window, whether the sink refuses, whether it is asked, and whether the
    // surface then shows the picture (50 x 100 at x 75, red above blue) or is black throughout
    // (the picture of a window with no pixels is empty; that of a huge one lies beyond the
    // surface's 200 x 100).
    struct TCase {
        int windowW, windowH;
        bool refuses, asked, pictureOnSurface;
    } cases[] = {
        {kWindowW, kWindowH, true, true, true},       {0, kWindowH, false, false, false},
        {kWindowW, 0, false, false, false},           {largest + 1, kWindowH, false, false, false},
        {kWindowW, largest + 1, false, false, false},
    };
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << "x" << c.windowH);
        // The surface green all over first: a quarter turn fills it.
        DrawGreenFrame();
        ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, 1));
        DrawFrame();
        CKeepingSink sink(&Read, c.refuses);
        EXPECT_EQ(target.Present(display_, window_, c.windowW, c.windowH, 0, &sink), EGL_TRUE);
        EXPECT_EQ(sink.asked, c.asked ? 1 : 0);
        EXPECT_EQ(eglGetCurrentContext(), game_);
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
        const auto shown = Read(kWindowW, kWindowH);
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
        for (int y = 0; y < kWindowH; ++y)
            for (int x = 0; x < kWindowW; ++x) {
                const bool inside = c.pictureOnSurface && x >= 75 && x < 125;
                const int expected = !inside ? 0 : y < kWindowH / 2 ? 'R' : 'B';
                if (shown[y][x] != expected) {
                    ADD_FAILURE() << "at " << x << "," << y << " shows " << shown[y][x] << ", not " << expected;
                    break;
                }
            }
        // The next frame a sink can take is its again, whole.
        ExpectASinkShowsTheFrame(target, game_);
    }
    target.Release(display_);
}

// Without a frame target (never made, failed, or released) presenting is the window's own buffer
// swap of what the game drew into it; a released target can be made again.
TEST_F(ScaledFrameTargetTest, WithoutATargetPresentingIsThePlainSwap) {
    CKeepingSink sink(&Read);
    CScaledFrameTarget target;
    // What the game drew into the window itself, unscaled at its foot-left: red over blue.
    const auto drawnUnscaled = [&](const char* when) {
        SCOPED_TRACE(when);
        glViewport(0, 0, kWindowW, kWindowH);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawFrame();
        EXPECT_EQ(target.Present(display_, window_, kWindowW, kWindowH, 0, &sink), EGL_TRUE);
        EXPECT_EQ(eglGetCurrentContext(), game_);
        EXPECT_EQ(sink.asked, 0);
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
        const auto shown = Read(kWindowW, kWindowH);
        ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, game_));
        // The frame covers rows 20 to 99 and columns 0 to 39 of the window, green beyond it.
        for (const int x : {0, kFrameW - 1}) {
            EXPECT_EQ(shown[20][x], 'R');
            EXPECT_EQ(shown[59][x], 'R');
            EXPECT_EQ(shown[60][x], 'B');
            EXPECT_EQ(shown[99][x], 'B');
            EXPECT_EQ(shown[19][x], 'G');
        }
        EXPECT_EQ(shown[99][kFrameW], 'G');
        EXPECT_EQ(shown[0][kWindowW - 1], 'G');
    };
    drawnUnscaled("never attached");
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    EXPECT_FALSE(target.Attach(display_, config_, 0, kFrameH));
    EXPECT_FALSE(target.IsAttached());
    drawnUnscaled("a failed attach");
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    target.Release(display_);
    drawnUnscaled("released");

    // Made again after its release, it shows the frame scaled as before.
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    ExpectASinkShowsTheFrame(target, game_);
    target.Release(display_);
}

// The GL objects the target makes go with it: the picture buffer when it is remade for a new
// window size, the frame target, the picture buffer and the presenting context on release.
TEST_F(ScaledFrameTargetTest, WhatTheTargetMadeIsDeletedWhenRemadeOrReleased) {
    const auto isFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFEROESPROC>(eglGetProcAddress("glIsFramebufferOES"));
    const auto isRenderbuffer = reinterpret_cast<PFNGLISRENDERBUFFEROESPROC>(eglGetProcAddress("glIsRenderbufferOES"));
    const auto attachment = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC>(
        eglGetProcAddress("glGetFramebufferAttachmentParameterivOES"));
    ASSERT_TRUE(isFramebuffer && isRenderbuffer && attachment);
    // A texture of the game's own, made before the target: only the target's objects may go.
    const GLuint own = MakeOwnTexture();
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    GLint frameBuffer = 0, frameTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &frameBuffer);
    attachment(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &frameTexture);
    ASSERT_NE(frameBuffer, 0);
    ASSERT_TRUE(glIsTexture(frameTexture));
    DrawFrame();
    CKeepingSink first(&Read), same(&Read), second(&Read);
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, 0, &first));
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, 0, &same));
    ASSERT_TRUE(target.Present(display_, window_, 300, 250, 0, &second));
    ASSERT_EQ(first.asked + same.asked + second.asked, 3);
    // The window's size unchanged, its buffer is kept, not made anew each frame.
    EXPECT_EQ(same.framebuffer, first.framebuffer);
    EXPECT_EQ(same.renderbuffer, first.renderbuffer);
    // Remade for the larger window: the first buffer is gone (its names free, or the new one's).
    ASSERT_NE(first.framebuffer, 0);
    ASSERT_NE(first.renderbuffer, 0);
    EXPECT_TRUE(second.framebuffer == first.framebuffer || !isFramebuffer(first.framebuffer));
    EXPECT_TRUE(second.renderbuffer == first.renderbuffer || !isRenderbuffer(first.renderbuffer));
    EXPECT_TRUE(isFramebuffer(second.framebuffer));
    EXPECT_TRUE(isRenderbuffer(second.renderbuffer));
    // The larger window's whole picture: 40 x 80 at 3.125 times is 125 x 250 at x 87 (175 / 2),
    // red above row 125, blue below, bars beside. The last column is blended with what lies past
    // the frame, so the row is tested one column inside.
    ASSERT_EQ(second.picture.size(), 250u);
    for (const int y : {0, 124, 125, 249}) {
        const int colour = y < 125 ? 'R' : 'B';
        EXPECT_EQ(second.picture[y][86], 0) << "row " << y;
        EXPECT_EQ(second.picture[y][87], colour) << "row " << y;
        EXPECT_EQ(second.picture[y][210], colour) << "row " << y;
        EXPECT_EQ(second.picture[y][212], 0) << "row " << y;
    }
    EXPECT_TRUE(isFramebuffer(frameBuffer)) << "the frame target stays";
    target.Release(display_);
    EXPECT_EQ(eglGetCurrentContext(), game_);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0) << "the game draws into the window again";
    EXPECT_FALSE(isFramebuffer(frameBuffer));
    EXPECT_FALSE(glIsTexture(frameTexture));
    EXPECT_FALSE(isFramebuffer(second.framebuffer));
    EXPECT_FALSE(isRenderbuffer(second.renderbuffer));
    EGLint config = 0;
    EXPECT_FALSE(eglQueryContext(display_, second.presenter, EGL_CONFIG_ID, &config)) << "the presenter is gone";
    // Made, shown once and released again: its picture buffer goes; the game's texture stays.
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    CKeepingSink again(&Read);
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, 0, &again));
    ASSERT_NE(again.renderbuffer, 0);
    target.Release(display_);
    EXPECT_FALSE(isRenderbuffer(again.renderbuffer));
    EXPECT_TRUE(glIsTexture(own));
    glDeleteTextures(1, &own);
}

// The game's context lost: the target is released with no context current, then made again in
// the game's new context, whose names start afresh. Nothing of the old one may be taken for its.
TEST_F(ScaledFrameTargetTest, AfterItsContextIsLostTheTargetIsMadeAgainInANewOne) {
    const auto isFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFEROESPROC>(eglGetProcAddress("glIsFramebufferOES"));
    ASSERT_NE(isFramebuffer, nullptr);
    CScaledFrameTarget target;
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    DrawFrame();
    CKeepingSink before(&Read);
    ASSERT_TRUE(target.Present(display_, window_, kWindowW, kWindowH, 0, &before));
    ASSERT_TRUE(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    target.Release(display_);
    EXPECT_FALSE(target.IsAttached());

    // The new context (the reader's, of another share group) with a texture of the game's own.
    ASSERT_TRUE(eglMakeCurrent(display_, window_, window_, reader_));
    const GLuint own = MakeOwnTexture();
    ASSERT_TRUE(target.Attach(display_, config_, kFrameW, kFrameH));
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &frameBuffer);
    ASSERT_NE(frameBuffer, 0);
    ExpectASinkShowsTheFrame(target, reader_);
    EXPECT_TRUE(glIsTexture(own)) << "the game's texture";
    EXPECT_TRUE(isFramebuffer(frameBuffer)) << "the new frame target";
    target.Release(display_);
    glDeleteTextures(1, &own);
}

}  // namespace
}  // namespace platform
