/*
 * Carries out on a monitor's mode map the edits its window recorded while drawing.
 * apply_deferred_edits runs one helper for each filled slot, and each helper looks its key up
 * afresh and returns quietly when the entry is not there. Both removals end in
 * lost_last_resolution once the map is empty, the one place here that sends a driver command.
 */
#include "ui/monitor_window/deferred_edits.h"

#include <algorithm>
#include <vector>

namespace monitor_window {

namespace {

void lost_last_resolution(MonitorState& monitor, BorrowGuard<PipeClient>& client) {
    monitor.enabled = false;
    send_command(client, driver_command::Remove{{monitor.monitor.id}});
}

void remove_rate(MonitorState& monitor, const RateToRemove& edit, BorrowGuard<PipeClient>& client) {
    if (!monitor.monitor.modes) return;
    ModeMap& modes = *monitor.monitor.modes;
    const auto found = modes.find(edit.key);
    if (found == modes.end()) return;
    std::vector<RefreshRate>& rates = found->second.refresh_rates;
    if (edit.index >= rates.size()) return;
    rates.erase(rates.begin() + static_cast<std::ptrdiff_t>(edit.index));
    // Removing index 0 from {60, 75} leaves {75} and stops here; from {60} it leaves nothing, so
    // the resolution is erased too.
    if (!rates.empty()) return;
    modes.erase(found);
    if (modes.empty()) lost_last_resolution(monitor, client);
}

void remove_resolution(MonitorState& monitor, const std::string& key,
                       BorrowGuard<PipeClient>& client) {
    if (!monitor.monitor.modes) return;
    ModeMap& modes = *monitor.monitor.modes;
    if (modes.erase(key) == 0) return;
    if (modes.empty()) lost_last_resolution(monitor, client);
}

void add_rate(MonitorState& monitor, const RateToAdd& edit) {
    if (!monitor.monitor.modes) return;
    const auto found = monitor.monitor.modes->find(edit.key);
    if (found == monitor.monitor.modes->end()) return;
    std::vector<RefreshRate>& rates = found->second.refresh_rates;
    if (std::any_of(rates.begin(), rates.end(), [&](const RefreshRate& r) { return r.rate == edit.rate; }))
        return;
    rates.push_back({edit.rate, true});
    // Reached only after an append, so a duplicate rate or a missing key leaves the typed number
    // in the input.
    monitor.new_refresh_rate = 0;
}

} // namespace

void apply_deferred_edits(MonitorState& monitor, const DeferredEdits& edits,
                          BorrowGuard<PipeClient>& client) {
    if (edits.rate_to_remove) remove_rate(monitor, *edits.rate_to_remove, client);
    if (edits.resolution_to_remove) remove_resolution(monitor, *edits.resolution_to_remove, client);
    if (edits.rate_to_add) add_rate(monitor, *edits.rate_to_add);
}

} // namespace monitor_window
