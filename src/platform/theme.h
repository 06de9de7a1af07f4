// The system's light or dark preference for applications.
#pragma once

#include <optional>

namespace platform {

enum class Theme { light, dark };

// Windows: the user's "apps use light theme" setting. Linux stand-in: none.
// Empty when the system reports no preference (or it cannot be read).
std::optional<Theme> system_theme();

} // namespace platform
