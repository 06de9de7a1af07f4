#include "platform/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// What the lookup hands back, freed on every path: after success and failure alike, NULL
// or not.
struct TaskMemory {
    PWSTR text = nullptr;
    TaskMemory() = default;
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    ~TaskMemory() { CoTaskMemFree(text); }
};

} // namespace

std::optional<std::filesystem::path> shell_folder_path(const KnownFolderId& folder) {
    GUID id;
    static_assert(sizeof id == sizeof folder.bytes);
    std::memcpy(&id, folder.bytes.data(), sizeof id);

    TaskMemory path;
    // Flags 0: nothing is created and the path comes in its usual form; no token: the
    // calling user. Only S_OK counts, not any other success code.
    if (SHGetKnownFolderPath(id, 0, nullptr, &path.text) != S_OK) return std::nullopt;
    const int length = lstrlenW(path.text);
    return std::filesystem::path(std::wstring(path.text, static_cast<std::size_t>(length)));
}

} // namespace platform
