// A headless ImGui for tests: a context with no window and no GL (the font atlas is built in
// memory), a fixed display, a UiHost, and a frame driver that sets the time step, the mouse
// and the keyboard per frame. Widgets are found through the widget description channel.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/host.h"
#include "ui/widget_description.h"

namespace harness {

// A widget of the last frame: one whose window and label match and, when given, its kind;
// of those, the index-th in drawing order.
struct Query {
    std::string_view window;  // the window's full name, or its "###id" part
    std::string_view label;
    std::optional<ui::WidgetKind> kind = std::nullopt;
    int index = 0;
};

class HeadlessUi {
public:
    // `draw` runs inside every frame, between ImGui::NewFrame() and ImGui::Render().
    explicit HeadlessUi(std::function<void()> draw, ImVec2 display_size = ImVec2(1280, 1024));
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;
    ~HeadlessUi();

    float delta_time = 1.0f / 60.0f;  // seconds per frame

    // Starts over with a new ImGui context: no window, header or animation is known.
    void restart();
    // The size of the display, from the next frame on.
    void set_display_size(ImVec2 size);

    void frame();
    void frames(int count);
    // Runs frames until at least `seconds` have passed.
    void advance(float seconds);

    // What the last frame drew, in drawing order.
    const std::vector<ui::WidgetDescription>& widgets() const { return widgets_; }
    // Points into the last frame's descriptions: valid until the next frame.
    const ui::WidgetDescription* try_find(const Query& query) const;
    // A copy. Throws std::runtime_error, listing what there is, when nothing matches.
    ui::WidgetDescription find(const Query& query) const;

    // A press frame and a release frame at the widget's centre.
    void click(const Query& query);
    void click_at(ImVec2 point);
    // Clicks the close button in the title bar of the window (full name or "###id").
    void click_close_button(std::string_view window);
    // Moves the mouse for the next frames, without a click.
    void move_mouse(ImVec2 point);
    // One frame with the mouse at `point` and its wheel turned by `notches` down (a negative
    // number: up) and, when given, `sideways` notches to the right (negative: left).
    void turn_wheel(ImVec2 point, float notches, float sideways = 0.0f);
    // Whether the user can point at all of the widget: it lies on the display, in the part of
    // its window that shows content.
    bool reachable(const Query& query) const;
    // Turns the wheel over the widget's window, `notches` down and `sideways` right a frame,
    // until the widget can be reached; whether it can.
    bool scroll_into_reach(const Query& query, float notches, float sideways = 0.0f);
    // Clicks the field, selects its whole text and types `text` over it (an empty text
    // erases it), one step per frame. The field stays active.
    void type(const Query& query, std::string_view text);

    // The vertices the last frame drew inside `rect`.
    std::vector<ImDrawVert> vertices_in(const ImRect& rect) const;

    // The window of that name (full name or "###id"), when ImGui knows it.
    ImGuiWindow* window(std::string_view name) const;

    ui::UiHost& host() { return host_; }
    ImGuiContext* context() const { return context_; }

private:
    void create_context();
    void press_key(ImGuiKey key, bool ctrl);

    std::function<void()> draw_;
    ImVec2 display_size_;
    ImGuiContext* context_ = nullptr;
    ui::UiHost host_;
    std::vector<ui::WidgetDescription> widgets_;
    std::vector<ui::WidgetDescription> drawing_;
};

} // namespace harness
