// The award banner's two save icons (the saves kept, a save that failed) against the icon worked
// out here from its parts: a floppy disk with a cut corner, its metal shutter and white label, a
// soft shadow, and the mark at its lower right. Each part is a shape whose distance is plain
// geometry (rectangles, rounded rectangles, the disk's outline, the strokes of the mark) and a
// colour; each pixel is 4 x 4 samples, a crisp edge ramps over one sample, a feathered one as a
// smoothstep across the feather, and the parts lie over each other in the order named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "imagegen/Recipe.h"

using namespace imagegen;

namespace {

struct TColour {
    double r, g, b, a;
};

TColour Hex(unsigned rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

struct TPoint {
    double x, y;
};

using TDistance = std::function<double(double, double)>;  // negative inside

TDistance RoundBox(double x, double y, double w, double h, double r) {
    return [=](double px, double py) {
        const double qx = std::fabs(px - (x + w / 2)) - (w / 2 - r), qy = std::fabs(py - (y + h / 2)) - (h / 2 - r);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}

double ToSegment(double px, double py, TPoint a, TPoint b) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double t = std::clamp(((px - a.x) * ex + (py - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return std::hypot(px - a.x - ex * t, py - a.y - ey * t);
}

// A convex polygon, its corners in clockwise order on the screen (y down).
TDistance Convex(std::vector<TPoint> corners) {
    return [=](double px, double py) {
        double nearest = 1e9;
        bool inside = true;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const TPoint a = corners[i], b = corners[(i + 1) % corners.size()];
            nearest = std::min(nearest, ToSegment(px, py, a, b));
            inside = inside && (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x) >= 0;
        }
        return inside ? -nearest : nearest;
    };
}

// Strokes of the given thickness along each run of points.
TDistance Strokes(std::vector<std::vector<TPoint>> runs, double thickness) {
    return [=](double px, double py) {
        double nearest = 1e9;
        for (const auto& run : runs)
            for (std::size_t i = 1; i < run.size(); ++i) nearest = std::min(nearest, ToSegment(px, py, run[i - 1], run[i]));
        return nearest - thickness / 2;
    };
}

TDistance Grown(TDistance d, double by) {
    return [=](double x, double y) { return d(x, y) - by; };
}

TDistance Moved(TDistance d, double dx, double dy) {
    return [=](double x, double y) { return d(x - dx, y - dy); };
}

struct TPart {
    const char* name;
    TDistance distance;
    std::function<TColour(double, double)> paint;
    double feather = 0;
};

std::function<TColour(double, double)> Plain(TColour c) {
    return [=](double, double) { return c; };
}

// The icon of one frame, w x h: the disk, 0.72 of the height a side, centred 3 left of and 1
// above the frame's centre; its mark centred 8 right of and 8 below the frame's centre.
std::vector<TPart> SaveIconParts(double w, double h, bool kept) {
    const double side = 0.72 * h, left = w / 2 - 3 - side / 2, top = h / 2 - 1 - side / 2, cut = 0.2 * side;
    const TDistance disk = Convex({{left, top},
                                   {left + side - cut, top},
                                   {left + side, top + cut},
                                   {left + side, top + side},
                                   {left, top + side}});
    const TColour topBlue = Hex(0x4A78C8), bottomBlue = Hex(0x2A4C8E);
    const auto shade = [=](double, double y) {
        const double t = std::clamp((y - top) / side, 0.0, 1.0);
        return TColour{topBlue.r + (bottomBlue.r - topBlue.r) * t, topBlue.g + (bottomBlue.g - topBlue.g) * t,
                       topBlue.b + (bottomBlue.b - topBlue.b) * t, 1};
    };
    const double mx = w / 2 + 8, my = h / 2 + 8;
    TDistance mark;
    if (kept) {
        const double s = 0.42 * h;
        mark = Strokes({{{mx - 0.42 * s, my + 0.02 * s}, {mx - 0.12 * s, my + 0.32 * s}, {mx + 0.44 * s, my - 0.32 * s}}},
                       3.5);
    } else {
        const double half = 0.34 * h / 2;
        mark = Strokes({{{mx - half, my - half}, {mx + half, my + half}}, {{mx - half, my + half}, {mx + half, my - half}}},
                       3.5);
    }
    return {
        {"shadow", Moved(disk, 1, 1.5), Plain(Hex(0x000000, 90.0 / 255)), 0.8},
        {"outline", Grown(disk, 1), Plain(Hex(0x1B2A4A))},
        {"body", disk, shade},
        {"shutter", RoundBox(left + 0.28 * side, top, 0.42 * side, 0.3 * side, 1), Plain(Hex(0xCDD3DC))},
        {"shutter's slot", RoundBox(left + 0.52 * side, top + 0.05 * side, 0.1 * side, 0.2 * side, 0), Plain(bottomBlue)},
        {"label", RoundBox(left + 0.15 * side, top + 0.52 * side, 0.7 * side, 0.4 * side, 1.5), Plain(Hex(0xFFFFFF))},
        {"mark's white rim", Grown(mark, 1.5), Plain(Hex(0xFFFFFF))},
        {"mark", mark, Plain(kept ? Hex(0x2E9E3A) : Hex(0xD32F2F))},
    };
}

// The pixel (x, y) of the parts laid over each other, straight RGBA in 0..255.
TColour Expected(const std::vector<TPart>& parts, int x, int y) {
    double sum[4] = {0, 0, 0, 0};
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            double d[4] = {0, 0, 0, 0};  // premultiplied
            for (const TPart& part : parts) {
                const double dist = part.distance(px, py);
                double coverage = 0;
                if (part.feather > 0) {
                    const double t = std::clamp((dist - part.feather) / (-2 * part.feather), 0.0, 1.0);
                    coverage = t * t * (3 - 2 * t);
                } else {
                    coverage = std::clamp(0.5 - dist * 4, 0.0, 1.0);
                }
                const TColour c = part.paint(px, py);
                const double a = c.a * coverage;
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
            for (int i = 0; i < 4; ++i) sum[i] += d[i];
        }
    }
    if (sum[3] <= 0) return {0, 0, 0, 0};
    return {255 * sum[0] / sum[3], 255 * sum[1] / sum[3], 255 * sum[2] / sum[3], 255 * sum[3] / 16};
}

// The pixels of one frame of the sheet that differ from the parts' by more than the rounding to a
// byte, listed (the first few) for the failure message.
std::string Differences(const CImage& sheet, int frame, int w, int h, const std::vector<TPart>& parts) {
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* got = sheet.At(frame * w + x, y);
            const TColour want = Expected(parts, x, y);
            bool same = std::fabs(got[3] - want.a) <= 0.51;
            // A straight colour is only defined where something is drawn.
            if (got[3] > 0 && want.a >= 0.5) {
                same = same && std::fabs(got[0] - want.r) <= 0.51 && std::fabs(got[1] - want.g) <= 0.51 &&
                       std::fabs(got[2] - want.b) <= 0.51;
            }
            if (same) continue;
            if (++count <= 8) {
                out << "(" << x << ", " << y << "): " << int{got[0]} << " " << int{got[1]} << " " << int{got[2]} << " "
                    << int{got[3]} << ", " << want.r << " " << want.g << " " << want.b << " " << want.a << "\n";
            }
        }
    }
    if (count > 8) out << "... " << count << " pixels in all\n";
    return out.str();
}

}  // namespace

// Frame 6 (the saves kept) bears a green tick, frame 8 (a save that failed) a red cross, on the
// same disk; the frames between are other awards' icons.
TEST(AwardIcons, TheSaveIconsAreADiskWithATickOrACross) {
    std::vector<TImageSpec> specs;
    std::string error;
    // The line of the pak's image table.
    ASSERT_TRUE(ParseImageTable("sprites\\ui\\ach_awarded 48x36 11/11 rgba award_icons", "t", specs, error, IsRecipe))
        << error;
    CImage sheet;
    ASSERT_TRUE(RenderImage(specs[0], sheet, error)) << error;
    ASSERT_EQ(sheet.Width(), 48 * 11);
    ASSERT_EQ(sheet.Height(), 36);
    struct TCase {
        int frame;
        bool kept;
    };
    for (const TCase c : {TCase{6, true}, TCase{8, false}}) {
        const std::string wrong = Differences(sheet, c.frame, 48, 36, SaveIconParts(48, 36, c.kept));
        EXPECT_TRUE(wrong.empty()) << "frame " << c.frame << ", pixel (x, y): RGBA drawn, expected:\n" << wrong;
    }
}
