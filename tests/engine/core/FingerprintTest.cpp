// The fingerprint of a file's bytes is 64-bit FNV-1a: held against the published test vectors of
// the FNV reference, and against a one-bit change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Fingerprint.h"

namespace {

std::uint64_t Of(const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return Fingerprint(bytes);
}

TEST(Fingerprint, IsTheFnv1aOfTheBytes) {
    const struct {
        const char* text;
        std::uint64_t fnv1a;
    } vectors[] = {{"", 0xcbf29ce484222325ULL}, {"a", 0xaf63dc4c8601ec8cULL}, {"foobar", 0x85944171f73967e8ULL}};
    for (const auto& v : vectors) EXPECT_EQ(Of(v.text), v.fnv1a) << '"' << v.text << '"';
    EXPECT_NE(Of("coins 400"), Of("coins 401"));
}

TEST(Fingerprint, TextIsSixteenLowerCaseHexDigits) {
    EXPECT_EQ(FingerprintText(0xaf63dc4c8601ec8cULL), "af63dc4c8601ec8c");
    EXPECT_EQ(FingerprintText(0x1ULL), "0000000000000001");
    EXPECT_EQ(FingerprintText(~0ULL), "ffffffffffffffff");
}

}  // namespace
