/*
 * Checks platform::valid_utf8 against a table of byte strings that sit at, or just past, the
 * limits of the encoding.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, AcceptsWellFormedTextAndRefusesEveryIllFormedSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The explicit length 3 keeps the NUL and the b, which a plain literal would lose. The literal
    // in "cut short by ASCII" is split because a hex escape takes in the hex digits that follow
    // it: \x9Aa would be read as one escape.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII with a NUL", std::string("a\0b", 3), true},
        {"the warning sign and its selector", "\xE2\x9A\xA0\xEF\xB8\x8F", true},
        {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", true},
        {"U+D7FF and U+E000 beside the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
        {"U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {"a lone continuation byte", "a\x80", false},
        {"overlong two bytes (C0, C1)", "\xC0\xAF", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 and above", "\xF5\x80\x80\x80", false},
        {"FF", "\xFF", false},
        {"cut short at the end", "ok\xE2\x9A", false},
        {"cut short by ASCII", "\xE2\x9A" "a", false},
        {"a lead byte where a continuation belongs", "\xC3\xC3\xA9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::valid_utf8(c.bytes), c.valid) << c.name;
}

} // namespace
