// What the panel draws, told to whoever listens: every interactive widget, and every label,
// reports what it is, where it is and its state, once per frame in which it is drawn. The program installs no listener; the tests' headless harness does, to
// find widgets and to check what a user would see.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace ui {

enum class WidgetKind {
    button,
    toggle,
    text_field,
    header,    // a collapsing header; selected while open
    row_area,  // an invisible clickable area over a row
    label,
    window,    // labelled with its title
};

struct WidgetDescription {
    ImGuiID id = 0;
    WidgetKind kind = WidgetKind::label;
    std::string label;   // the visible text; a field's row label; empty for a switch
    // The window it is drawn in, by the name ImGui knows it (the name first passed to Begin;
    // a "###id" part stays). A window's own description has the name passed this frame.
    std::string window;
    ImRect rect;         // screen coordinates
    bool enabled = true;
    bool selected = false;  // a switch that is on, a header that is open
    std::string text;       // a text field's content
    std::string hint;       // a text field's hint text
    std::string hover_text;
};

using WidgetListener = std::function<void(const WidgetDescription&)>;

// Installs the listener (an empty one removes it). Single-threaded, like ImGui itself.
void set_widget_listener(WidgetListener listener);

// True while a listener is installed: describing costs nothing otherwise.
bool describing();

// Passes the description to the listener, if there is one.
void describe(const WidgetDescription& description);

// The description of ImGui's last item in the current window, with its id, rectangle and
// enabled state filled in.
WidgetDescription describe_last_item(WidgetKind kind, std::string label);

} // namespace ui
