#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE2\x9A\xA0\xEF\xB8\x8F\xF0\x9F\x96\xA5";  // A é ⚠️ 🖥
    const std::u16string wide = platform::to_utf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', u'\u00E9', u'\u26A0', u'\uFE0F', 0xD83D, 0xDDA5}));
    EXPECT_EQ(platform::to_utf8(wide), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacter) {
    EXPECT_EQ(platform::to_utf16("\xFF" "a\xC3"), (std::u16string{0xFFFD, u'a', 0xFFFD}));
    // One replacement per byte that starts no well-formed sequence (Unicode's recommended
    // practice): an overlong form and an encoded surrogate give one per byte.
    EXPECT_EQ(platform::to_utf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(platform::to_utf16("\xED\xA0\x80"), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(platform::to_utf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

} // namespace
