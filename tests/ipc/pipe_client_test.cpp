/*
 * Checks the pipe client against a fake driver that runs in the test and records what it receives.
 * Most tests serve a fresh unique name, connect, send commands and compare the recorded messages
 * with the expected JSON, so message boundaries count as much as content. Others provoke failures:
 * those of connecting come back as a failed result, while misuse and broken sends surface as a
 * FatalError caught by expect_fatal. The last tests need no driver and run the write loop on
 * scripted replies.
 */
#include "ipc/pipe_client.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "fake_driver/fake_driver.h"
#include "support/fatal_capture.h"

namespace {

using driver_command::Add;
using driver_command::Remove;
using driver_command::RemoveAll;
using namespace std::chrono_literals;

// The unused driver parameter makes callers have a driver up before they connect.
PipeClient connect_to(const FakeDriver&, const std::string& name) {
    auto client = PipeClient::connect(name);
    EXPECT_TRUE(client.ok()) << (client.ok() ? "" : client.error().description);
    return std::move(client).value();
}

TEST(PipeClient, MessagesArriveWholeAndApart) {
    const std::string name = FakeDriver::unique_name("pipe-round-trip");
    FakeDriver driver(name);
    PipeClient client = connect_to(driver, name);
    ASSERT_TRUE(client.connected());

    send_command(client, Add{{{1, {{1920, 1080, 60}}}}});
    send_command(client, RemoveAll{});
    send_command(client, Remove{{7}});

    const std::vector<std::string> expected = {
        R"({"Add":[{"id":1,"modes":[{"width":1920,"height":1080,"refresh_rate":60}]}]})",
        R"("RemoveAll")",
        R"({"Remove":[7]})",
    };
    EXPECT_EQ(driver.wait_for(3), expected);
    // Nine letters and two quotes: no terminator or line end travels with the message.
    EXPECT_EQ(driver.messages()[1].size(), 11u);
}

// One blocking WriteFile carries a message of any size whole. The Linux stand-in's send
// buffer holds about 208 KiB until it is raised.
void expect_arrives_whole_as_one(Add add) {
    const std::string name = FakeDriver::unique_name("pipe-large");
    FakeDriver driver(name);
    PipeClient client = connect_to(driver, name);
    // The text has to be taken before add is moved into the send.
    const std::string text = command_text(add);
    try {
        send_command(client, std::move(add));
    } catch (const FatalError& error) {
        FAIL() << error.message;
    }
    const auto messages = driver.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    // Sizes are compared first, so that a failure prints two numbers instead of the content.
    EXPECT_EQ(messages[0].size(), text.size());
    EXPECT_TRUE(messages[0] == text);  // not printed: it is long
}

// One monitor with `count` modes, all different.
Add one_monitor_with_modes(std::uint32_t count) {
    DriverMonitor monitor{1, {}};
    // The width alone makes each mode unique; for i = 8 the mode is 648 x 481.
    for (std::uint32_t i = 0; i < count; ++i) monitor.modes.push_back({640 + i, 480 + i % 7, 60});
    return Add{{monitor}};
}

TEST(PipeClient, LargeMessagesArriveWholeAsOne) {
    Add many_monitors;
    for (std::uint32_t id = 0; id < 3000; ++id)
        many_monitors.monitors.push_back({id, {{3840, 2160, 240}}});
    // Guards the test itself: were the encoding to get shorter, a small message would pass without
    // proving anything.
    ASSERT_GT(command_text(many_monitors).size(), 100'000u);
    {
        SCOPED_TRACE("3000 monitors");
        expect_arrives_whole_as_one(std::move(many_monitors));
    }
    // Over the stand-in's buffer, within what any process may raise it to.
    Add many_modes = one_monitor_with_modes(6000);
    ASSERT_GT(command_text(many_modes).size(), 208u << 10);
    SCOPED_TRACE("one monitor with 6000 modes");
    expect_arrives_whole_as_one(std::move(many_modes));
}

#ifndef _WIN32
// Whether this process may raise a socket's send buffer past net.core.wmem_max.
bool may_force_send_buffer() {
    // Asks for 1 MiB on a throwaway socket. SO_SNDBUFFORCE fails without the privilege, whereas
    // plain SO_SNDBUF would be capped silently and tell nothing.
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const int size = 1 << 20;
    const bool forced = ::setsockopt(probe, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) == 0;
    ::close(probe);
    return forced;
}
#endif

TEST(PipeClient, AMessageOfSeveralMebibytesArrivesWholeAsOne) {
#ifndef _WIN32
    if (!may_force_send_buffer())
        GTEST_SKIP() << "without CAP_NET_ADMIN the send buffer stops at net.core.wmem_max";
#endif
    Add add = one_monitor_with_modes(75'000);
    // A mode takes about 47 bytes of JSON, so 75,000 of them come to some 3.5 million bytes, over
    // the 3,145,728 asked for.
    ASSERT_GT(command_text(add).size(), 3u << 20);
    expect_arrives_whole_as_one(std::move(add));
}

TEST(PipeClient, ConnectWithoutServerFailsAtOnce) {
    auto client = PipeClient::connect(FakeDriver::unique_name("nobody-serves-this"));
    ASSERT_FALSE(client.ok());
#ifdef _WIN32
    EXPECT_EQ(client.error().code, static_cast<long>(0x80070002));  // file not found
#else
    // An abstract socket name that nobody listens on gives this error; a missing path socket would
    // give ENOENT.
    EXPECT_EQ(client.error().code, ECONNREFUSED);
#endif
    EXPECT_FALSE(client.error().description.empty());
}

// A driver whose every instance is taken (on Linux: whose queue of connections waiting to be
// accepted is full) refuses at once, as when none is there: connecting never waits.
TEST(PipeClient, ConnectToABusyDriverFailsAtOnce) {
    const std::string name = FakeDriver::unique_name("pipe-busy");
    FakeDriver driver(name, FakeDriver::Kind::busy);
    auto attempt = std::async(std::launch::async, [&] { return PipeClient::connect(name); });
    // Connecting on another thread lets the test time it. The future from std::async waits in its
    // destructor, so without the stop below a stuck connect would hang the test instead of failing
    // it.
    if (attempt.wait_for(5s) != std::future_status::ready) {
        driver.stop();  // gone, it lets the connect go
        FAIL() << "the connect waits for the busy driver";
    }
    const platform::Result<PipeClient> client = attempt.get();
    ASSERT_FALSE(client.ok());
#ifdef _WIN32
    EXPECT_EQ(client.error().code, static_cast<long>(0x800700E7));  // ERROR_PIPE_BUSY
#else
    // Linux answers a non-blocking connect to a full Unix socket queue with EAGAIN, which tells a
    // busy driver from an absent one.
    EXPECT_EQ(client.error().code, EAGAIN);
#endif
    EXPECT_FALSE(client.error().description.empty());
}

TEST(PipeClient, ByteStreamServerIsRefused) {
    const std::string name = FakeDriver::unique_name("pipe-stream");
    FakeDriver driver(name, FakeDriver::Kind::stream);
    auto client = PipeClient::connect(name);
    ASSERT_FALSE(client.ok());
#ifndef _WIN32
    // Linux keeps abstract names apart by socket type, so this kernel refuses the
    // connection (ECONNREFUSED) where a path socket would give EPROTOTYPE.
    EXPECT_TRUE(client.error().code == ECONNREFUSED || client.error().code == EPROTOTYPE)
        << client.error().description;
#endif
}

// A malformed name is a caller's mistake, so it ends in a FatalError and not in a failed result as
// an absent driver does.
TEST(PipeClient, NameWithBackslashIsFatal) {
    const FatalError error = expect_fatal([] { (void)PipeClient::connect(R"(a\b)"); });
    EXPECT_EQ(error.message, "name must not contain backslash");
}

TEST(PipeClient, SendOnEmptyClientIsFatal) {
    PipeClient empty;
    const FatalError error = expect_fatal([&] { send_command(empty, RemoveAll{}); });
    EXPECT_NE(error.message.find("not connected"), std::string::npos);
}

TEST(PipeClient, MovingHandsOverTheHandleOnce) {
    const std::string name = FakeDriver::unique_name("pipe-move");
    FakeDriver driver(name);
    PipeClient moved = connect_to(driver, name);
    PipeClient owner;
    {
        // Covers both move construction and move assignment. The block ends before the send, so a
        // handle closed by temporary's destructor would make that send fail.
        PipeClient temporary = std::move(moved);
        owner = std::move(temporary);
        // temporary and moved are empty: destroying them must not close owner's handle
    }
    EXPECT_FALSE(moved.connected());
    moved.close();  // closing an empty client does nothing
    send_command(owner, Remove{{1}});
    EXPECT_EQ(driver.wait_for(1), std::vector<std::string>{R"({"Remove":[1]})"});
}

TEST(PipeClient, SendAfterDriverWentAwayIsFatal) {
    const std::string name = FakeDriver::unique_name("pipe-gone");
    FakeDriver driver(name);
    PipeClient client = connect_to(driver, name);
    send_command(client, RemoveAll{});
    // Waiting here shows that the first send got through, so the later error can only come from
    // the stopped driver.
    driver.wait_for(1);
    driver.stop();
    // No signal kills the process: the failure is reported as a fatal error.
    const FatalError error = expect_fatal([&] { send_command(client, RemoveAll{}); });
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(error.message.rfind(std::string(kResultHeldError) + ": ", 0), 0u) << error.message;
}

TEST(PipeClient, GuardIsTakenForOneSend) {
    const std::string name = FakeDriver::unique_name("pipe-guard");
    FakeDriver driver(name);
    BorrowGuard<PipeClient> guard(connect_to(driver, name));
    // The send borrows the client from the guard and gives it back; a second send works only if it
    // did.
    send_command(guard, Remove{{3}});
    EXPECT_FALSE(guard.taken());
    send_command(guard, Remove{{4}});
    EXPECT_EQ(driver.wait_for(2).size(), 2u);

    // held keeps the client out of the guard, so the next send finds nothing to borrow.
    const auto held = guard.take();
    const FatalError error = expect_fatal([&] { send_command(guard, RemoveAll{}); });
    EXPECT_EQ(error.message, "already borrowed");
}

// The write loop over a scripted write call.
struct ScriptedWrite {
    std::vector<platform::Result<std::uint32_t>> replies;
    std::vector<std::string> calls;

    PipeWrite call() {
        return [this](const char* data, std::uint32_t size) -> platform::Result<std::uint32_t> {
            calls.emplace_back(data, size);
            auto reply = replies.at(calls.size() - 1);
            return reply;
        };
    }
};

TEST(PipeWriteLoop, PartialWritesContinueAtFirstUnwrittenByte) {
    ScriptedWrite write{{3u, 1u, 7u}, {}};
    // Of 11 bytes the first write takes 3 and leaves 8, the second takes 1 and leaves 7, and the
    // third takes the rest.
    write_whole_message("abcdefghijk", write.call());
    EXPECT_EQ(write.calls, (std::vector<std::string>{"abcdefghijk", "defghijk", "efghijk"}));
}

TEST(PipeWriteLoop, FailuresAreFatalAndNotRetried) {
    struct Case {
        const char* what;
        platform::Result<std::uint32_t> reply;
        const char* message_start;
    };
    const Case cases[] = {
        {"zero bytes written", 0u, "a result held an error: the write stopped short of the whole buffer"},
        {"system error", platform::SystemError{5, "Access is denied."}, "a result held an error: Access is denied."},
        {"more than remained", 12u, "the pipe reported 12 bytes written of 11"},
    };
    for (const Case& c : cases) {
        // The spare reply of 1 lets a wrong retry go through at() and show up in the call count
        // below.
        ScriptedWrite write{{c.reply, 1u}, {}};
        const FatalError error = expect_fatal([&] { write_whole_message("abcdefghijk", write.call()); });
        EXPECT_EQ(error.message.rfind(c.message_start, 0), 0u) << c.what << ": " << error.message;
        EXPECT_EQ(write.calls.size(), 1u) << c.what;
    }
}

} // namespace
