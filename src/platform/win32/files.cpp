#include "platform/files.h"

#include <windows.h>

#include <algorithm>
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
    std::filesystem::path temporary;
    Result<HANDLE> created = create_temporary_beside(path, temporary);
    if (!created) return created.error();

    FileHandle file(created.value());
    Result<void> done = write_all(file.handle, content);
    if (done && !FlushFileBuffers(file.handle)) done = last_system_error();
    CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
    // MoveFileExW, unlike ReplaceFileW, also works when `path` does not exist yet;
    // write-through returns only once the rename is on disk.
    if (done && !MoveFileExW(temporary.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        done = last_system_error();
    if (!done) DeleteFileW(temporary.c_str());
    return done;
}

} // namespace platform
