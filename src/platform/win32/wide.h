// UTF-16 texts as the W calls take them.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// NUL-terminated; valid as long as `text` lives.
inline const wchar_t* wide(const std::u16string& text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace platform
