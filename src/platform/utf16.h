// UTF-8 <-> UTF-16 conversion for the Windows calls and the registry value's bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 becomes U+FFFD; the texts handed to the system are ours and valid.
std::u16string to_utf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::u16string_view utf16);

} // namespace platform
