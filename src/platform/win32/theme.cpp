/*
 * Reads the current user's light or dark app setting from the registry afresh on each call.
 */
#include "platform/theme.h"

#include <windows.h>

namespace platform {

std::optional<Theme> system_theme() {
    DWORD light = 0;
    DWORD size = sizeof light;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A missing value, or one that is not a DWORD, ends here.
    if (status != ERROR_SUCCESS) return std::nullopt;
    return light != 0 ? Theme::light : Theme::dark;
}

} // namespace platform
