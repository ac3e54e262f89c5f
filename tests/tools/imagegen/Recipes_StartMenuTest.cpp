// The program's icon, drawn for 96 x 96 and scaled to the square it is asked for: its rounded
// tile of sky keeps 2 of those 96 units clear at each side at every size, and a smaller icon is
// the larger one seen from farther away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imagegen/Recipe.h"

using namespace imagegen;

namespace {

CImage AppIcon(int size) {
    const std::string line = "icon " + std::to_string(size) + "x" + std::to_string(size) + " 1/1 rgba app_icon";
    std::vector<TImageSpec> specs;
    std::string error;
    CImage image;
    EXPECT_TRUE(ParseImageTable(line, "t", specs, error, IsRecipe)) << error;
    if (specs.size() == 1) {
        EXPECT_TRUE(RenderImage(specs[0], image, error)) << error;
    }
    return image;
}

}  // namespace

// The tile spans 2 to 94 of 96 units both ways: across the middle, the pixels wholly inside it are
// opaque, and the one each side of them (partly tile, partly its soft shadow or nothing) is not.
TEST(AppIcon, TheTileFillsTheSquareAtEverySize) {
    for (const int size : {48, 96, 144}) {
        SCOPED_TRACE(size);
        const CImage icon = AppIcon(size);
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        const double unit = size / 96.0;
        const int first = static_cast<int>(std::ceil(2 * unit)), last = static_cast<int>(std::floor(94 * unit)) - 1;
        const int mid = size / 2;
        EXPECT_EQ(icon.At(first, mid)[3], 255) << "the first pixel across";
        EXPECT_EQ(icon.At(last, mid)[3], 255) << "the last pixel across";
        EXPECT_EQ(icon.At(mid, first)[3], 255) << "the first pixel down";
        EXPECT_EQ(icon.At(mid, last)[3], 255) << "the last pixel down";
        EXPECT_LT(icon.At(first - 1, mid)[3], 255) << "left of the tile";
        EXPECT_LT(icon.At(last + 1, mid)[3], 255) << "right of the tile";
        EXPECT_LT(icon.At(mid, first - 1)[3], 255) << "above the tile";
        EXPECT_LT(icon.At(mid, last + 1)[3], 255) << "below the tile";
        EXPECT_EQ(icon.At(0, 0)[3], 0) << "the rounded corner";
    }
}

// Each pixel of the 48-pixel icon is, nearly, the four pixels of the 96-pixel one it stands for
// averaged (premultiplied): the same drawing, sampled more coarsely. (Measured: a channel differs
// by 0.34 in the mean and by 11.5 at most, at the sharpest edges.)
TEST(AppIcon, ASmallerIconIsTheLargerOneAveraged) {
    const CImage large = AppIcon(96), small = AppIcon(48);
    ASSERT_EQ(large.Width(), 96);
    ASSERT_EQ(small.Width(), 48);
    double worst = 0, total = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            double average[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* p = large.At(2 * x + dx, 2 * y + dy);
                    for (int c = 0; c < 3; ++c) average[c] += p[c] * p[3] / 255.0 / 4;
                    average[3] += p[3] / 4.0;
                }
            }
            const std::uint8_t* q = small.At(x, y);
            for (int c = 0; c < 4; ++c) {
                const double mine = c < 3 ? q[c] * q[3] / 255.0 : q[3];
                worst = std::max(worst, std::fabs(mine - average[c]));
                total += std::fabs(mine - average[c]);
            }
        }
    }
    EXPECT_LT(total / (48 * 48 * 4), 1.0) << "mean difference of a channel";
    EXPECT_LT(worst, 24) << "the largest difference of a channel";
}
