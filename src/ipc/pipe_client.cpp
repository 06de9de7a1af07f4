/*
 * Sends commands to the driver: the text is built in full, then written to the open pipe until no
 * byte is left. The handle sits in an optional that is emptied when it is closed or moved away, so
 * one client owns it at a time. Opening errors go back to the caller, while errors during a send
 * are fatal.
 */
#include "ipc/pipe_client.h"

#include <algorithm>
#include <limits>
#include <string>

#include "fatal/fatal.h"

namespace {
// Everything before the name in "\\.\pipe\quorvex".
constexpr std::string_view kPipePrefix = R"(\\.\pipe\)";
} // namespace

PipeClient& PipeClient::operator=(PipeClient&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, std::nullopt);
    }
    return *this;
}

platform::Result<PipeClient> PipeClient::connect(std::string_view name) {
    if (name.find('\\') != std::string_view::npos) fatal("name must not contain backslash");
    std::string path(kPipePrefix);
    path += name;
    auto handle = platform::open_message_pipe(path);
    if (!handle) return handle.error();
    return PipeClient(handle.value());
}

void PipeClient::close() {
    if (handle_) close_pipe_handle(*std::exchange(handle_, std::nullopt));
}

void close_pipe_handle(platform::PipeHandle handle) { platform::close_pipe(handle); }

void write_whole_message(std::string_view message, const PipeWrite& write) {
    std::size_t done = 0;
    while (done < message.size()) {
        // The size is clamped before the cast, which would otherwise turn 4294967296 remaining
        // bytes into 0.
        const auto remaining = static_cast<std::uint32_t>(
            std::min<std::size_t>(message.size() - done, std::numeric_limits<std::uint32_t>::max()));
        const std::uint32_t written = or_fatal(write(message.data() + done, remaining));
        if (written == 0)
            fatal(std::string(kResultHeldError) + ": the write stopped short of the whole buffer (" +
                  std::to_string(done) + " of " + std::to_string(message.size()) + " bytes written)");
        // Checked before adding, since a larger count would carry done past the size and end the
        // loop as if all were sent.
        if (written > remaining)
            fatal("the pipe reported " + std::to_string(written) + " bytes written of " +
                  std::to_string(remaining));
        done += written;
    }
}

void send_command(PipeClient& client, DriverCommand command) {
    const std::string message = command_text(command);
    const auto handle = client.handle();
    if (!handle) fatal("send_command on a pipe client that is not connected");
    write_whole_message(message, [&](const char* data, std::uint32_t size) {
        return platform::write_pipe(*handle, data, size);
    });
}

void send_command(BorrowGuard<PipeClient>& client, DriverCommand command,
                  std::source_location location) {
    // The temporary borrow lives to the end of this statement, so the guard stays taken for the
    // whole send.
    send_command(*client.take(location), std::move(command));
}
