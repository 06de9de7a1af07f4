#include "platform/system_error.h"

#include <windows.h>

#include <cstdio>

#include "platform/utf16.h"

namespace platform {
namespace {

// The system's message for a Win32 error code, without its trailing line break.
std::string system_message(DWORD win32_code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, win32_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' '))
        text.pop_back();
    return to_utf8(text);
}

} // namespace

SystemError system_error_from_code(long long code) {
    const auto hresult = static_cast<HRESULT>(code);
    // Errors of the Win32 facility carry their Win32 code in the low word.
    const DWORD win32_code = HRESULT_FACILITY(hresult) == FACILITY_WIN32
                                 ? static_cast<DWORD>(HRESULT_CODE(hresult))
                                 : static_cast<DWORD>(hresult);
    std::string message = system_message(win32_code);
    if (message.empty()) message = "Unknown error";
    char number[32];
    std::snprintf(number, sizeof number, " (HRESULT 0x%08lX)", static_cast<unsigned long>(hresult));
    return {code, message + number};
}

SystemError last_system_error() {
    return system_error_from_code(HRESULT_FROM_WIN32(GetLastError()));
}

} // namespace platform
