// Checking that bytes are UTF-8.
#pragma once

#include <string_view>

// True when `bytes` are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short. NUL is a character like any other.
bool valid_utf8(std::string_view bytes);
