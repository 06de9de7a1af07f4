// Serves a real named pipe, "\\.\pipe\<name>", message type, inbound only. One instance
// always listens, so a client that comes while another is served still connects.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "fake_driver.h"

namespace {

// Prints the calling thread's last Win32 error, so call it straight after the failing call, before
// another call can overwrite that code.
[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "fake driver: %s: error %lu\n", what, GetLastError());
    std::abort();
}

// Overlapped mode lets serve() wait for a client or a message and for the stop event at once.
// Unlimited instances let it create the next one while this one is still in use.
HANDLE create_instance(const std::wstring& path, FakeDriver::Kind kind) {
    const DWORD type = kind == FakeDriver::Kind::message ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE
                                                         : PIPE_TYPE_BYTE | PIPE_READMODE_BYTE;
    const HANDLE pipe = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                         type | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 65536, 0,
                                         nullptr);
    if (pipe == INVALID_HANDLE_VALUE) die("CreateNamedPipeW");
    return pipe;
}

// Waits for an overlapped operation; false when `stop` was signalled first.
bool finish(HANDLE pipe, OVERLAPPED& overlapped, HANDLE stop, DWORD& transferred, bool& ok) {
    const HANDLE events[2] = {overlapped.hEvent, stop};
    // When both events are signalled the lower index wins, so an operation that has already
    // completed is handled before the stop.
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // CancelIo only asks for cancellation. This blocks until the system no longer uses the
        // OVERLAPPED and the read buffer, which serve() frees soon after.
        GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
        return false;
    }
    // On failure the reason stays in GetLastError(), which serve() reads right after this returns.
    ok = GetOverlappedResult(pipe, &overlapped, &transferred, FALSE) != 0;
    return true;
}

// Widens char by char, which is right only for ASCII names.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

} // namespace

FakeDriver::FakeDriver(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {
    const std::wstring path = widen(R"(\\.\pipe\)" + name_);
    wake_ = reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (kind == Kind::busy) {
        // One instance at most, and a client of its own in it.
        const HANDLE pipe = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                             1, 0, 65536, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) die("CreateNamedPipeW");
        listener_ = reinterpret_cast<std::intptr_t>(pipe);
        // A new instance accepts a client without ConnectNamedPipe, so this open takes the only
        // one.
        const HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        0, nullptr);
        if (held == INVALID_HANDLE_VALUE) die("CreateFileW");
        held_.push_back(reinterpret_cast<std::intptr_t>(held));
        return;
    }
    // The first instance exists before the constructor returns, so a client may connect at once.
    listener_ = reinterpret_cast<std::intptr_t>(create_instance(path, kind_));
    thread_ = std::thread([this] { serve(); });
}

FakeDriver::~FakeDriver() { stop(); }

void FakeDriver::stop() {
    // wake_ doubles as the "already stopped" mark, making the destructor harmless after an
    // explicit stop().
    if (wake_ == -1) return;
    if (thread_.joinable()) {
        SetEvent(reinterpret_cast<HANDLE>(wake_));
        // Joining comes before wake_ is closed below, because the thread still waits on that
        // event. Calling stop() from the message callback would make the thread join itself.
        thread_.join();  // the serving thread closes its instances
    } else {
        CloseHandle(reinterpret_cast<HANDLE>(listener_));
    }
    for (const std::intptr_t held : held_) CloseHandle(reinterpret_cast<HANDLE>(held));
    CloseHandle(reinterpret_cast<HANDLE>(wake_));
    wake_ = -1;
}

void FakeDriver::serve() {
    const std::wstring path = widen(R"(\\.\pipe\)" + name_);
    const HANDLE stop = reinterpret_cast<HANDLE>(wake_);
    HANDLE pipe = reinterpret_cast<HANDLE>(listener_);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<char> buffer(65536);

    for (;;) {
        ResetEvent(overlapped.hEvent);
        DWORD transferred = 0;
        bool ok = true;
        // An overlapped connect returns zero even when all is well. ERROR_PIPE_CONNECTED means
        // that the client arrived before this call, so reading can start without a wait.
        if (!ConnectNamedPipe(pipe, &overlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                if (!finish(pipe, overlapped, stop, transferred, ok)) break;
            } else if (error == ERROR_NO_DATA) {
                DisconnectNamedPipe(pipe);  // a client came and went before we looked
                continue;
            } else if (error != ERROR_PIPE_CONNECTED) {
                die("ConnectNamedPipe");
            }
        }
        const HANDLE next = create_instance(path, kind_);

        std::string message;
        bool stopped = false;
        for (;;) {
            ResetEvent(overlapped.hEvent);
            transferred = 0;
            ok = ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped) != 0;
            // Immediate success, a pending read and a partial message all go on to finish(), which
            // supplies the byte count.
            if (!ok && GetLastError() != ERROR_IO_PENDING && GetLastError() != ERROR_MORE_DATA) break;
            if (!finish(pipe, overlapped, stop, transferred, ok)) {
                stopped = true;
                break;
            }
            message.append(buffer.data(), transferred);
            // A 100000-byte message arrives as reads of 65536 and 34464 bytes and is recorded
            // once, after the second.
            if (!ok && GetLastError() == ERROR_MORE_DATA) continue;  // the rest of this message
            if (!ok) break;                                           // the client went away
            record(std::move(message));
            // A moved-from string has unspecified content, so it is emptied before the next
            // append.
            message.clear();
        }
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
        pipe = next;
        if (stopped) break;
    }
    // Closes the instance still waiting for a client: the current one if the stop came while
    // connecting, otherwise the `next` just taken over.
    CloseHandle(pipe);
    CloseHandle(overlapped.hEvent);
}
