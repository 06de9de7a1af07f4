#include "platform/pipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include "platform/system_error.h"

namespace platform {
namespace {

// Raises the socket's send buffer so that one message of `size` bytes fits. The kernel
// doubles the value asked for, which leaves it room for its own bookkeeping. SO_SNDBUFFORCE
// passes the system's limit (net.core.wmem_max) where the process may (CAP_NET_ADMIN);
// SO_SNDBUF is held to it. A buffer that stays too small shows in the send that follows.
void raise_send_buffer(int fd, std::uint32_t size) {
    const int wanted = static_cast<int>(std::min<std::uint32_t>(size, INT_MAX / 2));
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &wanted, sizeof wanted) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
}

} // namespace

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
    const int fd = static_cast<int>(handle.value);
    bool raised = false;
    for (;;) {
        // MSG_NOSIGNAL: a server that went away gives EPIPE, never SIGPIPE.
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written >= 0) return static_cast<std::uint32_t>(written);
        if (errno == EINTR) continue;
        // Longer than the send buffer takes: nothing was sent. One blocking WriteFile carries
        // a message of any size, so the buffer is raised to fit and the message sent again.
        if (errno == EMSGSIZE && !raised) {
            raise_send_buffer(fd, size);
            raised = true;
            continue;
        }
        return last_system_error();
    }
}

void close_pipe(PipeHandle handle) { ::close(static_cast<int>(handle.value)); }

} // namespace platform
