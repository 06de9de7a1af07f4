#include "ui/monitor_window/refresh_rates.h"

#include <imgui.h>

#include "ui/host.h"
#include "ui/monitor_window/number_field.h"
#include "ui/widgets.h"

namespace monitor_window {

void refresh_rates_section(const MonitorMode& mode, std::optional<RateToRemove>& rate_to_remove,
                           const std::string& key, std::uint32_t& new_refresh_rate,
                           std::optional<RateToAdd>& rate_to_add) {
    // The same grid id under every header: each header's body has an id scope of its own.
    if (!mode.refresh_rates.empty() && ui::begin_grid("rates", 2, {})) {
        refresh_rate_rows(mode.refresh_rates, rate_to_remove, key);
        ui::end_grid();
    }
    add_refresh_rate_row(new_refresh_rate, rate_to_add, key);
}

void refresh_rate_rows(const std::vector<RefreshRate>& refresh_rates,
                       std::optional<RateToRemove>& rate_to_remove, const std::string& key) {
    for (std::size_t i = 0; i < refresh_rates.size(); ++i) {
        const RefreshRate& rate = refresh_rates[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        ui::grid_cell();
        ImGui::AlignTextToFramePadding();
        ui::label((rate.pending ? "*" : "") + std::to_string(rate.rate));
        ui::grid_cell();
        refresh_rate_row_layout(rate_to_remove, key, i);
        ImGui::PopID();
    }
}

void refresh_rate_row_layout(std::optional<RateToRemove>& rate_to_remove, const std::string& key,
                             std::size_t index) {
    // The "-" at the right end of a cell 35 points wide.
    const float cell = ui::points(35.0f);
    const float room = cell - ui::button_width("-");
    const float start = ImGui::GetCursorPosX();
    if (room > 0.0f) ImGui::SetCursorPosX(start + room);
    remove_refresh_rate_button(rate_to_remove, key, index);
}

void remove_refresh_rate_button(std::optional<RateToRemove>& rate_to_remove,
                                const std::string& key, std::size_t index) {
    if (ui::button("-", {.fill = ui::delete_fill, .rounding = ui::delete_rounding}))
        rate_to_remove = RateToRemove{key, index};
}

void add_refresh_rate_row(std::uint32_t& new_refresh_rate, std::optional<RateToAdd>& rate_to_add,
                          const std::string& key) {
    // "+" at the right end of the row, the field at its left end. The button comes first, so
    // a click takes the value as it stood before this frame's typing.
    const float line_start = ImGui::GetCursorPosX();
    ui::align_right(ui::button_width("+"));
    if (ui::button("+") && new_refresh_rate != 0) rate_to_add = RateToAdd{key, new_refresh_rate};
    ImGui::SameLine();
    ImGui::SetCursorPosX(line_start);
    u32_field(new_refresh_rate);
}

} // namespace monitor_window
