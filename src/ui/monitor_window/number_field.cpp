/*
 * Converts between typed text and a 32-bit value, with empty text standing for 0, and builds the
 * number fields on that pair so that unreadable input falls back to the current value.
 */
#include "ui/monitor_window/number_field.h"

#include <limits>

#include "ui/host.h"

namespace monitor_window {

std::optional<std::uint32_t> read_number_field(std::string_view text) {
    if (text.empty()) return 0;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after every digit, so the 64-bit number cannot wrap, however long the text is.
        if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::string number_field_text(std::uint32_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

bool number_text_field(const char* str_id, std::uint32_t value, std::string& text,
                       ui::TextField field) {
    text = number_field_text(value);
    // With a value of 60, "075" becomes "75" and "6x" goes back to "60".
    field.normalise = [value](std::string_view typed) {
        return number_field_text(read_number_field(typed).value_or(value));
    };
    return ui::text_field(str_id, text, field);
}

void u32_field(std::uint32_t& value) {
    std::string text;
    if (number_text_field("##number", value, text, {.width = ui::points(40.0f)}))
        value = read_number_field(text).value_or(value);
}

} // namespace monitor_window
