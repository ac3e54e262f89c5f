// The one rule a product id is held to, case by case: each row names the fault it pins, and the
// words its refusal must begin with (empty: an id the book can hold).
#include "platform/ProductId.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ProductIdFault;

// Each row holds an id, the first words its refusal must have and a reason that SCOPED_TRACE names
// on failure; the rows step just outside every accepted range, such as '`' before 'a' and '{'
// after 'z', to pin both ends of each.
TEST(ProductId, OneWordOfTheStoresCharactersUpToItsLengthIsAnId) {
    // Sixty-four letters is the longest id accepted; rows add a 'b' to reach 65 and a blank to
    // show the blank is reported before the length.
    const std::string longest(64, 'a');
    const struct {
        std::string id;
        // Only this many leading characters of the answer are compared, so a row may pin just the
        // start of a longer message.
        const char* fault;  // how ProductIdFault's answer begins; "" for none
        const char* why;
    } cases[] = {
        {"cobblebrooks_coins_150", "", "the shop's own form"},
        {"a", "", "one letter"},
        {"7", "", "one digit"},
        {"Cobble.Brooks-Coins_150", "", "every kind of character, capitals too"},
        {"-._", "", "only the marks"},
        {"azAZ09", "", "the first and last of each range"},
        {"a`", "has the character '`' at character 2", "the one before 'a'"},
        {"a{", "has the character '{' at character 2", "the one after 'z'"},
        {"a@", "has the character '@' at character 2", "the one before 'A'"},
        {"a[", "has the character '[' at character 2", "the one after 'Z'"},
        {"a/", "has the character '/' at character 2", "the one before '0'"},
        {"a:", "has the character ':' at character 2", "the one after '9'"},
        {"a,", "has the character ',' at character 2", "the one before '-'"},
        {"a^", "has the character '^' at character 2", "the one before '_'"},
        {"a\x7f", "has the character byte 0x7f at character 2", "delete, past the printable ones"},
        {"a!", "has the character '!' at character 2", "the first printable after the blank"},
        {"a~", "has the character '~' at character 2", "the last printable"},
        {longest, "", "exactly as long as an id may be"},
        {longest + "b", "is 65 characters long: a store's product id has at most 64", "one past the length"},
        {std::string(300, 'z'), "is 300 characters long", "far past the length"},
        {"", "is empty", "nothing"},
        {"cobblebrooks_coins_150 ", "has a blank at character 23: a store's product id is one word",
         "a trailing blank"},
        {" cobblebrooks_coins_150", "has a blank at character 1", "a leading blank"},
        {"cobblebrooks coins 500", "has a blank at character 13", "blanks inside"},
        {"coins\t150", "has a blank at character 6", "a tab"},
        {"coins#150", "has the character '#' at character 6: a store's product id has only letters, digits, "
                      "'_', '.' and '-'",
         "a mark the store does not take"},
        {"coins/150", "has the character '/' at character 6", "a slash"},
        {"coins\n150", "has the character byte 0x0a at character 6", "a line end"},
        {std::string("coins\0" "150", 9), "has the character byte 0x00 at character 6", "a nul byte"},
        {"co\xe9ns", "has the character byte 0xe9 at character 3", "a letter outside ASCII"},
        {"coins_150\"", "has the character '\"' at character 10", "a quote left in"},
        {longest + " ", "has a blank at character 65", "a blank is named before the length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An empty answer means the id is accepted; any other answer is the refusal text.
        const std::string fault = ProductIdFault(c.id);
        // An empty expected fault means the id must pass, so the whole answer must be empty, not
        // just its start.
        if (c.fault[0] == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            // substr keeps only the expected length: for "is 300 characters long" the answer's
            // first 22 characters are compared. A shorter answer comes back whole and so fails.
            // The full answer is printed on failure.
            EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << fault;
        }
    }
}

}  // namespace
