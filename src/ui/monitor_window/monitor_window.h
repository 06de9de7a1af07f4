// A monitor's own window, in which the user renames it and edits its resolutions and refresh
// rates, and the monitor's "Add Resolution" window, shown together with it.
#pragma once

#include <optional>
#include <string>

#include "ipc/borrow_guard.h"
#include "ipc/pipe_client.h"
#include "settings/model.h"

namespace monitor_window {

// Shows the monitor's window, and its "Add Resolution" window while that is open. Call in
// every frame in which monitor.window_open is set. `client` is taken only to send Remove
// when the monitor loses its last resolution here.
void show(BorrowGuard<PipeClient>& client, MonitorState& monitor);

// The window's contents: the settings grid.
void settings_grid(MonitorState& monitor, BorrowGuard<PipeClient>& client);

// The grid's rows; applies the edits recorded while they were drawn.
void settings_rows(MonitorState& monitor, BorrowGuard<PipeClient>& client);

// One resolution's "-" and label; "-" records the key.
void resolution_row(std::optional<std::string>& resolution_to_remove, const std::string& key,
                    const MonitorMode& mode);

// "Clear" drops the pending entries; "+" opens the "Add Resolution" window.
void clear_and_add_buttons(MonitorState& monitor);

// "Save" confirms the pending entries.
void confirm_pending_button(MonitorState& monitor);

} // namespace monitor_window
