#include "support/symbolic_link.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "support/process.h"
#endif

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

using UnixFileName = char*(CDECL*)(const wchar_t*);

std::string unix_name(UnixFileName convert, const fs::path& path) {
    char* name = convert(path.c_str());
    const std::string text = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

} // namespace

bool make_symbolic_link(const fs::path& target, const fs::path& link) {
    const auto convert = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) {
        std::error_code error;
        fs::create_symlink(target, link, error);
        return !error;
    }
    // Wine's CreateSymbolicLinkW reports success and makes nothing, but Wine follows the
    // Unix links in the folders it shows. /bin/ln makes one: Wine starts it as the Unix
    // program it is, with the arguments as they are, and does not wait for it. The link
    // shows once it is there, as the file it leads to.
    const std::string written =
        target.is_absolute() ? unix_name(convert, target) : target.generic_string();
    const std::string at = unix_name(convert, link.parent_path()) + "/" +
                           link.filename().string();
    run_child("Z:\\bin\\ln", {"-s", written, at});
    for (int wait = 0; wait < 500; ++wait) {
        if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(10);
    }
    return false;
}

#else

bool make_symbolic_link(const fs::path& target, const fs::path& link) {
    fs::create_symlink(target, link);
    return true;
}

#endif
