#include "platform/FrameDump.h"

#include <GLES/gl.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// libpng's own handlers print on stderr; the failure is told once, by the caller, with its reason.
[[noreturn]] void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPngWarning(png_structp, png_const_charp) {}

// Kept apart so that nothing set before setjmp is changed after it.
bool WriteRows(png_structp png, png_infop info, FILE* file, int widthPx, int heightPx,
               const std::uint8_t* rgbaTopDown) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(widthPx), static_cast<png_uint_32>(heightPx), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(widthPx) * 4;
    for (int y = 0; y < heightPx; ++y) {
        png_write_row(png, rgbaTopDown + stride * static_cast<std::size_t>(y));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string WriteRgbaPngWhyNot(const std::string& path, int widthPx, int heightPx,
                               std::span<const std::uint8_t> rgbaTopDown) {
    if (widthPx <= 0 || heightPx <= 0 ||
        rgbaTopDown.size() != static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4)
        return "its pixel data does not match " + std::to_string(widthPx) + "x" + std::to_string(heightPx);
    // Written beside the target and renamed, so a reader never sees half a picture.
    const std::string temp = path + ".tmp";
    errno = 0;
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return std::string("it cannot be made: ") + std::strerror(errno != 0 ? errno : EIO);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    errno = 0;
    bool ok = png && info && WriteRows(png, info, file, widthPx, heightPx, rgbaTopDown.data());
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return std::string("it cannot take its name: ") + std::strerror(errno);
    }
    if (!ok) {
        std::remove(temp.c_str());
        return std::string("writing it failed: ") + std::strerror(error != 0 ? error : EIO);
    }
    return {};
}

bool WriteRgbaPng(const std::string& path, int widthPx, int heightPx, std::span<const std::uint8_t> rgbaTopDown) {
    const std::string whyNot = WriteRgbaPngWhyNot(path, widthPx, heightPx, rgbaTopDown);
    if (!whyNot.empty()) std::fprintf(stderr, "platform: %s: %s\n", path.c_str(), whyNot.c_str());
    return whyNot.empty();
}

std::string DumpGlFramePng(const std::string& path, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0)
        return "the frame has no size (" + std::to_string(widthPx) + "x" + std::to_string(heightPx) + ")";
    const std::size_t stride = static_cast<std::size_t>(widthPx) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(heightPx));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return "glReadPixels failed";
    // GL rows start at the bottom; PNG rows at the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < heightPx; ++y) {
        std::copy_n(bottomUp.data() + stride * static_cast<std::size_t>(heightPx - 1 - y), stride,
                    topDown.data() + stride * static_cast<std::size_t>(y));
    }
    return WriteRgbaPngWhyNot(path, widthPx, heightPx, topDown);
}

}  // namespace platform
