// The edits a monitor's window records while it draws its lists, and applies once they are
// drawn, so that no list changes while it is walked. Each slot holds at most one edit; a
// later recording replaces an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ipc/borrow_guard.h"
#include "ipc/pipe_client.h"
#include "settings/model.h"

namespace monitor_window {

// The rate at `index` of the resolution stored under `key`.
struct RateToRemove {
    std::string key;
    std::size_t index = 0;
};

// A rate to append to the resolution stored under `key`; never 0.
struct RateToAdd {
    std::string key;
    std::uint32_t rate = 0;
};

struct DeferredEdits {
    std::optional<RateToRemove> rate_to_remove;
    std::optional<std::string> resolution_to_remove;  // its key
    std::optional<RateToAdd> rate_to_add;
};

// Applies the edits in this order: the rate removal (a resolution left without rates goes
// with it), the resolution removal, the rate addition (ignored when the resolution already
// has that rate; otherwise appended as pending, and the monitor's rate input emptied). An edit
// whose key is gone does nothing. A removal that leaves the monitor without resolutions
// switches it off and sends Remove with its id, whatever it was before.
void apply_deferred_edits(MonitorState& monitor, const DeferredEdits& edits,
                          BorrowGuard<PipeClient>& client);

} // namespace monitor_window
