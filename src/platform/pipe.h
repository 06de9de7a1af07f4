// The client end of a local message-mode named pipe.
// Windows: "\\.\pipe\NAME" through CreateFileW. Linux stand-in: an abstract SOCK_SEQPACKET
// socket whose address is a NUL byte and the whole path.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace platform {

// An open pipe handle (a HANDLE on Windows, a file descriptor on Linux). Owned by its
// caller, which closes it with close_pipe.
struct PipeHandle {
    std::intptr_t value;
};

// Opens the pipe at `path` (UTF-8) for writing, in message read mode. Fails at once when
// no server is listening or the server's pipe is not message-based.
Result<PipeHandle> open_message_pipe(std::string_view path);

// One blocking write of `size` bytes; returns the number of bytes written.
Result<std::uint32_t> write_pipe(PipeHandle handle, const char* data, std::uint32_t size);

// Closes the handle; a failure to close is ignored.
void close_pipe(PipeHandle handle);

} // namespace platform
