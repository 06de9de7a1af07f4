// The content of the "Monitor Settings" window: the master switch, one row per monitor with
// its delete button and switch, "+" and "Save". Each monitor's own window is shown from
// within its row.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ipc/borrow_guard.h"
#include "ipc/driver_messages.h"
#include "ipc/pipe_client.h"
#include "settings/model.h"
#include "ui/toggle.h"

namespace main_window {

// Draws the content inside the current window, once per frame, and carries out the actions.
void show(App& app);

// The grid's rows, in order: "Enabled", a separator, one row per monitor (or "No monitors"),
// then "+" and "Save". A monitor deleted with its "-" leaves the list after the rows.
void monitor_grid(App& app);

// The switch on `enabled`, with its hover text.
ui::ToggleResponse master_switch(bool& enabled);

// The second cell of the monitor's row: "-" records `position` in `to_delete` and tells the
// driver at once when the monitor is on with resolutions; the monitor's switch, disabled
// while the monitor requires setup, tells it once the switch's animation has come to rest.
void monitor_row_controls(std::optional<std::size_t>& to_delete, std::size_t position,
                          MonitorState& monitor, bool master_enabled,
                          BorrowGuard<PipeClient>& client, bool requires_setup);

// The master switch's Add list, one monitor per call: takes monitors from the front of
// `rest`, skipping those switched off, and returns the first switched-on one in the driver's
// form; nothing once `rest` is used up.
std::optional<DriverMonitor> enabled_driver_monitors(std::span<const MonitorState>& rest);

} // namespace main_window
