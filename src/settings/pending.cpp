/*
 * Reads and prunes a monitor's modes by their pending flags. One function erases unconfirmed
 * entries in place; the other two only read, counting a rate when both it and its resolution are
 * confirmed.
 */
#include "settings/pending.h"

#include <algorithm>
#include <iterator>

void MonitorState::discard_pending() {
    if (!monitor.modes) return;
    ModeMap& modes = *monitor.modes;
    for (auto it = modes.begin(); it != modes.end();) {
        std::erase_if(it->second.refresh_rates, [](const RefreshRate& r) { return r.pending; });
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->second.pending ? modes.erase(it) : std::next(it);
    }
}

DriverMonitor to_driver_monitor(Monitor monitor) {
    DriverMonitor driver{monitor.id, {}};
    if (!monitor.modes) return driver;
    for (const auto& [key, mode] : *monitor.modes) {
        // Drops confirmed rates too when their resolution is still pending.
        if (mode.pending) continue;
        for (const RefreshRate& rate : mode.refresh_rates)
            if (!rate.pending) driver.modes.push_back({mode.width, mode.height, rate.rate});
    }
    return driver;
}

bool requires_setup(const MonitorState& monitor) {
    if (!monitor.monitor.modes) return true;
    // An empty map also gives true here, the same answer as an absent one.
    return std::none_of(monitor.monitor.modes->begin(), monitor.monitor.modes->end(),
                        [](const auto& entry) {
                            const MonitorMode& mode = entry.second;
                            return !mode.pending &&
                                   std::any_of(mode.refresh_rates.begin(), mode.refresh_rates.end(),
                                               [](const RefreshRate& r) { return !r.pending; });
                        });
}
