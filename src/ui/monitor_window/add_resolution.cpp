#include "ui/monitor_window/add_resolution.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "ui/host.h"
#include "ui/monitor_window/number_field.h"
#include "ui/widgets.h"

namespace monitor_window {

namespace {

// The window's nominal width; its content may make it wider.
constexpr float nominal_width = 60.0f;  // points

bool has_resolution(const ModeMap& modes, std::uint32_t width, std::uint32_t height) {
    return std::any_of(modes.begin(), modes.end(), [&](const auto& entry) {
        return entry.second.width == width && entry.second.height == height;
    });
}

// Adds the resolution, pending, with its one pending rate. Refuses a width and height the
// monitor already has, and a key already taken by an entry of other dimensions (a key read
// from a settings file that does not match its resolution), which would otherwise be lost.
bool add_resolution(std::optional<ModeMap>& modes, std::uint32_t width, std::uint32_t height,
                    std::uint32_t rate) {
    if (modes && has_resolution(*modes, width, height)) return false;
    if (!modes) modes.emplace();
    const std::string key = std::to_string(width) + "x" + std::to_string(height);
    return modes->emplace(key, MonitorMode{width, height, {{rate, true}}, true}).second;
}

// One row: its label, and a number field in a box of 50 x 20 points.
bool field_row(const char* label, const char* str_id, std::uint32_t value, std::string& text,
               const char* hint = nullptr) {
    const float height = ui::points(20.0f);
    ImGui::TableNextRow();
    ui::grid_cell();
    ui::align_text_to_frame(std::max(0.0f, 0.5f * (height - ImGui::GetFontSize())));
    ui::label(label);
    ui::grid_cell();
    return number_text_field(str_id, value, text,
                             {.label = label, .hint = hint, .width = ui::points(50.0f), .height = height});
}

} // namespace

void add_resolution_grid(std::uint32_t id, std::optional<ModeMap>& modes, std::uint32_t& add_width,
                         std::uint32_t& add_height, std::uint32_t& add_refresh_rate) {
    // The gap between labels and fields is what a window of the nominal width has for its
    // content. (The width the window has now would widen it every frame, as it fits itself
    // to its content.)
    const float gap = std::max(0.0f, ui::points(nominal_width) - 2.0f * ImGui::GetStyle().WindowPadding.x);
    const ui::Grid grid{.min_column_width = ui::points(60.0f),
                        .spacing = ImVec2(gap, ui::points(20.0f)),
                        .striped = true};
    if (!ui::begin_grid(("add_resolution" + std::to_string(id)).c_str(), 2, grid)) return;
    add_resolution_form(modes, add_width, add_height, add_refresh_rate);
    ui::end_grid();
}

void add_resolution_form(std::optional<ModeMap>& modes, std::uint32_t& add_width,
                         std::uint32_t& add_height, std::uint32_t& add_refresh_rate) {
    std::string width_text, height_text, rate_text;
    const bool width_changed = field_row("Width", "##width", add_width, width_text);
    const bool height_changed = field_row("Height", "##height", add_height, height_text);
    const bool rate_changed =
        field_row("Refresh Rate", "##refresh_rate", add_refresh_rate, rate_text, "60");

    // Read after all three rows, before the button, so that edits of this frame count.
    if (width_changed) add_width = read_number_field(width_text).value_or(add_width);
    if (height_changed) add_height = read_number_field(height_text).value_or(add_height);
    if (rate_changed) add_refresh_rate = read_number_field(rate_text).value_or(add_refresh_rate);

    ImGui::TableNextRow();
    ui::grid_cell();
    if (!ui::button("+", {}, "Add resolution")) return;
    if (add_width == 0 || add_height == 0 || add_refresh_rate == 0) return;
    if (!add_resolution(modes, add_width, add_height, add_refresh_rate)) return;
    add_width = add_height = add_refresh_rate = 0;
}

} // namespace monitor_window
