/*
 * Checks a store product id and describes its first fault in words, or returns an empty string
 * when the id is acceptable.
 */
#include "platform/ProductId.h"

#include <cstdio>

namespace platform {

namespace {

bool IsIdCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// A character as a message can show it: printable ones as themselves, the rest by their byte.
std::string Shown(unsigned char c) {
    char text[16];
    // Space is excluded with the other control bytes, so a space would be shown as "byte 0x20".
    if (c > ' ' && c < 0x7f)
        std::snprintf(text, sizeof text, "'%c'", c);
    else
        std::snprintf(text, sizeof text, "byte 0x%02x", c);
    return text;
}

}  // namespace

// Characters are checked before length, so an overlong id that also has a bad character reports
// the character. Positions count from 1, so "ab c" reports a blank at character 3.
std::string ProductIdFault(std::string_view id) {
    if (id.empty()) return "is empty";
    for (std::size_t i = 0; i < id.size(); ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        if (IsIdCharacter(c)) continue;
        const std::string where = " at character " + std::to_string(i + 1);
        if (c == ' ' || c == '\t') return "has a blank" + where + ": a store's product id is one word";
        return "has the character " + Shown(c) + where + ": a store's product id has only letters, digits, "
               "'_', '.' and '-'";
    }
    if (id.size() > kProductIdMostChars)
        return "is " + std::to_string(id.size()) + " characters long: a store's product id has at most " +
               std::to_string(kProductIdMostChars);
    return {};
}

}  // namespace platform
