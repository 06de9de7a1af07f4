#include "ui/main_window/main_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "save/save_settings.h"
#include "settings/pending.h"
#include "ui/host.h"
#include "ui/monitor_window/monitor_window.h"
#include "ui/widgets.h"

namespace main_window {

namespace {

constexpr std::size_t max_monitors_added = 10;  // "+" adds monitors only below this many
constexpr float separator_spacing = 6.0f;       // points
constexpr ImU32 row_highlight = IM_COL32(50, 50, 50, 255);
constexpr float row_highlight_rounding = 2.0f;  // points
constexpr float row_area_margin = 2.0f;         // points beyond the grid's left and right edges

// Whether the monitor has resolutions at all; pending ones count.
bool has_resolutions(const Monitor& monitor) { return monitor.modes && !monitor.modes->empty(); }

std::string monitor_label(const MonitorState& monitor) {
    return monitor.name.empty() ? "Monitor " + std::to_string(monitor.monitor.id) : monitor.name;
}

// Acts on the master switch's value once its animation has come to rest, however many clicks
// led there. The command, when there is one, reaches the driver before the save begins.
void master_action(App& app) {
    if (app.enabled) {
        std::vector<DriverMonitor> monitors;
        std::span<const MonitorState> rest(app.monitors);
        while (std::optional<DriverMonitor> next = enabled_driver_monitors(rest))
            monitors.push_back(std::move(*next));
        if (!monitors.empty()) send_command(app.client, driver_command::Add{std::move(monitors)});
    } else if (std::ranges::any_of(app.monitors, &MonitorState::enabled)) {
        send_command(app.client, driver_command::RemoveAll{});
    }
    save_settings(app);
}

// The first position k, counting from 1, whose monitor does not have the id k, or one past
// the end; the new monitor goes there. Ids read from config.json are not checked otherwise,
// so a list out of order can be given an id that is already in use.
void add_monitor(std::vector<MonitorState>& monitors) {
    std::uint32_t id = 1;
    while (id <= monitors.size() && monitors[id - 1].monitor.id == id) ++id;
    MonitorState added;
    added.monitor.id = id;
    monitors.insert(monitors.begin() + (id - 1), std::move(added));
}

void master_row(App& app) {
    ImGui::TableNextRow();
    ui::grid_cell();
    ImGui::AlignTextToFramePadding();
    ui::label("Enabled", "Enable/disable all monitors");
    ui::grid_cell();
    ui::align_right(ui::toggle_width());
    const ui::ToggleResponse response = master_switch(app.enabled);
    if (ui::clicked_after_animation(ui::trigger_id(response.id), response.clicked))
        master_action(app);
}

void monitor_row(App& app, std::size_t position, std::optional<std::size_t>& to_delete) {
    MonitorState& monitor = app.monitors[position];
    ImGui::PushID(static_cast<int>(position + 1));
    ImGui::TableNextRow();
    ui::grid_cell();
    // The window comes before the label, so that what it changes in this frame shows in the
    // row at once.
    const bool window_shown = monitor.window_open;
    if (window_shown) monitor_window::show(app.client, monitor);
    const bool setup = requires_setup(monitor);
    ImGui::AlignTextToFramePadding();
    if (setup) {
        ui::label(monitor_label(monitor) + ui::warning_sign, "This monitor requires setup",
                  ui::warning_colour);
    } else {
        ui::label(monitor_label(monitor));
    }
    ui::grid_cell();
    monitor_row_controls(to_delete, position, monitor, app.enabled, app.client, setup);

    // The whole row opens the monitor's window; placed after the cells, it leaves the clicks
    // on "-" and on the switch to them.
    const ui::AreaResponse area =
        ui::grid_row_area(ImGui::GetID("row"), ui::points(row_area_margin), row_highlight,
                          ui::points(row_highlight_rounding));
    if (area.clicked && !window_shown) {
        monitor.window_open = true;
        monitor_window::show(app.client, monitor);
    }
    ImGui::PopID();
}

} // namespace

void show(App& app) {
    const ui::Grid grid{.min_column_width = ui::points(40.0f),
                        .spacing = ui::points(80.0f, 20.0f),
                        .striped = true};
    if (!ui::begin_grid("monitors", 2, grid)) return;
    monitor_grid(app);
    ui::end_grid();
}

void monitor_grid(App& app) {
    master_row(app);

    ImGui::TableNextRow();
    ui::grid_cell();
    ui::separator(ui::points(separator_spacing));

    std::optional<std::size_t> to_delete;
    for (std::size_t i = 0; i < app.monitors.size(); ++i) monitor_row(app, i, to_delete);

    if (app.monitors.empty()) {
        ImGui::TableNextRow();
        ui::grid_cell();
        ui::label(std::string("No monitors") + ui::warning_sign,
                  "Click the + button to add a monitor", ui::warning_colour);
    }

    // Its Remove, when one was due, went out with the click.
    if (to_delete)
        app.monitors.erase(app.monitors.begin() + static_cast<std::ptrdiff_t>(*to_delete));

    ImGui::TableNextRow();
    ui::grid_cell();
    if (app.monitors.size() < max_monitors_added) {
        if (ui::button("+")) add_monitor(app.monitors);
    } else {
        ui::separator(ui::points(separator_spacing));
    }
    ui::grid_cell();
    if (ui::button("Save")) save_settings(app);
}

ui::ToggleResponse master_switch(bool& enabled) {
    return ui::toggle("##master", enabled, "Enable/disable all monitors");
}

void monitor_row_controls(std::optional<std::size_t>& to_delete, std::size_t position,
                          MonitorState& monitor, bool master_enabled,
                          BorrowGuard<PipeClient>& client, bool requires_setup) {
    if (ui::button("-", {.fill = ui::delete_fill, .rounding = ui::delete_rounding})) {
        to_delete = position;
        if (monitor.enabled && has_resolutions(monitor.monitor))
            send_command(client, driver_command::Remove{{monitor.monitor.id}});
    }
    ImGui::SameLine();

    ImGui::BeginDisabled(requires_setup);
    const ui::ToggleResponse response =
        ui::toggle("##enabled", monitor.enabled, "Enable/disable monitor");
    ImGui::EndDisabled();
    if (!ui::clicked_after_animation(ui::trigger_id(response.id), response.clicked)) return;
    if (!has_resolutions(monitor.monitor)) return;
    if (!monitor.enabled) {
        send_command(client, driver_command::Remove{{monitor.monitor.id}});
    } else if (master_enabled) {
        send_command(client, driver_command::Add{{to_driver_monitor(monitor.monitor)}});
    }
}

std::optional<DriverMonitor> enabled_driver_monitors(std::span<const MonitorState>& rest) {
    while (!rest.empty()) {
        const MonitorState& next = rest.front();
        rest = rest.subspan(1);
        if (next.enabled) return to_driver_monitor(next.monitor);
    }
    return std::nullopt;
}

} // namespace main_window
