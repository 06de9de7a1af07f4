// The error message box.
#pragma once

#include <string_view>

namespace platform {

// Shows an error box with an OK button, captioned `caption`, holding `text` (both UTF-8),
// owned by the active window when there is one. Returns once the user has closed it.
// Linux stand-in without a display: writes "caption: text" to standard error.
void show_error_box(std::string_view caption, std::string_view text);

} // namespace platform
