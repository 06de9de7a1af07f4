// Number fields: a text field that edits an unsigned 32-bit value, shown in decimal and
// empty for 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets.h"

namespace monitor_window {

// The value an edited text stands for: 0 for the empty text; otherwise an optional "+" and
// one or more ASCII digits up to 4294967295, leading zeros allowed. Anything else, white
// space included, is no value at all, and the field keeps the value it had.
std::optional<std::uint32_t> read_number_field(std::string_view text);

// What a number field shows for a value: nothing for 0, else the plain decimal number.
std::string number_field_text(std::uint32_t value);

// A text field on the text of `value` that, after every edit, shows the text of the value
// the edit gave (or of the unchanged value, when the edit gave none). True when the text
// changed in this frame; the text is returned in `text`.
bool number_text_field(const char* str_id, std::uint32_t value, std::string& text,
                       ui::TextField field);

// A number field 40 points wide editing `value`.
void u32_field(std::uint32_t& value);

} // namespace monitor_window
