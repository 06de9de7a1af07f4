// The on/off switch and the change trigger behind it. A switch flips its bool in the frame
// in which it is clicked; the trigger reports the change once, after the animation started
// by the click (or the last click of a quick series) has come to rest, so that the caller
// acts once on the value the clicks ended on.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

namespace ui {

struct ToggleResponse {
    ImGuiID id = 0;
    ImRect rect;           // the switch's place, in screen coordinates
    bool clicked = false;  // clicked in this frame; the bool has been flipped
    bool hovered = false;
    bool held = false;
    bool focused = false;  // has keyboard focus
};

// A pill-shaped track with a round knob, 36 x 18 points, in the middle of its line. Inside
// ImGui::BeginDisabled() it takes no clicks and is drawn faded. The hover text, when given,
// shows also while it is disabled.
ToggleResponse toggle(const char* str_id, bool& value, const char* hover_text = nullptr);

// The knob's outline while the switch is on. ImGui has no colour for strokes on a selection:
// the text colour, tinted a quarter of the way to the switch's fill, reads on that fill in
// either theme.
ImU32 selection_stroke();

// The width a switch takes.
float toggle_width();

// The trigger id of a switch: its widget id combined with one fixed text.
ImGuiID trigger_id(ImGuiID widget_id);

// Call once per frame after the switch, with the trigger id and this frame's clicked flag.
// True in exactly one frame per click or quick series of clicks: the first frame after the
// click in which the trigger's animation is at rest. Never true in a click frame.
bool clicked_after_animation(ImGuiID trigger_id, bool clicked);

} // namespace ui
