#include "app/settings_location.h"

#include "platform/known_folders.h"

std::optional<std::filesystem::path> find_config_path() {
    // Both are looked up, in this order; the local folder only has to exist.
    const auto local = platform::shell_folder_path(platform::kLocalAppData);
    const auto roaming = platform::shell_folder_path(platform::kRoamingAppData);
    if (!local || !roaming) return std::nullopt;
    return *roaming / "Quorvex" / "config" / "config.json";
}
