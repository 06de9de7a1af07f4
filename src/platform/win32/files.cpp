#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/system_error.h"

namespace platform {
namespace {

// Closes a file handle at the end of its scope unless released.
struct FileHandle {
    HANDLE handle;
    explicit FileHandle(HANDLE handle) : handle(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle); }
};

SystemError win32_error(DWORD code) { return system_error_from_code(HRESULT_FROM_WIN32(code)); }

Result<void> write_all(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), MAXDWORD));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return last_system_error();
        if (written == 0) return win32_error(ERROR_WRITE_FAULT);  // no progress: never loop on it
        content.remove_prefix(written);
    }
    return {};
}

// Creates a file of a new name beside `path` for writing, sharing read, write and delete.
Result<HANDLE> create_temporary_beside(const std::filesystem::path& path,
                                       std::filesystem::path& temporary) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = path;
        temporary += "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt) +
                     ".tmp";
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = GetLastError();
        // A name left by an earlier run of this process id: try the next one.
        if (error != ERROR_FILE_EXISTS || attempt == 1000) return win32_error(error);
    }
}

// The file that `path` names in the end, through symbolic links, when there is one.
std::optional<std::filesystem::path> existing_file(const std::filesystem::path& path) {
    // No access asked for: only its name is read. Without FILE_FLAG_BACKUP_SEMANTICS a folder
    // does not open.
    const FileHandle file(CreateFileW(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file.handle, name.data(),
                                                       static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return path;  // no name with a drive letter: the path as given
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(length);  // too short: `length` is the room needed, the NUL included
    }
}

// Write-through returns only once the rename is on disk.
bool move_into_place(const std::filesystem::path& temporary, const std::filesystem::path& path) {
    return MoveFileExW(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace

bool metadata_readable(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<void> create_folders(const std::filesystem::path& folder) {
    const auto make = [&]() -> Result<void> {
        if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) return win32_error(error);
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {};
        return win32_error(ERROR_ALREADY_EXISTS);
    };
    Result<void> made = make();
    if (made || made.error().code != HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) return made;
    // A folder above is missing: make the parents first, then this one.
    const std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return made;
    if (Result<void> parents = create_folders(parent); !parents) return parents;
    return make();
}

Result<std::string> read_file(const std::filesystem::path& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE) return last_system_error();
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &count, nullptr))
            return last_system_error();
        if (count == 0) return content;
        content.append(buffer, count);
    }
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view content) {
    // Through a symbolic link the file it leads to is replaced, so that the link stays.
    const std::optional<std::filesystem::path> existing = existing_file(path);
    const std::filesystem::path& target = existing ? *existing : path;
    std::filesystem::path temporary;
    Result<HANDLE> created = create_temporary_beside(target, temporary);
    if (!created) return created.error();

    FileHandle file(created.value());
    Result<void> done = write_all(file.handle, content);
    if (done && !FlushFileBuffers(file.handle)) done = last_system_error();
    CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
    if (done && !existing && !move_into_place(temporary, path)) done = last_system_error();
    if (!done) DeleteFileW(temporary.c_str());
    if (!done || !existing) return done;

    // ReplaceFileW gives the new file what the user set on the old one: its attributes (it
    // refuses a read-only file), its security, its creation time. What it cannot carry over
    // does not stop the save.
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr))
        return {};
    const DWORD error = GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        error != ERROR_FILE_NOT_FOUND) {
        // Both files kept their names: the old one stands whole.
        DeleteFileW(temporary.c_str());
        return win32_error(error);
    }
    // The old file went away, or aside, while the new one kept its own name: move it in. If
    // that fails too, it stays where it is, since it holds the only whole settings now.
    if (!move_into_place(temporary, target)) return last_system_error();
    return {};
}

} // namespace platform
