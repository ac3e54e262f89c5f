// PNG and JPEG decoding into bitmap planes, over fixtures written by libpng and libjpeg.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "render/ImageDecode.h"
#include "testsupport/ImageFixtures.h"

namespace {

std::uint16_t Pixel16(const CDecodedImage& img, std::size_t index) {
    std::uint16_t v;
    std::memcpy(&v, img.pixels + index * 2, 2);
    return v;
}

std::uint16_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

struct TLayoutCase {
    int mode;
    std::size_t indexOfTopRight;    // where source pixel (2, 0) of the 3 x 2 image lands
    std::size_t indexOfBottomLeft;  // source pixel (0, 1)
    const char* why;
};

TEST(ImageDecodeTest, OrientationModesStoreBothPlanesTurned) {
    // 3 x 2: (2, 0) red with alpha 10, (0, 1) blue with alpha 20, the rest black and opaque.
    std::vector<std::uint8_t> rgba(3 * 2 * 4, 0);
    for (int i = 0; i < 6; ++i) rgba[i * 4 + 3] = 255;
    rgba[2 * 4 + 0] = 255;
    rgba[2 * 4 + 3] = 10;
    rgba[3 * 4 + 2] = 255;
    rgba[3 * 4 + 3] = 20;
    const auto png = MakePng(3, 2, rgba, PNG_COLOR_TYPE_RGB_ALPHA);
    // By hand: mode 1 puts (x, y) at (W - 1 - x) * H + y, mode 2 at x * H + (H - 1 - y).
    const TLayoutCase cases[] = {{0, 2, 3, "as seen"}, {1, 0, 5, "turned one way"}, {2, 5, 0, "turned the other way"}};
    for (const TLayoutCase& c : cases) {
        TDecodeOptions o;
        o.orientation = c.mode;
        CDecodedImage img;
        ASSERT_TRUE(DecodePng(png, "layout.png", o, &img)) << c.why;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(Pixel16(img, c.indexOfTopRight), 0xF800) << c.why;
        EXPECT_EQ(img.alpha[c.indexOfTopRight], 10) << c.why;
        EXPECT_EQ(Pixel16(img, c.indexOfBottomLeft), 0x001F) << c.why;
        EXPECT_EQ(img.alpha[c.indexOfBottomLeft], 20) << c.why;
    }
}

TEST(ImageDecodeTest, PngHalvingAveragesBlocksAndDropsOddEdges) {
    // 5 x 3: red of pixel (x, y) = 8 * (x + 1) + 40 * y; alpha = 200 + x.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(8 * (x + 1) + 40 * y), 0, 0, static_cast<std::uint8_t>(200 + x)});
    TDecodeOptions o;
    o.halve = true;
    CDecodedImage img;
    ASSERT_TRUE(DecodePng(MakePng(5, 3, rgba, PNG_COLOR_TYPE_RGB_ALPHA), "half.png", o, &img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    // Block (0, 0): reds 8, 16, 48, 56 -> mean 32 -> red5 4; block (1, 0): 24, 32, 64, 72 -> 48 -> 6.
    EXPECT_EQ(Pixel16(img, 0), 4 << 11);
    EXPECT_EQ(Pixel16(img, 1), 6 << 11);
    EXPECT_EQ(img.alpha[0], (200 + 201 + 200 + 201) / 4);
    // True colour keeps the mean itself.
    o.trueColor = true;
    ASSERT_TRUE(DecodePng(MakePng(5, 3, rgba, PNG_COLOR_TYPE_RGB_ALPHA), "half.png", o, &img));
    EXPECT_EQ(img.bytesPerPixel, 3);
    EXPECT_EQ(img.pixels[0], 32);
    EXPECT_EQ(img.pixels[3], 48);
}

TEST(ImageDecodeTest, OpaqueAlphaIsNoted) {
    CDecodedImage img;
    ASSERT_TRUE(DecodePng(MakeSolidPng(4, 4, 1, 2, 3, 255), "opaque.png", {}, &img));
    EXPECT_FALSE(img.alphaNotOpaque);
    std::vector<std::uint8_t> rgb(4 * 4 * 4, 255);
    ASSERT_TRUE(DecodePng(MakePng(4, 4, rgb, PNG_COLOR_TYPE_RGB), "rgb.png", {}, &img)) << "no alpha channel at all";
    EXPECT_FALSE(img.alphaNotOpaque);
    rgb[7] = 254;
    ASSERT_TRUE(DecodePng(MakePng(4, 4, rgb, PNG_COLOR_TYPE_RGB_ALPHA), "one.png", {}, &img));
    EXPECT_TRUE(img.alphaNotOpaque);
}

TEST(ImageDecodeTest, SixteenBitPngIsReducedToEightBits) {
    // 16-bit samples v * 257: reduced to v whether libpng truncates or rounds.
    std::vector<std::uint8_t> rgba = {255, 0, 128, 255, 8, 252, 16, 255};
    CDecodedImage img;
    ASSERT_TRUE(DecodePng(MakePng(2, 1, rgba, PNG_COLOR_TYPE_RGB_ALPHA, false, 16), "deep.png", {}, &img));
    EXPECT_EQ(Pixel16(img, 0), Rgb565(255, 0, 128));
    EXPECT_EQ(Pixel16(img, 1), Rgb565(8, 252, 16));
    EXPECT_FALSE(img.alphaNotOpaque);
}

TEST(ImageDecodeTest, GreyPngAndPaletteExpand) {
    std::vector<std::uint8_t> rgba = {200, 0, 0, 255};
    CDecodedImage img;
    ASSERT_TRUE(DecodePng(MakePng(1, 1, rgba, PNG_COLOR_TYPE_GRAY), "grey.png", {}, &img));
    EXPECT_EQ(Pixel16(img, 0), Rgb565(200, 200, 200));
}

struct TBadPngCase {
    std::vector<std::uint8_t> bytes;
    const char* why;
};

TEST(ImageDecodeTest, BrokenPngsFailCleanly) {
    const auto good = MakeSolidPng(16, 16, 1, 2, 3, 4);
    std::vector<std::uint8_t> badCrc = good;
    badCrc[20] ^= 0xFF;  // inside IHDR
    const std::vector<TBadPngCase> cases = {
        {{}, "empty"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "signature only"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "truncated"},
        {badCrc, "damaged header"},
        {MakeSolidJpeg(8, 8, 1, 2, 3), "a JPEG is not a PNG"},
        {MakePng(4, 4, std::vector<std::uint8_t>(64, 9), PNG_COLOR_TYPE_RGB_ALPHA, true), "interlaced"},
        {MakePng(9000, 1, std::vector<std::uint8_t>(9000 * 4, 0), PNG_COLOR_TYPE_RGB_ALPHA), "wider than the limit"},
    };
    for (const TBadPngCase& c : cases) {
        CDecodedImage img;
        EXPECT_FALSE(DecodePng(c.bytes, c.why, {}, &img)) << c.why;
        EXPECT_EQ(img.pixels, nullptr) << c.why;
        EXPECT_EQ(img.alpha, nullptr) << c.why;
    }
    TDecodeOptions o;
    o.halve = true;
    CDecodedImage img;
    EXPECT_FALSE(DecodePng(MakeSolidPng(1, 5, 1, 2, 3), "thin.png", o, &img)) << "nothing left after halving";
}

// A PNG put together chunk by chunk, so each chunk can be damaged on its own.
std::vector<std::uint8_t> PngChunk(const char* type, const std::vector<std::uint8_t>& body, bool breakCrc = false) {
    std::vector<std::uint8_t> out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    put32(static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(body.size() + 4)));
    put32(breakCrc ? crc ^ 1u : crc);
    return out;
}

// The parts of a 4 x 2 palette PNG: red see-through (entry 0) in the left half, opaque blue
// (entry 1) in the right; a text chunk before the image data and a time chunk after it.
struct TPalettePng {
    bool textCrcBroken = false, timeCrcBroken = false, transparencyCrcBroken = false, checkBroken = false,
         extraData = false;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> raw;
        for (int y = 0; y < 2; ++y) raw.insert(raw.end(), {0, 0, 0, 1, 1});  // filter byte, then 4 indices
        if (extraData) raw.insert(raw.end(), {0, 1, 1, 1, 1});
        std::vector<std::uint8_t> idat(compressBound(static_cast<uLong>(raw.size())));
        uLongf size = static_cast<uLongf>(idat.size());
        EXPECT_EQ(compress(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
        idat.resize(size);
        if (checkBroken) idat.back() ^= 0x01;  // zlib's Adler-32 of the rows, its last byte
        std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        for (const auto& chunk :
             {PngChunk("IHDR", {0, 0, 0, 4, 0, 0, 0, 2, 8, 3, 0, 0, 0}), PngChunk("PLTE", {255, 0, 0, 0, 0, 255}),
              PngChunk("tRNS", {0}, transparencyCrcBroken),
              PngChunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'b', 'g'}, textCrcBroken), PngChunk("IDAT", idat),
              PngChunk("tIME", {7, 234, 12, 14, 6, 0, 0}, timeCrcBroken), PngChunk("IEND", {})})
            png.insert(png.end(), chunk.begin(), chunk.end());
        return png;
    }
};

// libpng warns and goes on past a damaged chunk. A damaged chunk the decode does not use (a text,
// a time) leaves the picture as written and is no fault; damaged image data or transparency would
// draw wrong pixels and fail the decode, told with libpng's words and the picture's name.
TEST(ImageDecodeTest, PngWarningsFailThePictureWhereThePixelsWouldBeWrong) {
    const struct {
        TPalettePng png;
        const char* told;  // empty: decoded as written
        const char* why;
    } cases[] = {
        {TPalettePng{}, "", "as written"},
        {TPalettePng{.textCrcBroken = true}, "", "a text chunk's CRC broken: the text is not used"},
        {TPalettePng{.timeCrcBroken = true}, "", "a time chunk after the image broken: not used"},
        {TPalettePng{.transparencyCrcBroken = true}, "image: pal.png: PNG error: tRNS: CRC error\n",
         "the transparency's CRC broken: the see-through red would be drawn opaque"},
        {TPalettePng{.checkBroken = true}, "image: pal.png: PNG error: IDAT: incorrect data check\n",
         "the image data's own check broken"},
        {TPalettePng{.extraData = true}, "image: pal.png: PNG error: IDAT: Too much image data\n",
         "more image data than the picture holds"},
    };
    TDecodeOptions o;
    o.wantAlpha = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::uint8_t> bytes = c.png.Bytes();
        CDecodedImage img;
        ::testing::internal::CaptureStderr();
        const bool decoded = DecodePng(bytes, "pal.png", o, &img);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told);
        ASSERT_EQ(decoded, c.told[0] == '\0');
        if (!decoded) {
            EXPECT_EQ(img.pixels, nullptr);
            EXPECT_EQ(img.alpha, nullptr);
            continue;
        }
        ASSERT_EQ(img.width, 4);
        ASSERT_EQ(img.height, 2);
        for (std::size_t i = 0; i < 8; ++i) {
            const bool left = i % 4 < 2;
            EXPECT_EQ(Pixel16(img, i), left ? Rgb565(255, 0, 0) : Rgb565(0, 0, 255)) << i;
            EXPECT_EQ(img.alpha[i], left ? 0 : 255) << i;
        }
    }
    // A critical chunk libpng passes over with a warning is refused as well: a truecolour picture's
    // suggested palette of a length no whole number of entries.
    std::vector<std::uint8_t> rgb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<std::uint8_t> row = {0, 10, 20, 30};
    std::vector<std::uint8_t> idat(compressBound(static_cast<uLong>(row.size())));
    uLongf idatSize = static_cast<uLongf>(idat.size());
    ASSERT_EQ(compress(idat.data(), &idatSize, row.data(), static_cast<uLong>(row.size())), Z_OK);
    idat.resize(idatSize);
    for (const auto& chunk : {PngChunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}),
                              PngChunk("PLTE", {1, 2, 3, 4}), PngChunk("IDAT", idat), PngChunk("IEND", {})})
        rgb.insert(rgb.end(), chunk.begin(), chunk.end());
    CDecodedImage img;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodePng(rgb, "rgb.png", o, &img));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "image: rgb.png: PNG error: PLTE: invalid\n");

    // libpng's own reader, going on past the broken transparency, draws the red opaque.
    png_image reference;
    std::memset(&reference, 0, sizeof reference);
    reference.version = PNG_IMAGE_VERSION;
    const std::vector<std::uint8_t> broken = TPalettePng{.transparencyCrcBroken = true}.Bytes();
    ASSERT_NE(png_image_begin_read_from_memory(&reference, broken.data(), broken.size()), 0);
    reference.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(reference));
    ASSERT_NE(png_image_finish_read(&reference, nullptr, rgba.data(), 0, nullptr), 0);
    EXPECT_EQ(rgba[3], 255) << "the see-through pixel drawn opaque";
}

// The game's largest pictures are 624 x 476 and 24 x 720: 2048 x 2048 pixels is the most any
// decoder takes, told with the picture's name before a plane is allocated.
TEST(ImageDecodeTest, PicturesPastTheSizeBoundAreRefusedNamingThem) {
    struct TCase {
        std::vector<std::uint8_t> bytes;
        bool (*decode)(std::span<const std::uint8_t>, const char*, const TDecodeOptions&, CDecodedImage*);
        const char* told;  // empty: decoded
        const char* why;
    } const cases[] = {
        {MakeSolidPng(2048, 2048, 1, 2, 3), DecodePng, "", "a PNG at the bound"},
        {MakeSolidPng(4096, 1024, 1, 2, 3), DecodePng, "", "a PNG of the bound's pixels, long and thin"},
        {MakeSolidPng(2049, 2048, 1, 2, 3), DecodePng,
         "image: big: PNG of 2049x2048 is too large: a picture may have at most 4194304 pixels, 8192 a side\n",
         "a PNG one column past the bound"},
        {MakeSolidPng(4096, 4096, 1, 2, 3), DecodePng,
         "image: big: PNG of 4096x4096 is too large: a picture may have at most 4194304 pixels, 8192 a side\n",
         "a PNG of 4096 x 4096"},
        {MakeSolidJpeg(2048, 2048, 1, 2, 3), DecodeJpeg, "", "a JPEG at the bound"},
        {MakeSolidJpeg(2048, 2049, 1, 2, 3), DecodeJpeg,
         "image: big: JPEG of 2048x2049 is too large: a picture may have at most 4194304 pixels, 8192 a side\n",
         "a JPEG one row past the bound"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CDecodedImage img;
        ::testing::internal::CaptureStderr();
        const bool decoded = c.decode(c.bytes, "big", {}, &img);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(decoded, c.told[0] == '\0');
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(img.pixels != nullptr, decoded);
    }
    TDecodeOptions alphaOnly;
    alphaOnly.wantPixels = false;
    CDecodedImage img;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodeJpeg(MakeSolidJpeg(4096, 4096, 1, 2, 3), "alpha.jpg", alphaOnly, &img));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("image: alpha.jpg: JPEG of 4096x4096 is too large"),
              std::string::npos)
        << "a JPEG read for its alpha plane has the same bound";
}

TEST(ImageDecodeTest, GreyJpegGivesGreyInBothPixelFormats) {
    const auto jpg = MakeSolidJpeg(8, 8, 120, 120, 120, 1);
    CDecodedImage img;
    ASSERT_TRUE(DecodeJpeg(jpg, "grey.jpg", {}, &img));
    const std::uint16_t p = Pixel16(img, 27);
    const int r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    EXPECT_EQ(r5, b5);
    EXPECT_EQ(g6 >> 1, r5) << "green carries the same grey with one more bit";
    EXPECT_NEAR(r5, 120 >> 3, 1);
    TDecodeOptions o;
    o.trueColor = true;
    ASSERT_TRUE(DecodeJpeg(jpg, "grey.jpg", o, &img));
    EXPECT_EQ(img.pixels[0], img.pixels[1]);
    EXPECT_EQ(img.pixels[1], img.pixels[2]);
    EXPECT_NEAR(img.pixels[0], 120, 2);
}

TEST(ImageDecodeTest, JpegAlphaTakesTheFirstChannelAndHalvingUsesLibjpegScaling) {
    TDecodeOptions o;
    o.wantPixels = false;
    CDecodedImage img;
    ASSERT_TRUE(DecodeJpeg(MakeSolidJpeg(16, 16, 90, 200, 30), "a.jpg", o, &img));
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_NEAR(img.alpha[100], 90, 3);
    o.halve = true;
    ASSERT_TRUE(DecodeJpeg(MakeSolidJpeg(16, 16, 90, 200, 30), "a.jpg", o, &img));
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 8);
}

TEST(ImageDecodeTest, JpegFailuresAndTruncation) {
    CDecodedImage img;
    EXPECT_FALSE(DecodeJpeg({}, "empty.jpg", {}, &img)) << "empty input is a fatal error";
    EXPECT_NE(std::strlen(szJPGLastError), 0u) << "libjpeg's message is kept";
    EXPECT_FALSE(DecodeJpeg(MakeSolidJpeg(8, 8, 1, 2, 3, 4), "cmyk.jpg", {}, &img)) << "four components refused";
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_FALSE(DecodeJpeg(MakeSolidPng(8, 8, 1, 2, 3), "png.jpg", {}, &img));
    // A truncated JPEG is refused, not decoded in part (more in ImageDecode_JpegTest.cpp).
    // Noise in the lower rows keeps the entropy-coded data long, so the cut falls inside it.
    std::vector<std::uint8_t> rgb(64 * 64 * 3, 77);
    for (std::size_t i = 64 * 16 * 3; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const auto jpg = MakeJpeg(64, 64, rgb, 3);
    const std::vector<std::uint8_t> cut(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() * 2 / 3));
    EXPECT_FALSE(DecodeJpeg(cut, "cut.jpg", {}, &img));
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_STREQ(szJPGLastError, "Premature end of input file");
}

}  // namespace
