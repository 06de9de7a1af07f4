// The current user's shell folders, looked up by their known-folder ids.
// Windows: SHGetKnownFolderPath. Linux stand-in: the XDG base folders.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// A known-folder GUID, its 16 bytes as they lie in memory (the first three fields
// little-endian).
struct KnownFolderId {
    std::array<std::uint8_t, 16> bytes;
};

// {F1B32785-6FBA-4FCF-9D55-7B8E7F157091}. Linux: $XDG_DATA_HOME, else $HOME/.local/share.
inline constexpr KnownFolderId kLocalAppData = {{0x85, 0x27, 0xB3, 0xF1, 0xBA, 0x6F, 0xCF, 0x4F,
                                                 0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
// {3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}. Linux: $XDG_CONFIG_HOME, else $HOME/.config.
inline constexpr KnownFolderId kRoamingAppData = {{0xDB, 0x85, 0xB6, 0x3E, 0xF9, 0x65, 0xF6, 0x4C,
                                                   0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

// The folder's path for the current user, exactly as the system gives it, or no path when
// the system does not give one. Creates nothing.
std::optional<std::filesystem::path> shell_folder_path(const KnownFolderId& folder);

} // namespace platform
