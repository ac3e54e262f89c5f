/*
 * Tests that WriteRgbaPng writes a picture that reads back with the same size and pixels, and that
 * bad sizes or paths fail, leave neither the picture nor its ".tmp" companion, and print a
 * "platform:" line only from WriteRgbaPng. Each test works under COBBLE_BINARY_DIR and removes
 * what it made.
 */
#include "platform/FrameDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/PngRead.h"

namespace platform {
namespace {

std::string TempPath(const char* name) { return std::string(COBBLE_BINARY_DIR) + "/" + name; }

TEST(FrameDump, WrittenPixelsReadBackExactlyTopRowFirst) {
    const int w = 3, h = 2;
    std::vector<std::uint8_t> rgba;
    // Green is y*200, so row 0 holds 0 and row 1 holds 200; rows read back in flipped order would
    // fail the equality check.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 80), static_cast<std::uint8_t>(y * 200),
                                     static_cast<std::uint8_t>(7 + x + y), static_cast<std::uint8_t>(255 - x)});
    const std::string path = TempPath("frame_dump_test.png");
    ASSERT_TRUE(WriteRgbaPng(path, w, h, rgba));
    const TPngPixels png = ReadPngFile(path);
    // The file is removed before the checks, so a failing assertion leaves nothing behind.
    std::remove(path.c_str());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, w);
    EXPECT_EQ(png.height, h);
    EXPECT_EQ(png.rgba, rgba);
}

TEST(FrameDump, MismatchedSizesAndUnwritablePathsFailWithoutAFile) {
    const std::vector<std::uint8_t> four(4, 9);
    const std::string path = TempPath("frame_dump_bad.png");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteRgbaPng(path, 2, 1, four));
    // Zero width is refused even though the empty data matches its byte count of zero.
    EXPECT_FALSE(WriteRgbaPng(path, 0, 1, {}));
    EXPECT_FALSE(WriteRgbaPng("/nonexistent/dir/x.png", 1, 1, four));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("platform:"), std::string::npos);
    // The refused writes must create neither the picture nor its temporary file.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    EXPECT_EQ(std::fopen((path + ".tmp").c_str(), "rb"), nullptr);
}

// Why a picture was not written, in the words of its cause; nothing is printed but by
// WriteRgbaPng, and no file is left behind.
TEST(FrameDump, APictureNotWrittenSaysWhy) {
    const std::vector<std::uint8_t> four(4, 9);
    const std::string dir = TempPath("frame_dump_why");
    std::filesystem::remove_all(dir);
    // A directory named made.png.tmp blocks creating the temporary file, and a directory named
    // folder.png blocks renaming it. These give the "cannot be made" and "cannot take its name"
    // causes.
    std::filesystem::create_directories(dir + "/made.png.tmp");
    std::filesystem::create_directories(dir + "/folder.png");
    const struct {
        std::string path;
        int width, height;
        std::string why;
    } cases[] = {
        {dir + "/a.png", 2, 1, "its pixel data does not match 2x1"},
        {dir + "/a.png", 0, 1, "its pixel data does not match 0x1"},
        {dir + "/none/a.png", 1, 1, "it cannot be made: No such file or directory"},
        {dir + "/made.png", 1, 1, "it cannot be made: Is a directory"},
        {dir + "/folder.png", 1, 1, "it cannot take its name: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(WriteRgbaPngWhyNot(c.path, c.width, c.height, four), c.why);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        // After a failed rename, the temporary file must be removed.
        EXPECT_FALSE(std::filesystem::exists(dir + "/folder.png.tmp")) << "the picture not named is not left";
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteRgbaPng(dir + "/none/a.png", 1, 1, four));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "platform: " + dir + "/none/a.png: it cannot be made: No such file or directory\n");
    // An empty reason means the picture was written.
    EXPECT_EQ(WriteRgbaPngWhyNot(dir + "/a.png", 1, 1, four), "");
    EXPECT_TRUE(ReadPngFile(dir + "/a.png").ok);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
