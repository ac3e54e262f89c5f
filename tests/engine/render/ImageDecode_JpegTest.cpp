// JPEG decoding against a plain libjpeg decode to red, green, blue bytes, converted and placed
// here by the rules of the decoded planes: every pixel of every plane, for grey and colour
// images, each orientation mode, halving, both pixel formats and each choice of planes. The image
// is odd-sized and taller than the decoder's bands, so row groups, band ends and part lane groups
// are all crossed.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "render/ImageDecode.h"
#include "testsupport/ImageFixtures.h"
#include "testsupport/MemoryFiles.h"

namespace {

constexpr int kW = 301, kH = 519;

std::vector<std::uint8_t> PhotoLike(int w = kW, int h = kH) { return PhotoLikeRgb(w, h); }

struct TReference {
    int width = 0, height = 0, components = 0;
    std::vector<std::uint8_t> samples;  // width x height x components, as libjpeg gives them
};

struct TRefError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg's own decode: default settings, JCS_RGB for colour, libjpeg's 1/2 scaling to halve.
TReference ReferenceDecode(const std::vector<std::uint8_t>& jpeg, bool halve) {
    TReference ref;
    jpeg_decompress_struct cinfo{};
    TRefError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<TRefError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return TReference{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (halve) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = 2;
    }
    jpeg_start_decompress(&cinfo);
    ref.width = static_cast<int>(cinfo.output_width);
    ref.height = static_cast<int>(cinfo.output_height);
    ref.components = cinfo.output_components;
    ref.samples.resize(static_cast<std::size_t>(ref.width) * ref.height * ref.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            ref.samples.data() + static_cast<std::size_t>(cinfo.output_scanline) * ref.width * ref.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ref;
}

// The plane index of seen pixel (x, y) of a w x h image, by orientation mode.
std::size_t PlaneIndex(int mode, int w, int h, int x, int y) {
    if (mode == 1) return static_cast<std::size_t>(w - 1 - x) * h + y;
    if (mode == 2) return static_cast<std::size_t>(x) * h + (h - 1 - y);
    return static_cast<std::size_t>(y) * w + x;
}

struct TPlanesCase {
    bool trueColor, wantPixels, wantAlpha;
    const char* why;
};

const TPlanesCase kPlanes[] = {
    {false, true, false, "the game's colour image: RGB565 alone"},
    {false, true, true, "RGB565 with the first channel as alpha"},
    {true, true, false, "true colour"},
    {false, false, true, "an alpha image alone"},
};

void ExpectPlanes(const CDecodedImage& img, const TReference& ref, int mode, const TPlanesCase& p,
                  const std::string& why) {
    ASSERT_EQ(img.width, ref.width) << why;
    ASSERT_EQ(img.height, ref.height) << why;
    ASSERT_EQ(img.pixels != nullptr, p.wantPixels) << why;
    ASSERT_EQ(img.alpha != nullptr, p.wantAlpha) << why;
    bool allOpaque = true;
    for (int y = 0; y < ref.height; ++y) {
        for (int x = 0; x < ref.width; ++x) {
            const std::uint8_t* s = &ref.samples[(static_cast<std::size_t>(y) * ref.width + x) * ref.components];
            const int r = s[0], g = ref.components == 3 ? s[1] : s[0], b = ref.components == 3 ? s[2] : s[0];
            const std::size_t at = PlaneIndex(mode, ref.width, ref.height, x, y);
            if (img.pixels && !p.trueColor) {
                const std::uint16_t want = static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                std::uint16_t got;
                std::memcpy(&got, img.pixels + at * 2, 2);
                ASSERT_EQ(got, want) << why << " pixel (" << x << ", " << y << ")";
            } else if (img.pixels) {
                const unsigned char* t = img.pixels + at * 3;
                ASSERT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{r, g, b}))
                    << why << " pixel (" << x << ", " << y << ")";
            }
            if (img.alpha) {
                ASSERT_EQ(img.alpha[at], r) << why << " alpha (" << x << ", " << y << ")";
            }
            allOpaque = allOpaque && r == 255;
        }
    }
    EXPECT_EQ(img.alphaNotOpaque, p.wantAlpha && !allOpaque) << why;
}

TEST(JpegDecode, EveryPlaneMatchesLibjpegInEveryModeAndFormat) {
    const std::vector<std::uint8_t> rgb = PhotoLike();
    for (int components : {3, 1}) {
        const std::vector<std::uint8_t> jpeg = MakeJpeg(kW, kH, rgb, components);
        for (bool halve : {false, true}) {
            const TReference ref = ReferenceDecode(jpeg, halve);
            ASSERT_EQ(ref.components, components);
            for (int mode = 0; mode < 3; ++mode) {
                for (const TPlanesCase& p : kPlanes) {
                    TDecodeOptions o;
                    o.orientation = mode;
                    o.halve = halve;
                    o.trueColor = p.trueColor;
                    o.wantPixels = p.wantPixels;
                    o.wantAlpha = p.wantAlpha;
                    CDecodedImage img;
                    const std::string why = std::string(p.why) + ", " + std::to_string(components) +
                                            " components, mode " + std::to_string(mode) + (halve ? ", halved" : "");
                    ASSERT_TRUE(DecodeJpeg(jpeg, "photo.jpg", o, &img)) << why;
                    ExpectPlanes(img, ref, mode, p, why);
                }
            }
        }
    }
}

// A turned plane is made band by band of up to 256 rows: whole blocks of eight by eight pixels
// first, the rows and columns left over one by one. The heights put in the last band nothing but
// whole blocks and left-over rows, one whole block, or all of an image smaller than a block.
TEST(JpegDecode, TurnedPlanesMatchLibjpegWhateverTheLastBandHolds) {
    struct TSizeCase {
        int width, height;
        const char* why;
    };
    const TSizeCase sizes[] = {
        {301, 300, "a last band of five whole blocks and four rows"},
        {40, 264, "a last band of one whole block"},
        {8, 7, "one band of fewer rows than a block"},
    };
    for (const TSizeCase& size : sizes) {
        for (int components : {1, 3}) {
            const std::vector<std::uint8_t> jpeg =
                MakeJpeg(size.width, size.height, PhotoLike(size.width, size.height), components);
            const TReference ref = ReferenceDecode(jpeg, false);
            ASSERT_EQ(ref.height, size.height) << size.why;
            for (int mode : {1, 2}) {
                TDecodeOptions o;
                o.orientation = mode;
                o.wantAlpha = false;
                CDecodedImage img;
                const std::string why = std::string(size.why) + ", " + std::to_string(components) +
                                        " components, mode " + std::to_string(mode);
                ASSERT_TRUE(DecodeJpeg(jpeg, "photo.jpg", o, &img)) << why;
                ExpectPlanes(img, ref, mode, kPlanes[0], why);
            }
        }
    }
}

// The ways of decoding a picture's rows the decoder has: straight into the plane, into a turned
// plane, with an alpha plane, halved.
std::vector<std::pair<const char*, TDecodeOptions>> DecodeWays() {
    TDecodeOptions turned, withAlpha, halved;
    turned.orientation = 1;
    withAlpha.wantAlpha = true;
    halved.halve = true;
    return {{"rows straight into the plane", {}},
            {"a turned plane", turned},
            {"with an alpha plane", withAlpha},
            {"halved", halved}};
}

// The picture fails every way and through both entry points, leaving no plane, and is told once.
void ExpectFailedEveryWay(const std::vector<std::uint8_t>& bytes, const char* name, const std::string& told) {
    for (const auto& [way, options] : DecodeWays()) {
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(::testing::Message() << way << (stream ? ", from a stream" : ", from bytes"));
            CDecodedImage img;
            ::testing::internal::CaptureStderr();
            bool decoded;
            if (stream) {
                std::unique_ptr<CMemoryFile> file(MemoryFileOver(bytes));
                decoded = DecodeJpegStream(file.get(), name, options, &img);
            } else {
                decoded = DecodeJpeg(bytes, name, options, &img);
            }
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), told);
            EXPECT_FALSE(decoded);
            EXPECT_EQ(img.pixels, nullptr);
            EXPECT_EQ(img.alpha, nullptr);
        }
    }
}

// The stream entry point reads through the file 4096 bytes at a time, the byte entry point hands
// libjpeg the whole span; both must give the same planes.
TEST(JpegDecode, StreamAndBytesGiveTheSamePlanes) {
    const std::vector<std::uint8_t> jpeg = MakeJpeg(kW, kH, PhotoLike(), 3);
    TDecodeOptions o;
    o.orientation = 1;
    CDecodedImage fromBytes, fromStream;
    ASSERT_TRUE(DecodeJpeg(jpeg, "photo.jpg", o, &fromBytes));
    std::unique_ptr<CMemoryFile> file(MemoryFileOver(jpeg));
    ASSERT_TRUE(DecodeJpegStream(file.get(), "photo.jpg", o, &fromStream));
    const std::size_t n = static_cast<std::size_t>(kW) * kH;
    EXPECT_EQ(std::memcmp(fromBytes.pixels, fromStream.pixels, n * 2), 0);
    EXPECT_EQ(std::memcmp(fromBytes.alpha, fromStream.alpha, n), 0);
}

}  // namespace

// A picture whose data ends before its end-of-image marker is a failed picture, through both
// entry points and every way of decoding its rows: cut inside the scan data at a half and at
// six tenths (a photograph's size, where the header is a few hundred bytes), and with only the
// end marker missing. libjpeg on its own would only warn and fill the rest with grey.
TEST(JpegDecode, DataThatEndsEarlyIsAFailedPicture) {
    const std::vector<std::uint8_t> jpeg = MakeJpeg(320, 240, PhotoLike(320, 240), 3, 85);
    // Where the scan data begins: after the start-of-scan marker's segment.
    std::size_t scan = 0;
    for (std::size_t i = 0; i + 3 < jpeg.size() && scan == 0; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    ASSERT_GT(scan, 0u);
    ASSERT_LT(scan, jpeg.size() / 4) << "a photograph is mostly scan data";
    ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    for (const std::size_t keep : {jpeg.size() / 2, jpeg.size() * 6 / 10, jpeg.size() - 2}) {
        SCOPED_TRACE(::testing::Message() << keep << " of " << jpeg.size() << " bytes");
        const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(keep));
        ExpectFailedEveryWay(cut, "cut.jpg", "image: cut.jpg: JPEG error: Premature end of input file\n");
    }
    // The whole picture decodes, every way.
    for (const auto& [way, options] : DecodeWays()) {
        CDecodedImage img;
        EXPECT_TRUE(DecodeJpeg(jpeg, "whole.jpg", options, &img)) << way;
    }
}

namespace {

struct TWarnError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int warnings = 0;
    char first[JMSG_LENGTH_MAX] = {};
};

// libjpeg's own decode of the whole picture with its default error manager's rules (a warning is
// counted and the decode goes on), giving the first warning's text; empty when it warns of none.
std::string ReferenceFirstWarning(const std::vector<std::uint8_t>& jpeg) {
    jpeg_decompress_struct cinfo{};
    TWarnError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<TWarnError*>(c->err)->jump, 1); };
    err.pub.emit_message = [](j_common_ptr c, int level) {
        auto* e = reinterpret_cast<TWarnError*>(c->err);
        if (level >= 0) return;
        if (e->warnings++ == 0) (*c->err->format_message)(c, e->first);
    };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return "error";
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // A row of no object with a destructor: an error jumps back past everything made after setjmp.
    static JSAMPLE row[1024 * 3];
    if (cinfo.output_width * static_cast<unsigned>(cinfo.output_components) > sizeof row) longjmp(err.jump, 1);
    JSAMPROW rows[1] = {row};
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return err.warnings > 0 ? std::string(err.first) : std::string();
}

// The offset of the first marker 0xFF `code` in the picture; 0 when there is none.
std::size_t MarkerAt(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    return 0;
}

}  // namespace

// A picture libjpeg decodes only with a warning of corrupt data is a failed picture, told with
// libjpeg's own words, through both entry points and every way of decoding its rows: libjpeg would
// go on and draw it flat grey or shifted. Whether and what libjpeg warns is taken from its own
// decode with its default rules.
TEST(JpegDecode, DataLibjpegWarnsOfIsAFailedPicture) {
    const std::vector<std::uint8_t> jpeg = MakeJpeg(96, 64, PhotoLike(96, 64), 3, 85);
    ASSERT_EQ(ReferenceFirstWarning(jpeg), "") << "the picture as written decodes without a warning";
    const std::size_t frame = MarkerAt(jpeg, 0xC0), table = MarkerAt(jpeg, 0xC4), sos = MarkerAt(jpeg, 0xDA);
    ASSERT_GT(frame, 0u);
    ASSERT_GT(table, 0u);
    ASSERT_GT(sos, 0u);
    const std::size_t scan = sos + 2 + (jpeg[sos + 2] << 8 | jpeg[sos + 3]);

    std::vector<std::uint8_t> arithmetic = jpeg;
    arithmetic[frame + 1] = 0xC9;  // a frame header of arithmetic coding over Huffman-coded data
    // Three scan bytes flipped: not every flip breaks a code, so the first place from the 40th
    // byte of the scan where one does, by libjpeg's own decode.
    std::vector<std::uint8_t> flipped;
    for (std::size_t at = scan + 40; at + 3 < jpeg.size() - 2 && flipped.empty(); ++at) {
        std::vector<std::uint8_t> tried = jpeg;
        for (std::size_t k = at; k < at + 3; ++k) tried[k] ^= 0x5A;
        const std::string warning = ReferenceFirstWarning(tried);
        if (!warning.empty() && warning != "error") flipped = tried;
    }
    std::vector<std::uint8_t> extraneous = jpeg;
    extraneous.insert(extraneous.begin() + static_cast<long>(table), {0x12, 0x34, 0x56});

    const struct {
        const std::vector<std::uint8_t>& bytes;
        const char* why;
    } cases[] = {{arithmetic, "arithmetic coding claimed over Huffman data"},
                 {flipped, "three scan bytes flipped"},
                 {extraneous, "three bytes before a marker"}};
    for (const auto& c : cases) {
        const std::string warning = ReferenceFirstWarning(c.bytes);
        SCOPED_TRACE(::testing::Message() << c.why << ": libjpeg warns \"" << warning << "\"");
        ASSERT_NE(warning, "");
        ASSERT_NE(warning, "error") << "libjpeg decodes it whole, with a warning";
        ExpectFailedEveryWay(c.bytes, "i_vga\\bad.jpg", "image: i_vga\\bad.jpg: JPEG error: " + warning + "\n");
    }
}
