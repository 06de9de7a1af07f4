/*
 * Checks both directions of a number field: reading its text into a 32-bit unsigned value and
 * turning a value back into text. The two meet at zero, which shows as an empty field and is read
 * back from one.
 */
#include "ui/monitor_window/number_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using monitor_window::number_field_text;
using monitor_window::read_number_field;

// Leading zeros don't count against the range: 4294967295 fits even behind twelve of them, while
// 4294967296, one past the 32-bit maximum, is rejected with or without them.
TEST(NumberField, ReadsAnUnsignedDecimalWithAnOptionalPlus) {
    const struct {
        std::string text;
        std::optional<std::uint32_t> value;  // nullopt: rejected
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"60", 60},
        {"+12", 12},
        {"00012", 12},
        {"4294967295", 4294967295u},
        {"000000000000" "4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"000000000000" "4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"-0", std::nullopt},
        {"-5", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"\xD9\xA1", std::nullopt},  // ARABIC-INDIC DIGIT ONE
        {std::string("1\0" "2", 3), std::nullopt},
    };
    // The text is streamed in quotes so that a failing case with spaces or no characters can be
    // recognised.
    for (const auto& c : cases) EXPECT_EQ(read_number_field(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberField, ShowsZeroAsAnEmptyField) {
    EXPECT_EQ(number_field_text(0), "");
    EXPECT_EQ(number_field_text(7), "7");
    EXPECT_EQ(number_field_text(4294967295u), "4294967295");
}

} // namespace
