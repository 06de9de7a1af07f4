// Serves the Linux stand-in of the pipe: an abstract Unix socket named after the whole
// pipe path, SOCK_SEQPACKET (one send is one message).
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake_driver.h"

namespace {

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "fake driver: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// Waits until `fd` is readable; false when woken to stop.
bool wait_readable(int fd, int wake) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0)
        if (errno != EINTR) die("poll");
    return (fds[1].revents & POLLIN) == 0;
}

} // namespace

FakeDriver::FakeDriver(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {
    const std::string path = R"(\\.\pipe\)" + name_;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());

    const int type = kind == Kind::stream ? SOCK_STREAM : SOCK_SEQPACKET;
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) die("socket");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) die("bind");
    if (::listen(fd, kind == Kind::busy ? 0 : 8) != 0) die("listen");
    listener_ = fd;
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) die("eventfd");
    if (kind != Kind::busy) {
        thread_ = std::thread([this] { serve(); });
        return;
    }
    // Fills the queue of connections waiting to be accepted; nothing accepts them.
    for (;;) {
        const int held = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (held < 0) die("socket");
        held_.push_back(held);
        if (::connect(held, reinterpret_cast<const sockaddr*>(&address), length) == 0) continue;
        if (errno != EAGAIN || held_.size() == 1) die("connect");
        break;
    }
}

FakeDriver::~FakeDriver() { stop(); }

void FakeDriver::stop() {
    if (listener_ < 0) return;
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        if (::write(static_cast<int>(wake_), &one, sizeof one) < 0) die("write");
        thread_.join();
    }
    ::close(static_cast<int>(listener_));
    ::close(static_cast<int>(wake_));
    for (const std::intptr_t held : held_) ::close(static_cast<int>(held));
    listener_ = -1;
}

void FakeDriver::serve() {
    const int listener = static_cast<int>(listener_);
    const int wake = static_cast<int>(wake_);
    std::vector<char> buffer(1 << 20);
    while (wait_readable(listener, wake)) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        while (wait_readable(client, wake)) {
            // MSG_PEEK | MSG_TRUNC tells the size of the next message without taking it.
            const ssize_t size = ::recv(client, buffer.data(), 0, MSG_PEEK | MSG_TRUNC);
            if (size <= 0) break;
            if (static_cast<std::size_t>(size) > buffer.size()) buffer.resize(size);
            const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
            if (got <= 0) break;
            record(std::string(buffer.data(), got));
        }
        ::close(client);  // a stop drops the connection: the driver has gone away
    }
}
