// The contents of a monitor's "Add Resolution" window: a width, a height and a refresh rate,
// and "+", which adds that resolution with that one rate as pending entries.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/model.h"

namespace monitor_window {

void add_resolution_grid(std::uint32_t id, std::optional<ModeMap>& modes, std::uint32_t& add_width,
                         std::uint32_t& add_height, std::uint32_t& add_refresh_rate);

void add_resolution_form(std::optional<ModeMap>& modes, std::uint32_t& add_width,
                         std::uint32_t& add_height, std::uint32_t& add_refresh_rate);

} // namespace monitor_window
