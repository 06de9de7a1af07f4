/*
 * Keeps the platform-independent half of the fake driver: record() stores each message under the
 * mutex and wakes the waiters, while the other methods read that list or set the callback.
 */
#include "fake_driver.h"

#include <atomic>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

std::vector<std::string> FakeDriver::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> FakeDriver::wait_for(std::size_t count,
                                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so messages that arrived earlier count too.
    arrived_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
    return messages_;
}

void FakeDriver::on_message(std::function<void(const std::string&)> callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

void FakeDriver::record(std::string message) {
    // The callback is copied under the lock but called after its release, so it may itself call
    // messages() without deadlock.
    std::function<void(const std::string&)> callback;
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
        callback = callback_;
    }
    arrived_.notify_all();
    if (callback) callback(message);
}

std::string FakeDriver::unique_name(const std::string& stem) {
    // Atomic, so threads asking at once get different numbers; the process id separates test
    // programs running side by side.
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}
