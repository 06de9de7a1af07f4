// The panels' widgets: ImGui's own, with the looks the panels ask for, each describing
// itself to the widget description channel so that the panels stay plain.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Labels that warn end in this sign and are drawn in the warning colour.
inline constexpr const char* warning_sign = " \u26A0\uFE0F";
inline constexpr ImU32 warning_colour = IM_COL32(196, 166, 38, 255);
// The fill of "-" buttons that delete something.
inline constexpr ImU32 delete_fill = IM_COL32(139, 0, 0, 255);
inline constexpr float delete_rounding = 8.0f;  // points

// ImGui::Begin for a window of the panel, titled `title` exactly as given and known to ImGui
// as "###" + `id` (by its title when `id` is empty), described as a window labelled with its
// title. It takes the size of its content, at least `min_width` pixels wide, up to the
// display's right and bottom edges; content that does not fit there scrolls, with the wheel
// and a scroll bar in each direction that overflows, 10 points from the content and 5 from
// the window's edge. End with ImGui::End().
bool begin_window(std::string_view title, std::string_view id, bool* open, ImGuiWindowFlags flags,
                  float min_width = 0.0f);

// Shows `text` while the last item is hovered, also while it is disabled.
void show_hover_text(const char* text);

// A line of text.
void label(std::string_view text, const char* hover_text = nullptr,
           std::optional<ImU32> colour = std::nullopt);

struct ButtonLook {
    std::optional<ImU32> fill;  // the style's button colours when absent
    float rounding = -1.0f;     // points; the style's frame rounding when negative
};

// True when clicked in this frame.
bool button(const char* label, const ButtonLook& look = {}, const char* hover_text = nullptr);

// The width a button with this label takes.
float button_width(const char* label);

struct TextField {
    const char* label = "";  // what the field is called: described, not drawn
    const char* hint = nullptr;
    float width = 0.0f;   // pixels; ImGui's item width when 0
    float height = 0.0f;  // pixels; from the text margin when 0
    const char* hover_text = nullptr;
    // Called after each edit with the edited text; returns the text to show instead.
    std::function<std::string(std::string_view)> normalise = {};
};

// A single-line field editing `text`. Given a height, it fills a box that tall with its text
// in the middle; otherwise its text margin is 4 x 2 points (the style's frame padding is the
// buttons' margin) and it sits in the middle of a line as tall as a button. True when the
// text changed in this frame.
bool text_field(const char* str_id, std::string& text, const TextField& field);

// A collapsing header, closed at first, whose open state is kept under `str_id` whatever its
// label. True while open.
bool header(const char* label, const char* str_id);

// A horizontal line across the space available, in the middle of `spacing` pixels.
void separator(float spacing);

struct AreaResponse {
    ImGuiID id = 0;
    ImRect rect;
    bool clicked = false;
    bool hovered = false;
};

// An invisible area that senses clicks over `rect` (screen coordinates) under `id`. It takes
// no room in the layout.
AreaResponse row_area(ImGuiID id, const ImRect& rect);

// Moves the cursor right so that an item `width` wide ends at the right edge of the space
// available (a right-to-left layout of one item).
void align_right(float width);

// Lines the next text up with frames whose vertical text margin is `frame_padding_y`.
void align_text_to_frame(float frame_padding_y);

struct Grid {
    float min_column_width = 0.0f;   // pixels
    ImVec2 spacing{-1.0f, -1.0f};    // pixels between columns and rows; ImGui's own when < 0
    bool striped = false;            // every second row, from the second, faintly shaded
};

// A table with `columns` columns sized to their contents, as wide as the space left or, when
// they need more, as wide as they need. Call end_grid() when it returns true. Within the
// grid, rows start with ImGui::TableNextRow() and cells with grid_cell().
bool begin_grid(const char* str_id, int columns, const Grid& grid);
void end_grid();

// Moves to the next cell of the grid, in the current row.
void grid_cell();

// An invisible area over the grid's current row, across every column and `margin` pixels
// beyond the grid's left and right edges, that senses clicks under `id`. Call it after the
// row's cells, so that their own widgets keep their clicks. While it is hovered it is filled
// with `highlight`, corners rounded by `rounding` pixels, beneath the cells' contents.
AreaResponse grid_row_area(ImGuiID id, float margin, ImU32 highlight, float rounding);

} // namespace ui
