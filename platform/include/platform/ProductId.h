// What a store's product id (a SKU) may be: one word of letters, digits, '_', '.' and '-', of 1 to
// kProductIdMostChars characters. The payment service's book writes a purchase as one line split
// at blanks and compares ids byte for byte (case counts), so only such a word reads back as the
// product it was written for. The one rule for every side that holds a product id: the game's
// catalogue reader (and so the content checker, which runs it), and the stand-in's book, which
// refuses to note a purchase of any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kProductIdMostChars = 64;

// Why `id` cannot be a product id, in words that follow "the product id ... " ("has a blank",
// "has the character '#'", "is empty", "is 70 characters long, more than the 64 ..."); empty
// when it can.
[[nodiscard]] std::string ProductIdFault(std::string_view id);

}  // namespace platform
