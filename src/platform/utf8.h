// UTF-8: checking it and writing it. One codec for config.json, the settings file's check
// and the UTF-16 conversions of the Windows calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at text[at], or 0 when
// none does: overlong forms, surrogates, code points above U+10FFFF and sequences cut short
// are not well-formed.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// True when all of `bytes` is well-formed UTF-8. NUL is a character like any other.
bool valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(char32_t code_point, std::string& out);

} // namespace platform
