#include "platform/theme.h"

namespace platform {

// No desktop setting is consulted on Linux, so the caller's fallback applies.
std::optional<Theme> system_theme() { return std::nullopt; }

} // namespace platform
