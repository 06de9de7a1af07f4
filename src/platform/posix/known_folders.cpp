#include "platform/known_folders.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the folder is
// `fallback` under a non-empty $HOME.
std::optional<std::filesystem::path> xdg_folder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / fallback;
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> shell_folder_path(const KnownFolderId& folder) {
    if (folder.bytes == kLocalAppData.bytes) return xdg_folder("XDG_DATA_HOME", ".local/share");
    if (folder.bytes == kRoamingAppData.bytes) return xdg_folder("XDG_CONFIG_HOME", ".config");
    return std::nullopt;
}

} // namespace platform
