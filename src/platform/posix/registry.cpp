/*
 * Stores registry values as files: a key path becomes a folder path, and a string becomes UTF-16LE
 * bytes in a file inside it. open_local_machine makes sure the folder exists and can be written
 * before it returns a key, and set_string then writes into that folder.
 */
#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/system_error.h"

namespace platform {

struct RegistryKey::Handle {
    std::filesystem::path folder;
};

namespace {

std::filesystem::path registry_root() {
    const char* root = std::getenv("QUORVEX_REGISTRY_ROOT");
    if (root && root[0] == '/') return root;
    return "/var/lib/quorvex/registry";
}

// What opening a key for writing needs: its folder exists and this process may write in it.
Result<void> writable_folder(const std::filesystem::path& folder) {
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0) return last_system_error();
    // stat succeeded here, so errno holds no error and the code is given by hand.
    if (!S_ISDIR(status.st_mode)) return system_error_from_code(ENOTDIR);
    if (::access(folder.c_str(), W_OK) != 0) return last_system_error();
    return {};
}

} // namespace

// These members are defined where Handle is complete, as the unique_ptr needs to delete it.
RegistryKey::RegistryKey(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

Result<RegistryKey> RegistryKey::open_local_machine(std::string_view subkey) {
    auto handle = std::make_unique<Handle>();
    handle->folder = registry_root() / "HKEY_LOCAL_MACHINE";
    // For "A\B" the parts are [0, 1) and [2, 3); start then becomes 4, past the size of 3, and the
    // loop ends.
    for (std::size_t start = 0; start <= subkey.size();) {
        const std::size_t end = std::min(subkey.find('\\', start), subkey.size());
        handle->folder /= std::string(subkey.substr(start, end - start));
        start = end + 1;
    }
    // Open, else create with the missing parents, as the Windows calls would.
    if (!writable_folder(handle->folder)) {
        if (Result<void> made = create_folders(handle->folder); !made) return made.error();
        // Checked again because creating the folder does not prove that it can be written.
        if (Result<void> writable = writable_folder(handle->folder); !writable)
            return writable.error();
    }
    return RegistryKey(std::move(handle));
}

Result<void> RegistryKey::set_string(std::string_view name, std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * (text.size() + 1));
    // Low byte first on any host: "A" gives 41 00, then the terminator 00 00.
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    bytes.append(2, '\0');
    return replace_file(handle_->folder / std::string(name), bytes);
}

} // namespace platform
