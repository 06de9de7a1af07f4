#include "ui/toggle.h"

#include <algorithm>

#include "ui/animate.h"
#include "ui/host.h"
#include "ui/widget_description.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// The height of ImGui's interactive items as its style has them by default (a frame around
// 13-point text); the program's button margin leaves the switch as it is.
constexpr float toggle_height = 18.0f;  // points

struct Visuals {
    ImU32 bg_fill;
    ImU32 bg_stroke;
    ImU32 fg_stroke;
    float fg_width;
    float expansion;
};

// ImGui's frame colours for the state and the check-mark colour as the fill while on, ImGui's
// border colour around the track, and a slight growth while hovered or held as the switch's
// only other feedback.
Visuals visuals(const ToggleResponse& r, bool on) {
    const bool active = r.held || r.focused;
    Visuals v;
    v.bg_fill = ImGui::GetColorU32(on       ? ImGuiCol_CheckMark
                                   : active ? ImGuiCol_FrameBgActive
                                   : r.hovered ? ImGuiCol_FrameBgHovered
                                               : ImGuiCol_FrameBg);
    v.bg_stroke = ImGui::GetColorU32(ImGuiCol_Border);
    v.fg_stroke = on ? selection_stroke() : ImGui::GetColorU32(ImGuiCol_Text);
    v.fg_width = points(active ? 2.0f : r.hovered ? 1.5f : 1.0f);
    v.expansion = active || r.hovered ? points(1.0f) : 0.0f;
    return v;
}

void paint(const ToggleResponse& r, bool on) {
    const float t = animate_bool(r.id, on);
    const Visuals v = visuals(r, on);
    ImRect rect = r.rect;
    rect.Expand(v.expansion);
    const float radius = 0.5f * rect.GetHeight();

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(rect.Min, rect.Max, v.bg_fill, radius);
    draw.AddRect(rect.Min, rect.Max, v.bg_stroke, radius, 0, points(1.0f));

    const ImVec2 knob((rect.Min.x + radius) * (1.0f - t) + (rect.Max.x - radius) * t,
                      rect.GetCenter().y);
    draw.AddCircleFilled(knob, 0.75f * radius, v.bg_fill);
    draw.AddCircle(knob, 0.75f * radius, v.fg_stroke, 0, v.fg_width);
}

} // namespace

ImU32 selection_stroke() {
    const ImVec4* colours = ImGui::GetStyle().Colors;
    ImVec4 colour = ImLerp(colours[ImGuiCol_Text], colours[ImGuiCol_CheckMark], 0.25f);
    colour.w = colours[ImGuiCol_Text].w;
    return ImGui::GetColorU32(colour);
}

ToggleResponse toggle(const char* str_id, bool& value, const char* hover_text) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (window.SkipItems) return {};
    const ImGuiContext& g = *ImGui::GetCurrentContext();

    // ImGui puts an item at the top of its line: the switch takes a line as tall as a button
    // (or as the line beside it) and sits in its middle.
    const ImVec2 size(toggle_width(), points(toggle_height));
    const float line = std::max({window.DC.CurrLineSize.y, ImGui::GetFrameHeight(), size.y});
    const ImVec2 at = window.DC.CursorPos + ImVec2(0.0f, IM_FLOOR(0.5f * (line - size.y)));
    ToggleResponse r;
    r.id = window.GetID(str_id);
    r.rect = ImRect(at, at + size);
    ImGui::ItemSize(ImVec2(size.x, line), g.Style.FramePadding.y);
    const bool visible = ImGui::ItemAdd(r.rect, r.id);
    if (visible) {
        r.clicked = ImGui::ButtonBehavior(r.rect, r.id, &r.hovered, &r.held);
        r.focused = g.NavId == r.id && !g.NavDisableHighlight;
    }
    if (r.clicked) {
        value = !value;
        ImGui::MarkItemEdited(r.id);
    }
    if (describing()) {
        WidgetDescription d = describe_last_item(WidgetKind::toggle, "");
        d.id = r.id;
        d.rect = r.rect;
        d.selected = value;
        if (hover_text) d.hover_text = hover_text;
        describe(d);
    }
    if (hover_text) show_hover_text(hover_text);

    if (visible && g.Style.Alpha > 0.0f) paint(r, value);
    return r;
}

float toggle_width() { return points(2.0f * toggle_height); }

// Seeding the hash with the widget's id gives the delay an animation of its own, apart from the
// knob's, which runs under the widget's id.
ImGuiID trigger_id(ImGuiID widget_id) { return ImHashStr("changed after animation", 0, widget_id); }

bool clicked_after_animation(ImGuiID trigger_id, bool clicked) {
    const float a = animate_bool(trigger_id, clicked);
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    // The click's frame only sets the flag. Later frames pass false, and the first to find the
    // animation at rest clears the flag and returns true, so several quick clicks give a single
    // true.
    if (clicked) {
        storage.SetBool(trigger_id, true);
        return false;
    }
    if (!(a == 0.0f || a == 1.0f)) return false;  // still moving, or not a number
    if (!storage.GetBool(trigger_id, false)) return false;
    storage.SetBool(trigger_id, false);
    return true;
}

} // namespace ui
