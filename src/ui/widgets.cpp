#include "ui/widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "ui/host.h"
#include "ui/widget_description.h"

namespace ui {

namespace {

ImU32 brighter(ImU32 colour, float amount) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    c.x += (1.0f - c.x) * amount;
    c.y += (1.0f - c.y) * amount;
    c.z += (1.0f - c.z) * amount;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// Black or white, whichever reads better on `fill`, so a label stays legible in either theme.
ImU32 text_colour_on(ImU32 fill) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(fill);
    const float luminance = 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
    return luminance < 0.5f ? IM_COL32_WHITE : IM_COL32_BLACK;
}

ImGuiID grid_min_width_key(ImGuiID table_id) { return ImHashStr("grid.min_column_width", 0, table_id); }

// ImGui reads "##" in a window's name as the start of a part that it does not show, and knows
// no escape for it. An emoji presentation selector after every "#" of the title keeps any two
// of them apart: the panel's font draws the selector as nothing (ui::add_fonts), and "#" with
// it is still the number sign.
std::string window_name(std::string_view title, std::string_view id) {
    std::string name;
    for (const char c : title) {
        name += c;
        if (c == '#') name += "\uFE0F";
    }
    if (!id.empty()) name.append("###").append(id);
    return name;
}

// Stops a window at the display's right and bottom edges. ImGui floors the size it gets back:
// rounding up first keeps content of a fractional height (a title bar at 125 %) from losing a
// fraction of a pixel to a scroll bar.
void fit_within_display(ImGuiSizeCallbackData* data) {
    const ImGuiViewport& display = *ImGui::GetMainViewport();
    const ImVec2 room = display.WorkPos + display.WorkSize - data->Pos;
    data->DesiredSize = ImMin(
        ImVec2(std::ceil(data->DesiredSize.x), std::ceil(data->DesiredSize.y)), room);
}

// ImGui puts a window's scroll bars flush with its edges, its window padding away from the
// content, and has no setting for either margin. So its own bars are made wider by what the
// margins need and drawn invisible, still taking the pointer, and the bars that show are
// drawn in them, set off from the content and from the edge.
constexpr float bar_content_margin = 10.0f;  // points
constexpr float bar_edge_margin = 5.0f;      // points
constexpr ImGuiCol bar_colours[] = {ImGuiCol_ScrollbarBg, ImGuiCol_ScrollbarGrab,
                                    ImGuiCol_ScrollbarGrabHovered, ImGuiCol_ScrollbarGrabActive};

float scroll_strip_size(const ImGuiStyle& style) {
    const float padding = std::min(style.WindowPadding.x, style.WindowPadding.y);
    return style.ScrollbarSize + points(bar_edge_margin) +
           std::max(0.0f, points(bar_content_margin) - padding);
}

// The bar of `axis` as ImGui would draw it, `thickness` across and the edge margin away from
// the window's edge; its grab stands where ImGui's invisible one takes the pointer.
void draw_scroll_bar(ImGuiWindow& window, ImGuiAxis axis, float thickness) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiStyle& style = g.Style;
    const int across = axis ^ 1;
    const ImRect strip = ImGui::GetWindowScrollbarRect(&window, axis);
    ImRect bar = strip;
    bar.Max[across] = strip.Max[across] - points(bar_edge_margin);
    bar.Min[across] = bar.Max[across] - thickness;

    // ImGui's grab: inset by up to 3 pixels, as long as the part of the content in view, and
    // placed by the scroll position.
    const auto inset = [](float size) {
        return ImClamp(IM_FLOOR((size - 2.0f) * 0.5f), 0.0f, 3.0f);
    };
    ImRect track = bar;
    track.Min[axis] += inset(strip.GetSize()[axis]);
    track.Max[axis] -= inset(strip.GetSize()[axis]);
    track.Min[across] += inset(thickness);
    track.Max[across] -= inset(thickness);
    const float length = track.GetSize()[axis];
    const float in_view = IM_FLOOR(window.InnerRect.GetSize()[axis]);
    const float content = IM_FLOOR(window.ContentSize[axis] + window.WindowPadding[axis] * 2.0f);
    const float grab = ImClamp(length * in_view / std::max({content, in_view, 1.0f}),
                               style.GrabMinSize, length);
    const float scrolled = ImSaturate(window.Scroll[axis] / std::max(1.0f, content - in_view));
    ImRect grab_rect = track;
    grab_rect.Min[axis] = track.Min[axis] + scrolled * (length - grab);
    grab_rect.Max[axis] = grab_rect.Min[axis] + grab;

    const ImGuiID id = ImGui::GetWindowScrollbarID(&window, axis);
    const ImGuiCol grab_colour = g.ActiveId == id    ? ImGuiCol_ScrollbarGrabActive
                                 : g.HoveredId == id ? ImGuiCol_ScrollbarGrabHovered
                                                     : ImGuiCol_ScrollbarGrab;
    ImRect clip = strip;
    clip.ClipWith(window.OuterRectClipped);
    ImDrawList& draw = *window.DrawList;
    draw.PushClipRect(clip.Min, clip.Max);
    draw.AddRectFilled(bar.Min, bar.Max, ImGui::GetColorU32(ImGuiCol_ScrollbarBg),
                       style.ScrollbarRounding);
    draw.AddRectFilled(grab_rect.Min, grab_rect.Max, ImGui::GetColorU32(grab_colour),
                       style.ScrollbarRounding);
    draw.PopClipRect();
}

} // namespace

bool begin_window(std::string_view title, std::string_view id, bool* open, ImGuiWindowFlags flags,
                  float min_width) {
    const std::string name = window_name(title, id);
    ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, 0.0f), ImVec2(FLT_MAX, FLT_MAX),
                                        fit_within_display);
    const float bar_thickness = ImGui::GetStyle().ScrollbarSize;
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, scroll_strip_size(ImGui::GetStyle()));
    for (const ImGuiCol colour : bar_colours) ImGui::PushStyleColor(colour, IM_COL32(0, 0, 0, 0));
    // Without ImGuiWindowFlags_NoScrollbar: while the content fits, ImGui shows no bar and the
    // wheel has nothing to scroll.
    const bool shown = ImGui::Begin(
        name.c_str(), open,
        flags | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PopStyleColor(IM_ARRAYSIZE(bar_colours));
    ImGui::PopStyleVar();

    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (!window.Collapsed) {
        if (window.ScrollbarX) draw_scroll_bar(window, ImGuiAxis_X, bar_thickness);
        if (window.ScrollbarY) draw_scroll_bar(window, ImGuiAxis_Y, bar_thickness);
    }
    if (describing()) {
        WidgetDescription d;
        d.id = window.ID;
        d.kind = WidgetKind::window;
        d.label = title;
        d.window = name;
        d.rect = window.Rect();
        d.selected = !window.Collapsed;
        describe(d);
    }
    return shown;
}

void show_hover_text(const char* text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(points(300.0f));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void label(std::string_view text, const char* hover_text, std::optional<ImU32> colour) {
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (colour) ImGui::PopStyleColor();
    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::label, std::string(text));
        d.id = ImGui::GetID(text.data(), text.data() + text.size());
        if (hover_text) d.hover_text = hover_text;
        describe(d);
    }
    if (hover_text) show_hover_text(hover_text);
}

bool button(const char* label, const ButtonLook& look, const char* hover_text) {
    int colours = 0;
    if (look.fill) {
        // A fill of its own, a little lighter under the pointer and while pressed, as ImGui's
        // own buttons are, and a label that reads on it whatever the theme.
        ImGui::PushStyleColor(ImGuiCol_Button, *look.fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, brighter(*look.fill, 0.15f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, brighter(*look.fill, 0.3f));
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour_on(*look.fill));
        colours = 4;
    }
    if (look.rounding >= 0.0f) ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, points(look.rounding));
    const bool clicked = ImGui::Button(label);
    if (look.rounding >= 0.0f) ImGui::PopStyleVar();
    ImGui::PopStyleColor(colours);

    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::button, label);
        if (hover_text) d.hover_text = hover_text;
        describe(d);
    }
    if (hover_text) show_hover_text(hover_text);
    return clicked;
}

float button_width(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

namespace {

struct FieldEdit {
    std::string* text;
    const TextField* field;
};

int field_callback(ImGuiInputTextCallbackData* data) {
    FieldEdit& edit = *static_cast<FieldEdit*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        // ImGui writes the text into the string's own storage.
        edit.text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = edit.text->data();
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && edit.field->normalise) {
        const std::string_view typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
        const std::string shown = edit.field->normalise(typed);
        if (shown != typed) {
            // Keep the cursor where it was relative to the end of the text.
            const int from_end = data->BufTextLen - data->CursorPos;
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, shown.data(), shown.data() + shown.size());
            data->CursorPos = std::clamp(data->BufTextLen - from_end, 0, data->BufTextLen);
            data->SelectionStart = data->SelectionEnd = data->CursorPos;
        }
    }
    return 0;
}

} // namespace

bool text_field(const char* str_id, std::string& text, const TextField& field) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    const float padding_y =
        field.height > 0.0f ? std::max(0.0f, 0.5f * (field.height - font)) : points(2.0f);
    // ImGui puts an item at the top of its line: a field less tall than a button goes down to
    // the middle of a line as tall as one (or as the line beside it), and the line is then
    // laid out again from its top, as for an item of its height.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const ImVec2 line_start = window.DC.CursorPos;
    const ImVec2 line_size = window.DC.CurrLineSize;
    const float line_text_offset = window.DC.CurrLineTextBaseOffset;
    const float line = field.height > 0.0f ? 0.0f : std::max(line_size.y, ImGui::GetFrameHeight());
    const float lowered = IM_FLOOR(std::max(0.0f, 0.5f * (line - font) - padding_y));
    window.DC.CursorPos.y += lowered;

    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(points(4.0f), padding_y));
    if (field.width > 0.0f) ImGui::SetNextItemWidth(field.width);
    FieldEdit edit{&text, &field};
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (field.normalise) flags |= ImGuiInputTextFlags_CallbackEdit;
    const bool changed = ImGui::InputTextWithHint(str_id, field.hint, text.data(), text.capacity() + 1,
                                                  flags, field_callback, &edit);
    ImGui::PopStyleVar();

    if (lowered > 0.0f) {
        const float width = window.DC.CursorPosPrevLine.x - line_start.x;
        window.DC.CursorPos = line_start;
        window.DC.CurrLineSize = line_size;
        window.DC.CurrLineTextBaseOffset = line_text_offset;
        ImGui::ItemSize(ImVec2(width, line), style.FramePadding.y);
    }

    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::text_field, field.label);
        d.text = text;
        if (field.hint) d.hint = field.hint;
        if (field.hover_text) d.hover_text = field.hover_text;
        describe(d);
    }
    if (field.hover_text) show_hover_text(field.hover_text);
    return changed;
}

bool header(const char* label, const char* str_id) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (window.SkipItems) return false;
    const float start_x = window.DC.CursorPos.x;
    // A framed header reaches half the window padding past the right edge of its area, which
    // in a grid's cell runs over the row's end: pull the edge in by as much.
    const float overhang = IM_FLOOR(window.WindowPadding.x * 0.5f);
    window.WorkRect.Max.x -= overhang;
    const bool open =
        ImGui::TreeNodeBehavior(window.GetID(str_id), ImGuiTreeNodeFlags_CollapsingHeader, label);
    window.WorkRect.Max.x += overhang;
    // ImGui counts a framed header's width short of where its label ends, so a column fitted
    // to its content would cut the label off: claim the label's end and a margin after it.
    const ImGuiStyle& style = ImGui::GetStyle();
    window.DC.CursorMaxPos.x =
        std::max(window.DC.CursorMaxPos.x, start_x + ImGui::GetFontSize() + 4.0f * style.FramePadding.x +
                                               ImGui::CalcTextSize(label, nullptr, true).x);
    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::header, label);
        d.selected = open;
        describe(d);
    }
    return open;
}

void separator(float spacing) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (window.SkipItems) return;
    const ImVec2 start = window.DC.CursorPos;
    const float width = ImGui::GetContentRegionAvail().x;
    const ImRect bb(start, start + ImVec2(width, spacing));
    ImGui::ItemSize(ImVec2(0.0f, spacing));
    if (!ImGui::ItemAdd(bb, 0)) return;
    const float y = IM_FLOOR(start.y + 0.5f * spacing);
    window.DrawList->AddLine(ImVec2(start.x, y), ImVec2(start.x + width, y),
                             ImGui::GetColorU32(ImGuiCol_Separator));
}

AreaResponse row_area(ImGuiID id, const ImRect& rect) {
    AreaResponse r{id, rect};
    if (ImGui::GetCurrentWindowRead()->SkipItems) return r;
    if (ImGui::ItemAdd(rect, id)) {
        bool held = false;
        r.clicked = ImGui::ButtonBehavior(rect, id, &r.hovered, &held);
    }
    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::row_area, "");
        d.id = id;
        d.rect = rect;
        describe(d);
    }
    return r;
}

void align_right(float width) {
    const float room = ImGui::GetContentRegionAvail().x - width;
    if (room > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + room);
}

void align_text_to_frame(float frame_padding_y) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    window.DC.CurrLineSize.y = std::max(window.DC.CurrLineSize.y, ImGui::GetFontSize() + 2.0f * frame_padding_y);
    window.DC.CurrLineTextBaseOffset = std::max(window.DC.CurrLineTextBaseOffset, frame_padding_y);
}

bool begin_grid(const char* str_id, int columns, const Grid& grid) {
    ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit;
    if (grid.striped) flags |= ImGuiTableFlags_RowBg;
    // A table reads its cell padding when it begins: half the spacing on each side of a cell.
    const bool spaced = grid.spacing.x >= 0.0f && grid.spacing.y >= 0.0f;
    if (spaced) ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0.5f * grid.spacing.x, 0.5f * grid.spacing.y));
    // ImGui makes a table as wide as the space left in its window and cuts its cells off
    // there, out of reach of the window's scrolling. One that its columns make wider keeps
    // their width.
    const ImGuiTable* last_frame = ImGui::TableFindByID(ImGui::GetID(str_id));
    const float room = ImGui::GetContentRegionAvail().x;
    const float needed = last_frame ? last_frame->ColumnsAutoFitWidth : 0.0f;
    const float width = needed > room ? needed : 0.0f;
    const bool shown = ImGui::BeginTable(str_id, columns, flags, ImVec2(width, 0.0f));
    if (spaced) ImGui::PopStyleVar();
    if (shown) ImGui::GetStateStorage()->SetFloat(grid_min_width_key(ImGui::GetCurrentTable()->ID),
                                                  grid.min_column_width);
    return shown;
}

void end_grid() { ImGui::EndTable(); }

void grid_cell() {
    ImGui::TableNextColumn();
    ImGuiTable& table = *ImGui::GetCurrentTable();
    const float min_width = ImGui::GetStateStorage()->GetFloat(grid_min_width_key(table.ID), 0.0f);
    // The column is as wide as the widest content it held: let this cell claim the minimum.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    window.DC.CursorMaxPos.x = std::max(window.DC.CursorMaxPos.x, window.DC.CursorPos.x + min_width);
}

AreaResponse grid_row_area(ImGuiID id, float margin, ImU32 highlight, float rounding) {
    const ImGuiTable& table = *ImGui::GetCurrentTable();
    const ImGuiWindow& window = *ImGui::GetCurrentWindowRead();
    // The last cell is still open: the row reaches as far as it has drawn, as when it closes.
    const float bottom = std::max(table.RowPosY2, window.DC.CursorMaxPos.y + table.CellPaddingY);
    const ImRect rect(table.WorkRect.Min.x - margin, table.RowPosY1, table.WorkRect.Max.x + margin,
                      bottom);
    // The grid's background layer: clipped to the whole grid rather than to this cell, and
    // drawn after the row stripes and before every cell.
    ImGui::TablePushBackgroundChannel();
    const AreaResponse r = row_area(id, rect);
    if (r.hovered)
        ImGui::GetWindowDrawList()->AddRectFilled(rect.Min, rect.Max, highlight, rounding);
    ImGui::TablePopBackgroundChannel();
    return r;
}

} // namespace ui
