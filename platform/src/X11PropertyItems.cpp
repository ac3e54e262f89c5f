#include "platform/X11PropertyItems.h"

namespace platform {

std::span<const unsigned long> X11PropertyItems(bool replied, const unsigned char* data, int format,
                                                unsigned long count) {
    if (!replied || data == nullptr || format != 32) return {};
    return {reinterpret_cast<const unsigned long*>(data), count};
}

}  // namespace platform
