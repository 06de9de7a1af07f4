// The body of a resolution's "Refresh rates" header: one row per rate with a "-" that
// removes it, and a number field with a "+" that adds one. Clicks only record edits; the
// monitor's window applies them after all of its resolutions are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/model.h"
#include "ui/monitor_window/deferred_edits.h"

namespace monitor_window {

// `new_refresh_rate` is the monitor's one input, shared by the sections of all its
// resolutions.
void refresh_rates_section(const MonitorMode& mode, std::optional<RateToRemove>& rate_to_remove,
                           const std::string& key, std::uint32_t& new_refresh_rate,
                           std::optional<RateToAdd>& rate_to_add);

void refresh_rate_rows(const std::vector<RefreshRate>& refresh_rates,
                       std::optional<RateToRemove>& rate_to_remove, const std::string& key);

void refresh_rate_row_layout(std::optional<RateToRemove>& rate_to_remove, const std::string& key,
                             std::size_t index);

void remove_refresh_rate_button(std::optional<RateToRemove>& rate_to_remove,
                                const std::string& key, std::size_t index);

void add_refresh_rate_row(std::uint32_t& new_refresh_rate, std::optional<RateToAdd>& rate_to_add,
                          const std::string& key);

} // namespace monitor_window
