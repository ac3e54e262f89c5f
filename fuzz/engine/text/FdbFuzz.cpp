// Fuzz target of the ".fdb" metrics reader: decoding, the glyph layout over a font without an
// image, and measuring every code with the result; then the layout over a picture of a given size
// and its check that every glyph fits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "text/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    TFdbData decoded;
    (void)DecodeFdb(bytes, "fuzz.fdb", decoded);
    CBitmapFontText font(nullptr);
    if (font.LoadMetricsFromBytes(bytes, "fuzz.fdb") == 1) {
        char text[257];
        for (int c = 1; c < 256; ++c) text[c - 1] = static_cast<char>(c);
        text[255] = '\0';
        (void)font.Length2(text);
        (void)font.GetCharHeight();
        // The same metrics over a picture of a size the input's last bytes give: either every
        // glyph lies within its column of the picture, or the font is refused and lays out nothing.
        const int width = size >= 2 ? data[size - 2] * 8 : 0;
        const int height = size >= 1 ? data[size - 1] * 8 : 0;
        if (font.LayOutOverPicture(width, height, "fuzz.fdb", "fuzz_rgba")) {
            for (int c = 32; c < 256; ++c) {
                const TGlyphRect& rect = font.GetGlyphRect(c);
                if (rect.left < 0 || rect.right < rect.left || rect.right > width || rect.bottom > height)
                    __builtin_trap();
            }
        } else if (font.GetGlyphRect('A').right != 0 || font.GetAdvance('A') != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
