// What a fake driver received since the last look. A fence message sent behind the others
// makes sure that nothing is still on its way, so that "nothing was sent" is checked exactly.
// The fence is no JSON text, so no command can be taken for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_driver/fake_driver.h"
#include "ipc/borrow_guard.h"
#include "ipc/pipe_client.h"
#include "platform/pipe.h"

class DriverInbox {
public:
    explicit DriverInbox(const FakeDriver& driver) : driver_(&driver) {}

    // The messages that arrived since the last call, sending the fence through `client`.
    std::vector<std::string> fresh(BorrowGuard<PipeClient>& client) {
        {
            const auto held = client.take();
            write_whole_message(fence, [&](const char* data, std::uint32_t size) {
                return platform::write_pipe(held->handle().value(), data, size);
            });
        }
        ++fences_sent_;
        std::vector<std::string> received;
        for (std::size_t want = 1;; want = received.size() + 1) {
            received = driver_->wait_for(want);
            if (received.size() < want) break;  // timed out: the expectations will tell
            if (std::count(received.begin(), received.end(), fence) == fences_sent_) break;
        }
        std::erase(received, fence);
        std::vector<std::string> fresh(received.begin() + static_cast<std::ptrdiff_t>(consumed_),
                                       received.end());
        consumed_ = received.size();
        return fresh;
    }

    static inline const std::string fence = "inbox fence";

private:
    const FakeDriver* driver_;
    long fences_sent_ = 0;
    std::size_t consumed_ = 0;
};
