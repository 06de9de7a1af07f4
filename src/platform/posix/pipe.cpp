#include "platform/pipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/system_error.h"

namespace platform {

Result<PipeHandle> open_message_pipe(std::string_view path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract namespace: a leading NUL, then the whole pipe path; no file, gone with its server.
    if (path.size() + 1 > sizeof(address.sun_path)) return system_error_from_code(ENAMETOOLONG);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());

    // Non-blocking for the connect alone: a server whose queue of connections waiting to be
    // accepted is full refuses at once (EAGAIN), as a pipe whose instances are all busy
    // does, where a blocking connect would wait for it without limit. The writes block.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return last_system_error();
    const auto failed = [fd] {
        const SystemError error = last_system_error();
        ::close(fd);
        return error;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) return failed();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failed();
    return PipeHandle{fd};
}

Result<std::uint32_t> write_pipe(PipeHandle handle, const char* data, std::uint32_t size) {
    for (;;) {
        // MSG_NOSIGNAL: a server that went away gives EPIPE, never SIGPIPE.
        const ssize_t written = ::send(static_cast<int>(handle.value), data, size, MSG_NOSIGNAL);
        if (written >= 0) return static_cast<std::uint32_t>(written);
        if (errno != EINTR) return last_system_error();
    }
}

void close_pipe(PipeHandle handle) { ::close(static_cast<int>(handle.value)); }

} // namespace platform
