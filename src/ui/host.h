// What the frame loop and the panels share. The frame loop (the application shell, or the
// tests' headless harness) puts a UiHost in ImGui's io.UserData; the widgets read the
// display scale from it and ask it for further frames while something animates.
#pragma once

#include <imgui.h>

namespace ui {

struct UiHost {
    float pixels_per_point = 1.0f;   // the display's content scale
    bool repaint_requested = false;  // set during a frame; the frame loop reads and clears it
};

// The host of the current ImGui context, or nullptr when none was installed.
UiHost* host();

// Asks for another frame soon, without waiting for input (an animation is moving).
void request_repaint();

// Sizes given in points, as pixels of this display.
float points(float value);
ImVec2 points(float x, float y);

} // namespace ui
