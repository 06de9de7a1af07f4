// The client end of the driver's named pipe: opened once, one whole message written per
// command, nothing ever read back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string_view>

#include "ipc/borrow_guard.h"
#include "ipc/driver_messages.h"
#include "platform/pipe.h"
#include "platform/result.h"

// Connected (owns the pipe handle) or empty (the default). Move-only; the moved-from
// client is empty, so the handle is closed exactly once.
class PipeClient {
public:
    PipeClient() = default;
    PipeClient(PipeClient&& other) noexcept : handle_(std::exchange(other.handle_, std::nullopt)) {}
    PipeClient& operator=(PipeClient&& other) noexcept;
    PipeClient(const PipeClient&) = delete;
    PipeClient& operator=(const PipeClient&) = delete;
    ~PipeClient() { close(); }

    // Opens "\\.\pipe\<name>" for writing in message mode. A name holding a backslash is a
    // fatal error; an unreachable pipe is returned as the system error.
    static platform::Result<PipeClient> connect(std::string_view name);

    // Closes the handle when connected; nothing for an empty client. Leaves it empty.
    void close();

    bool connected() const { return handle_.has_value(); }
    std::optional<platform::PipeHandle> handle() const { return handle_; }

private:
    explicit PipeClient(platform::PipeHandle handle) : handle_(handle) {}

    std::optional<platform::PipeHandle> handle_;
};

// Closes a handle known to be open; errors are ignored.
void close_pipe_handle(platform::PipeHandle handle);

// Writes one command's text as one message and returns once all of it is written. Every
// failure is fatal, and so is an empty client.
void send_command(PipeClient& client, DriverCommand command);

// Takes the guard for this one send and frees it when the send returns.
void send_command(BorrowGuard<PipeClient>& client, DriverCommand command,
                  std::source_location location = std::source_location::current());

// One write call: writes up to `size` bytes and returns how many it wrote.
using PipeWrite = std::function<platform::Result<std::uint32_t>(const char* data, std::uint32_t size)>;

// The write loop of send_command over a given write call: continues after partial writes;
// a failed write, a write of 0 bytes or a report of more bytes than remained is fatal.
void write_whole_message(std::string_view message, const PipeWrite& write);
