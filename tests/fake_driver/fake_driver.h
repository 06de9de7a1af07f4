// A stand-in for the driver: serves the driver's pipe (a message-mode named pipe on
// Windows, an abstract SOCK_SEQPACKET socket on Linux) and records every message exactly,
// one record per message. Serves one client at a time, any number of them in turn.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeDriver {
public:
    enum class Kind {
        message,  // what the real driver serves
        stream,   // a byte-stream server, which the client must refuse
        busy,     // serves nobody: its one instance (on Linux its queue of connections waiting
                  // to be accepted) taken by a connection of its own, so a client fails at once
    };

    // Starts serving "\\.\pipe\<name>". Aborts the test program when the name is taken.
    explicit FakeDriver(std::string name, Kind kind = Kind::message);
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;
    ~FakeDriver();

    // The messages received so far, in order.
    std::vector<std::string> messages() const;

    // Waits until at least `count` messages have arrived (or the timeout passed) and returns
    // the messages then received.
    std::vector<std::string> wait_for(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Called on the serving thread for each message as it arrives.
    void on_message(std::function<void(const std::string&)> callback);

    // Stops serving and drops every connection: the driver "goes away".
    void stop();

    // A pipe name of the tests' own, unique within the machine.
    static std::string unique_name(const std::string& stem);

private:
    void serve();
    void record(std::string message);

    std::string name_;
    Kind kind_;
    std::intptr_t listener_ = -1;
    std::intptr_t wake_ = -1;
    std::vector<std::intptr_t> held_;  // the busy driver's connections to itself
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<std::string> messages_;
    std::function<void(const std::string&)> callback_;
    bool stopping_ = false;
    std::thread thread_;
};
