// The canvas: coverage against areas worked out by hand, the blend modes, the box filter, and
// the paints (gradients, the sphere shader) against their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "imagegen/Canvas.h"

using namespace imagegen;

namespace {

double AlphaSum(const CImage& image) {
    double sum = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) sum += image.At(x, y)[3] / 255.0;
    return sum;
}

// Every pixel of the image: wholly covered from left, top to right, bottom (inclusive), bare elsewhere.
void ExpectCoversExactly(const CImage& image, int left, int top, int right, int bottom) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            EXPECT_EQ(image.At(x, y)[3], inside ? 255 : 0) << x << ", " << y;
        }
}

}  // namespace

TEST(Canvas, CoveredAreaMatchesTheShapesArea) {
    CCanvas c(40, 40);
    c.Fill(Circle(20.3f, 19.6f, 12.5f), Rgb(0xFFFFFF));
    // pi r^2 = 490.87; anti-aliasing spreads the edge but keeps the area.
    EXPECT_NEAR(AlphaSum(c.Resolve()), 3.14159265 * 12.5 * 12.5, 1.5);

    CCanvas r(30, 30);
    r.Fill(Rect(3.25f, 4.5f, 20, 10.5f), Rgb(0xFFFFFF));
    EXPECT_NEAR(AlphaSum(r.Resolve()), 20 * 10.5, 0.5);
}

TEST(Canvas, AnEdgeThroughAPixelCoversItInProportion) {
    // A half-plane ending at x = 10.5 covers pixel 10 half, pixel 9 fully, pixel 11 not at all.
    CCanvas c(20, 4);
    c.Fill(Rect(-5, -5, 15.5f, 20), Rgb(0xFFFFFF));
    const CImage image = c.Resolve();
    EXPECT_EQ(image.At(9, 2)[3], 255);
    EXPECT_NEAR(image.At(10, 2)[3], 128, 2);
    EXPECT_EQ(image.At(11, 2)[3], 0);
    // A quarter-pixel edge lands on a sample boundary of the 4 x 4 grid.
    CCanvas q(20, 4);
    q.Fill(Rect(-5, -5, 15.25f, 20), Rgb(0xFFFFFF));
    EXPECT_NEAR(q.Resolve().At(10, 2)[3], 64, 2);
}

TEST(Canvas, ResolveGivesStraightColourUnderPartialAlpha) {
    CCanvas c(4, 4);
    c.Fill(Rect(0, 0, 4, 4), Rgb(0xFF4000, 0.5f));
    const CImage image = c.Resolve();
    const std::uint8_t* p = image.At(1, 1);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 64);
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[3], 128, 1);
    // The fill's edges lie on the pixels' edges: the corner pixels are as translucent as the rest.
    EXPECT_NEAR(image.At(0, 0)[3], 128, 1);
    EXPECT_NEAR(image.At(3, 3)[3], 128, 1);
}

TEST(Canvas, BlendModes) {
    const auto pixel = [](CCanvas& c) {
        const CImage image = c.Resolve();
        const std::uint8_t* p = image.At(2, 2);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    CCanvas over(4, 4);
    over.Fill(Rect(0, 0, 4, 4), Rgb(0x0000FF));
    over.Fill(Rect(0, 0, 4, 4), Rgb(0xFF0000, 0.25f));
    EXPECT_EQ(pixel(over), (std::array<int, 4>{64, 0, 191, 255})) << "a quarter red over blue";

    CCanvas atop(4, 4);
    atop.Fill(Rect(0, 0, 2, 4), Rgb(0x0000FF));
    atop.Fill(Rect(0, 0, 4, 4), Rgb(0xFF0000), {EBlend::Atop});
    const CImage atopImage = atop.Resolve();
    EXPECT_EQ(atopImage.At(0, 0)[0], 255) << "painted where something was";
    EXPECT_EQ(atopImage.At(3, 0)[3], 0) << "nothing where nothing was";

    CCanvas behind(4, 4);
    behind.Fill(Rect(0, 0, 4, 4), Rgb(0x00FF00, 0.5f));
    behind.Fill(Rect(0, 0, 4, 4), Rgb(0xFF0000), {EBlend::Behind});
    // Green at half alpha over opaque red: (127.5, 127.5, 0).
    const std::array<int, 4> b = pixel(behind);
    EXPECT_NEAR(b[0], 128, 1);
    EXPECT_NEAR(b[1], 128, 1);
    EXPECT_EQ(b[3], 255);

    CCanvas erase(4, 4);
    erase.Fill(Rect(0, 0, 4, 4), Rgb(0xFFFFFF));
    erase.Fill(Rect(0, 0, 4, 4), Rgb(0x000000, 0.75f), {EBlend::Erase});
    EXPECT_NEAR(pixel(erase)[3], 64, 1);
    EXPECT_EQ(pixel(erase)[0], 255) << "erasing keeps the colour of what stays";
}

TEST(Canvas, FeatheredEdgesRampAcrossTwiceTheFeather) {
    CCanvas c(40, 4);
    TFill soft;
    soft.feather = 4;
    c.Fill(Rect(-10, -10, 30, 30), Rgb(0xFFFFFF), soft);
    const CImage image = c.Resolve();
    // The outline is at x = 20; the ramp runs from 16 to 24 and is symmetric about it.
    EXPECT_EQ(image.At(15, 2)[3], 255) << "beyond the ramp inside";
    EXPECT_EQ(image.At(24, 2)[3], 0) << "beyond the ramp outside";
    EXPECT_NEAR(image.At(19, 2)[3] + image.At(20, 2)[3], 255, 2);
    EXPECT_NEAR(image.At(17, 2)[3] + image.At(22, 2)[3], 255, 2);
    EXPECT_GT(image.At(17, 2)[3], image.At(19, 2)[3]);

    // A feather of one pixel (the egg shell's shadow has one) still ramps: the two pixels either
    // side of the outline share it, where a crisp edge would fill one and leave the other.
    CCanvas one(40, 4);
    TFill thin;
    thin.feather = 1;
    one.Fill(Rect(-10, -10, 30, 30), Rgb(0xFFFFFF), thin);
    const CImage ramp = one.Resolve();
    EXPECT_NEAR(ramp.At(19, 2)[3] + ramp.At(20, 2)[3], 255, 2);
    EXPECT_LT(ramp.At(19, 2)[3], 250);
    EXPECT_GT(ramp.At(20, 2)[3], 5);
}

// An edge 0.4 pixel from a pixel's centre leaves a tenth of it covered, whichever side the
// shape lies and at any scale: the pixel is neither skipped as wholly outside nor filled as
// wholly inside, and its neighbours are.
TEST(Canvas, AnEdgeNearAPixelsCentreCoversItInProportionFromEverySide) {
    struct TSide {
        const char* side;
        float x0, y0, x1, y1;  // the shape, in pixels: pixel (5, 5) is a tenth inside it
        int insideX, insideY, outsideX, outsideY;
    };
    const TSide sides[] = {
        {"left edge", 5.9f, -5, 20, 20, 6, 5, 4, 5},
        {"right edge", -5, -5, 5.1f, 20, 4, 5, 6, 5},
        {"top edge", -5, 5.9f, 20, 20, 5, 6, 5, 4},
        {"bottom edge", -5, -5, 20, 5.1f, 5, 4, 5, 6},
    };
    for (const float scale : {1.0f, 2.0f, 0.5f}) {
        for (const TSide& s : sides) {
            SCOPED_TRACE(std::string(s.side) + " at scale " + std::to_string(scale));
            CCanvas c(12, 12);
            c.SetScale(scale);
            c.Fill(Rect(s.x0 / scale, s.y0 / scale, (s.x1 - s.x0) / scale, (s.y1 - s.y0) / scale), Rgb(0xFFFFFF));
            const CImage image = c.Resolve();
            EXPECT_NEAR(image.At(5, 5)[3], 25.5, 1);
            EXPECT_EQ(image.At(s.insideX, s.insideY)[3], 255);
            EXPECT_EQ(image.At(s.outsideX, s.outsideY)[3], 0);
        }
    }
}

// One distance at a pixel's centre settles a pixel wholly inside or wholly outside the shape:
// only the pixels within reach of its outline (1.25 pixels, half a pixel's diagonal and a
// margin) are worked out sample by sample, 16 distances each.
TEST(Canvas, APixelWhollyInOrOutIsSettledByOneDistance) {
    const CShape square = Rect(10, 10, 20, 20);
    int calls = 0;
    const CShape counted(
        [&](float x, float y) {
            ++calls;
            return square.Distance(x, y);
        },
        square.Bounds());
    CCanvas c(40, 40);
    c.Fill(counted, Rgb(0xFFFFFF));
    // The pixels whose centre lies within reach of the square's outline: a ring 10 to 30.
    int ring = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const float qx = std::fabs(x + 0.5f - 20) - 10, qy = std::fabs(y + 0.5f - 20) - 10;
            const float d = qx > 0 || qy > 0 ? std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) : std::max(qx, qy);
            ring += std::fabs(d) <= 1.25f ? 1 : 0;
        }
    }
    EXPECT_GE(calls, 16 * ring) << "every pixel of the ring is sampled";
    EXPECT_LE(calls, 40 * 40 + 16 * ring) << "one distance for any other pixel";
    EXPECT_EQ(c.Resolve().At(20, 20)[3], 255);
}

// A shape reaching past the canvas's right and bottom edges is cut there: nothing of it wraps
// round to the other side.
TEST(Canvas, AShapePastTheEdgesIsCutThere) {
    CCanvas c(12, 8);
    c.Fill(Rect(8, 5, 10, 10), Rgb(0xFFFFFF));
    const CImage image = c.Resolve();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(image.At(x, y)[3], x >= 8 && y >= 5 ? 255 : 0) << x << ", " << y;
        }
    }
}

// A fill reaches no further than its shape's box grown by the feather and a pixel or two, as far
// on each side. A long, thin, soft ellipse puts that to the test: its distance is an estimate,
// which far along its flat sides falls well short of the true one.
TEST(Canvas, AFillStaysWithinItsShapesBoxGrownByTheFeather) {
    struct TCase {
        const char* ellipse;
        int width, height;
        float cx, cy, rx, ry;
    };
    const TCase cases[] = {{"lying", 120, 20, 60, 10, 40, 0.6f}, {"standing", 20, 120, 10, 60, 0.6f, 40}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ellipse);
        CCanvas canvas(c.width, c.height);
        TFill soft;
        soft.feather = 4;
        canvas.Fill(Ellipse(c.cx, c.cy, c.rx, c.ry), Rgb(0xFFFFFF), soft);
        const CImage image = canvas.Resolve();
        // Pixels wholly more than the feather and 2 pixels beyond the box stay empty.
        const float reach = 4 + 2;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool beyond = x + 1 <= c.cx - c.rx - reach || x >= c.cx + c.rx + reach ||
                                    y + 1 <= c.cy - c.ry - reach || y >= c.cy + c.ry + reach;
                if (beyond) {
                    EXPECT_EQ(image.At(x, y)[3], 0) << x << ", " << y;
                }
            }
        }
        EXPECT_GT(image.At(static_cast<int>(c.cx), static_cast<int>(c.cy))[3], 0) << "the ellipse is drawn";
        // Centred on the canvas, it comes out the same mirrored either way, trace and all.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(image.At(x, y)[3], image.At(c.width - 1 - x, y)[3]) << x << ", " << y << " left-right";
                EXPECT_EQ(image.At(x, y)[3], image.At(x, c.height - 1 - y)[3]) << x << ", " << y << " top-bottom";
            }
        }
    }
}

TEST(Canvas, OriginMovesTheViewOfTheDrawing) {
    CCanvas c(10, 10);
    c.SetOrigin(100, 50);
    c.Fill(Rect(103, 52, 2, 2), Rgb(0xFFFFFF));
    ExpectCoversExactly(c.Resolve(), 3, 2, 4, 3);
    // An origin left of and above the drawing's 0, 0 (the program's icon draws the chick so)
    // moves it right and down: the square at 0, 0 covers pixels 4 and 5 across, 3 and 4 down.
    CCanvas before(10, 10);
    before.SetOrigin(-4, -3);
    before.Fill(Rect(0, 0, 2, 2), Rgb(0xFFFFFF));
    ExpectCoversExactly(before.Resolve(), 4, 3, 5, 4);
}

// A drawing made for one size fills a canvas scaled to another: areas grow with the square of the
// scale, an edge lands where the scale puts it, and the origin stays in the drawing's units.
TEST(Canvas, ScaleDrawsTheSameDrawingAtAnotherSize) {
    struct TCase {
        float scale;
        int size;
    };
    for (const TCase c : {TCase{2.0f, 80}, TCase{0.5f, 20}, TCase{8.0f / 3.0f, 107}}) {
        SCOPED_TRACE(c.scale);
        CCanvas circle(c.size, c.size);
        circle.SetScale(c.scale);
        circle.Fill(Circle(20.3f, 19.6f, 12.5f), Rgb(0xFFFFFF));
        const double r = 12.5 * c.scale;
        EXPECT_NEAR(AlphaSum(circle.Resolve()), 3.14159265 * r * r, 1.5 * c.scale + 0.5);

        // A half-plane ending at x = 10.5 units: at 2 pixels a unit, pixel 20 is fully covered
        // and pixel 21 not at all; at half a pixel, pixel 5 is a quarter covered.
        CCanvas edge(c.size, 4);
        edge.SetScale(c.scale);
        edge.Fill(Rect(-5, -5, 15.5f, 20), Rgb(0xFFFFFF));
        const CImage image = edge.Resolve();
        const double end = 10.5 * c.scale;
        const int last = static_cast<int>(std::floor(end));
        EXPECT_NEAR(image.At(last, 1)[3], 255 * (end - last), 2) << "the pixel the edge runs through";
        EXPECT_EQ(image.At(last - 1, 1)[3], 255) << "the pixel before it";
        EXPECT_EQ(image.At(last + 1, 1)[3], 0);
    }
    // The origin is a point of the drawing: at 2 pixels a unit, the square at 103, 52 (2 units a
    // side) seen from 100, 50 covers pixels 6 to 9 across and 4 to 7 down.
    CCanvas moved(20, 20);
    moved.SetScale(2);
    moved.SetOrigin(100, 50);
    moved.Fill(Rect(103, 52, 2, 2), Rgb(0xFFFFFF));
    ExpectCoversExactly(moved.Resolve(), 6, 4, 9, 7);

    // A scale that is no size at all (none, or turned inside out) draws as the default one.
    const auto drawn = [](float scale) {
        CCanvas c(12, 12);
        if (scale != 1) c.SetScale(scale);
        c.Fill(Circle(6.3f, 5.6f, 4.5f), Rgb(0xFFFFFF));
        return c.Resolve();
    };
    const CImage plain = drawn(1);
    for (const float none : {0.0f, -2.0f}) {
        const CImage odd = drawn(none);
        bool same = true;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) same = same && odd.At(x, y)[3] == plain.At(x, y)[3];
        EXPECT_TRUE(same) << "scale " << none;
    }
}

TEST(Paint, GradientsInterpolateBetweenTheirStops) {
    const TPaint linear = Linear(0, 0, 10, 0, {{0.0f, Rgb(0x000000)}, {1.0f, Rgb(0xFFFFFF)}});
    EXPECT_NEAR(linear(5, 99).r, 0.5f, 1e-5f) << "points project onto the line";
    EXPECT_NEAR(linear(-3, 0).r, 0.0f, 1e-6f) << "clamped before the start";
    const TStops three = {{0.0f, Rgb(0xFF0000)}, {0.5f, Rgb(0x00FF00)}, {1.0f, Rgb(0x0000FF)}};
    const TRgba quarter = SampleStops(three, 0.25f);
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.g, 0.5f, 1e-5f);
    const TPaint radial = Radial(0, 0, 10, {{0.0f, Rgb(0xFFFFFF)}, {1.0f, Rgb(0x000000)}});
    EXPECT_NEAR(radial(6, 8).r, 0.0f, 1e-5f) << "distance 10 is the end";
    EXPECT_NEAR(radial(3, 4).r, 0.5f, 1e-5f);
}

TEST(Paint, SphereShaderLightsFromTheUpperLeft) {
    TSphere s;
    s.cx = 0;
    s.cy = 0;
    s.r = 10;
    float diffuse = 0, specular = 0;
    // At the centre the normal faces the viewer: the diffuse term is the light's z component,
    // 0.6 / |(-0.5, -0.62, 0.6)|.
    SphereTerms(s, 0, 0, diffuse, specular);
    EXPECT_NEAR(diffuse, 0.6f / std::sqrt(0.25f + 0.3844f + 0.36f), 1e-4f);
    float upperLeft = 0, lowerRight = 0;
    SphereTerms(s, -4, -5, upperLeft, specular);
    const float spotSpecular = specular;
    SphereTerms(s, 4, 5, lowerRight, specular);
    EXPECT_GT(upperLeft, 0.95f);
    EXPECT_LT(lowerRight, 0.2f);
    EXPECT_GT(spotSpecular, specular);
}
