/*
 * Checks a picture's sides and total pixel count against fixed limits, and logs the size to stderr
 * when it is too large.
 */
#include <cstdio>

#include "render/ImageDecode.h"

bool PictureSizeFits(long long width, long long height, const char* kind, const char* nameForLog) {
    // The sides are checked first, so the long long product is only computed for in-range sides
    // and cannot overflow.
    if (width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels) return true;
    std::fprintf(stderr, "image: %s: %s of %lldx%lld is too large: a picture may have at most %lld pixels, %d a side\n",
                 nameForLog != nullptr ? nameForLog : "", kind, width, height, kMaxImagePixels, kMaxImageSide);
    return false;
}
