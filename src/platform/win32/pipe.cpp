#include "platform/pipe.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf16.h"
#include "platform/win32/wide.h"

namespace platform {

Result<PipeHandle> open_message_pipe(std::string_view path) {
    const std::u16string wide_path = to_utf16(path);
    // SECURITY_IDENTIFICATION: this process runs elevated, and whoever created the pipe
    // name first must not be able to act as us; the driver needs no impersonation.
    const HANDLE handle = CreateFileW(wide(wide_path), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                      nullptr, OPEN_EXISTING,
                                      SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return last_system_error();

    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(handle, &mode, nullptr, nullptr)) {
        const SystemError error = last_system_error();
        CloseHandle(handle);
        return error;
    }
    return PipeHandle{reinterpret_cast<std::intptr_t>(handle)};
}

Result<std::uint32_t> write_pipe(PipeHandle handle, const char* data, std::uint32_t size) {
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle.value), data, size, &written, nullptr))
        return last_system_error();
    return static_cast<std::uint32_t>(written);
}

void close_pipe(PipeHandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle.value)); }

} // namespace platform
