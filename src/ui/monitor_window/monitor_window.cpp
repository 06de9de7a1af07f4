#include "ui/monitor_window/monitor_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/host.h"
#include "ui/monitor_window/add_resolution.h"
#include "ui/monitor_window/deferred_edits.h"
#include "ui/monitor_window/refresh_rates.h"
#include "ui/widgets.h"

namespace monitor_window {

namespace {

constexpr float window_width = 200.0f;              // points
constexpr float add_resolution_window_width = 60.0f;  // points

// Places a window (named by its "###" id) that has not been shown yet beside the window it
// is opened from, so that it covers neither that window nor another new one (ImGui would put
// every new window at the same spot).
void place_new_window(const char* name, const ImGuiWindow& opener) {
    // A window ImGui already knows keeps its place. The lookup hashes the name as Begin does, so
    // only the part from "###" on counts and a renamed monitor is still found.
    if (ImGui::FindWindowByName(name)) return;
    const float step = ImGui::GetFrameHeight();
    ImVec2 pos(opener.Pos.x + opener.Size.x + ImGui::GetStyle().ItemSpacing.x, opener.Pos.y);
    // Each move starts another full pass, since the new spot may be that of a window already
    // compared. With a frame height of 20, a window at (308, 50) pushes the new one to (328, 70).
    // Positions only move down and right, so the loop ends.
    for (bool taken = true; taken;) {
        taken = false;
        for (const ImGuiWindow* other : ImGui::GetCurrentContext()->Windows)
            if (other->WasActive && !(other->Flags & ImGuiWindowFlags_ChildWindow) &&
                std::abs(other->Pos.x - pos.x) < 1.0f && std::abs(other->Pos.y - pos.y) < 1.0f) {
                pos += ImVec2(step, step);
                taken = true;
            }
    }
    ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);  // a place kept in imgui.ini wins
}

// A window stops at the display's right edge (ui::begin_window), so one that opens close to
// it would be a narrow strip there. ImGui measures a new window in a first frame that it does
// not show; in the next, and likewise after a window has been opened again, the window moves
// left as far as its whole width needs, without passing the display's left edge.
void fit_opened_window(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (!window || !window->Appearing) return;  // Appearing: as of its last frame
    const float width = window->DC.IdealMaxPos.x + window->WindowPadding.x - window->Pos.x;
    const ImGuiViewport& display = *ImGui::GetMainViewport();
    const float right = display.WorkPos.x + display.WorkSize.x;
    if (window->Pos.x + width <= right) return;
    ImGui::SetNextWindowPos(ImVec2(std::max(display.WorkPos.x, right - width), window->Pos.y));
}

// Both windows are as wide as asked or, when their content needs more, as wide as that,
// and as tall as their content (ui::begin_window); the user does not resize them.
void begin_window(std::string_view title, const std::string& id, float width, bool& open,
                  const ImGuiWindow& opener) {
    const std::string name = "###" + id;
    place_new_window(name.c_str(), opener);
    fit_opened_window(name.c_str());
    ui::begin_window(title, id, &open, 0, ui::points(width));
}

} // namespace

void show(BorrowGuard<PipeClient>& client, MonitorState& monitor) {
    const std::string id = std::to_string(monitor.monitor.id);
    const std::string title = monitor.name.empty() ? "Monitor " + id : monitor.name;
    const ImGuiWindow& opener = *ImGui::GetCurrentWindowRead();

    begin_window(title, "mon" + id, window_width, monitor.window_open, opener);
    const ImGuiWindow& window = *ImGui::GetCurrentWindowRead();
    settings_grid(monitor, client);
    ImGui::End();

    // Read after the monitor's window, so that its "+" opens this one in the same frame.
    if (!monitor.add_resolution_open) return;
    begin_window("Add Resolution", "add_res" + id, add_resolution_window_width,
                 monitor.add_resolution_open, window);
    add_resolution_grid(monitor.monitor.id, monitor.monitor.modes, monitor.add_width,
                        monitor.add_height, monitor.add_refresh_rate);
    ImGui::End();
}

void settings_grid(MonitorState& monitor, BorrowGuard<PipeClient>& client) {
    const ui::Grid grid{.min_column_width = ui::points(100.0f),
                        .spacing = ui::points(20.0f, 20.0f),
                        .striped = true};
    if (!ui::begin_grid(("settings" + std::to_string(monitor.monitor.id)).c_str(), 2, grid)) return;
    settings_rows(monitor, client);
    ui::end_grid();
}

void settings_rows(MonitorState& monitor, BorrowGuard<PipeClient>& client) {
    const std::string hint = "Monitor " + std::to_string(monitor.monitor.id);

    ImGui::TableNextRow();
    ui::grid_cell();
    ImGui::AlignTextToFramePadding();
    ui::label("Name", "Monitor name");
    ui::grid_cell();
    ui::text_field("##name", monitor.name,
                   {.label = "Name", .hint = hint.c_str(), .width = ui::points(100.0f),
                    .hover_text = "Monitor name"});

    ImGui::TableNextRow();
    ui::grid_cell();
    ui::separator(ui::points(6.0f));

    DeferredEdits edits;

    if (!monitor.monitor.modes || monitor.monitor.modes->empty()) {
        ImGui::TableNextRow();
        ui::grid_cell();
        ui::label(std::string("No resolutions") + ui::warning_sign, "Add a resolution to setup",
                  ui::warning_colour);
    } else {
        int i = 0;
        for (const auto& [key, mode] : *monitor.monitor.modes) {
            // Every resolution draws the same "-" and "Refresh rates" labels; the row number keeps
            // their ids apart.
            ImGui::PushID(i++);
            ImGui::TableNextRow();
            ui::grid_cell();
            resolution_row(edits.resolution_to_remove, key, mode);
            ui::grid_cell();
            if (ui::header("Refresh rates", "rates_header"))
                refresh_rates_section(mode, edits.rate_to_remove, key, monitor.new_refresh_rate,
                                      edits.rate_to_add);
            ImGui::PopID();
        }
    }

    // Runs in the frame that recorded the edits, so a recorded rate index still matches the list
    // as drawn. No reference into the map is in use after the loop.
    apply_deferred_edits(monitor, edits, client);

    ImGui::TableNextRow();
    ui::grid_cell();
    clear_and_add_buttons(monitor);
    ui::grid_cell();
    confirm_pending_button(monitor);
}

void resolution_row(std::optional<std::string>& resolution_to_remove, const std::string& key,
                    const MonitorMode& mode) {
    // Records the map key and not the label's text: a key read from a settings file may differ
    // from the width and height shown.
    if (ui::button("-", {.fill = ui::delete_fill, .rounding = ui::delete_rounding}))
        resolution_to_remove = key;
    ImGui::SameLine();
    ui::label((mode.pending ? "*" : "") + std::to_string(mode.width) + "x" +
              std::to_string(mode.height));
}

// Both buttons act at once instead of recording an edit, which is possible because settings_rows
// calls this after its walk over the resolutions.
void clear_and_add_buttons(MonitorState& monitor) {
    if (ui::button("Clear")) monitor.discard_pending();
    ImGui::SameLine();
    if (ui::button("+")) monitor.add_resolution_open = true;
}

void confirm_pending_button(MonitorState& monitor) {
    ui::align_right(ui::button_width("Save"));
    // The button is tested first so that it is drawn even when there are no modes.
    if (!ui::button("Save") || !monitor.monitor.modes) return;
    // A resolution and each of its rates carry separate pending flags, so both levels are cleared.
    // Only these flags change: nothing is written to disk or sent to the driver here.
    for (auto& [key, mode] : *monitor.monitor.modes) {
        mode.pending = false;
        for (RefreshRate& rate : mode.refresh_rates) rate.pending = false;
    }
}

} // namespace monitor_window
