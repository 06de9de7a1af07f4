/*
 * Runs ImGui without a window: a frame sets the time step, calls the draw callback between
 * NewFrame and Render, and gathers the widget descriptions sent to the listener. Lookups read the
 * finished list of the last frame, so a test has to run a frame before it can find or click
 * anything. Clicks, typing and scrolling are sequences of such frames, and each frame replaces
 * that list.
 */
#include "harness/headless_ui.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/files.h"
#include "ui/fonts.h"

namespace harness {

namespace {

const char* kind_name(ui::WidgetKind kind) {
    switch (kind) {
    case ui::WidgetKind::button: return "button";
    case ui::WidgetKind::toggle: return "toggle";
    case ui::WidgetKind::text_field: return "text field";
    case ui::WidgetKind::header: return "header";
    case ui::WidgetKind::row_area: return "row area";
    case ui::WidgetKind::label: return "label";
    case ui::WidgetKind::window: return "window";
    }
    return "?";
}

// ImGui takes a window's ID from "###" onwards, so the title before it may change. The query
// "###main" matches "Devices (2)###main"; a plain "main" does not.
bool window_matches(std::string_view name, std::string_view query) {
    if (name == query) return true;
    return query.starts_with("###") && name.ends_with(query);
}

// The fonts as the program has them, with DejaVu Sans standing in for the emoji font.
void build_fonts(ImFontAtlas& fonts) {
    const platform::Result<std::string> emoji_font = platform::read_file(QUORVEX_TEST_FONT);
    if (!emoji_font || !ui::add_fonts(fonts, emoji_font.value(), ui::text_size))
        throw std::runtime_error("cannot read the test font " QUORVEX_TEST_FONT);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels builds the atlas, which NewFrame needs; the pixels themselves go
    // unused. The texture ID is only a nonzero marker.
    fonts.GetTexDataAsAlpha8(&pixels, &width, &height);
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
}

} // namespace

HeadlessUi::HeadlessUi(std::function<void()> draw, ImVec2 display_size)
    : draw_(std::move(draw)), display_size_(display_size) {
    create_context();
    // The listener captures this and fills drawing_, so the destructor has to clear it before the
    // members go.
    ui::set_widget_listener([this](const ui::WidgetDescription& d) { drawing_.push_back(d); });
}

HeadlessUi::~HeadlessUi() {
    ui::set_widget_listener({});
    ImGui::DestroyContext(context_);
}

void HeadlessUi::create_context() {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = display_size_;
    io.UserData = &host_;
    // The identity map lets press_key index KeysDown with ImGuiKey values directly.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    build_fonts(*io.Fonts);
}

void HeadlessUi::restart() {
    ImGui::DestroyContext(context_);
    create_context();
    widgets_.clear();
    host_ = {};
}

void HeadlessUi::set_display_size(ImVec2 size) {
    display_size_ = size;
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DisplaySize = size;
}

void HeadlessUi::frame() {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DeltaTime = delta_time;
    drawing_.clear();
    host_.repaint_requested = false;
    ImGui::NewFrame();
    draw_();
    ImGui::Render();
    // Handed over only once the frame is complete: a lookup made during draw_ still sees the
    // previous frame.
    widgets_ = std::move(drawing_);
    drawing_.clear();
}

void HeadlessUi::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void HeadlessUi::advance(float seconds) {
    // With delta_time 0.25, advance(0.6) runs three frames, at 0, 0.25 and 0.5. A delta_time of
    // zero would never end the loop.
    for (float passed = 0.0f; passed < seconds; passed += delta_time) frame();
}

const ui::WidgetDescription* HeadlessUi::try_find(const Query& query) const {
    int seen = 0;
    for (const ui::WidgetDescription& d : widgets_) {
        if (!window_matches(d.window, query.window) || d.label != query.label) continue;
        if (query.kind && d.kind != *query.kind) continue;
        // Only matches are counted: with index 1, the first match compares 0 and raises seen to 1,
        // and the second is returned.
        if (seen++ == query.index) return &d;
    }
    return nullptr;
}

ui::WidgetDescription HeadlessUi::find(const Query& query) const {
    if (const ui::WidgetDescription* d = try_find(query)) return *d;
    std::ostringstream message;
    message << "no widget \"" << query.label << "\" (index " << query.index << ") in window \""
            << query.window << "\"; the last frame drew:";
    for (const ui::WidgetDescription& d : widgets_)
        message << "\n  " << kind_name(d.kind) << " \"" << d.label << "\" in \"" << d.window << "\"";
    throw std::runtime_error(message.str());
}

void HeadlessUi::click(const Query& query) { click_at(find(query).rect.GetCenter()); }

// ImGui finds presses and releases by comparing MouseDown between frames, so each state needs a
// frame of its own.
void HeadlessUi::click_at(ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = point;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
}

void HeadlessUi::press_key(ImGuiKey key, bool ctrl) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
}

void HeadlessUi::type(const Query& query, std::string_view text) {
    click(query);
    press_key(ImGuiKey_A, true);  // select all
    if (text.empty()) {
        press_key(ImGuiKey_Backspace, false);
    } else {
        ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    }
    // This frame takes in the queued characters, or the release of Backspace. press_key has let go
    // of Ctrl by now; ImGui's text input drops characters while it is held.
    frame();
}

std::vector<ImDrawVert> HeadlessUi::vertices_in(const ImRect& rect) const {
    std::vector<ImDrawVert> vertices;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return vertices;
    // Vertices are tested, not areas: a shape that covers rect with its corners all outside adds
    // nothing.
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
            if (rect.Contains(v.pos)) vertices.push_back(v);
    return vertices;
}

bool HeadlessUi::reachable(const Query& query) const {
    const ui::WidgetDescription widget = find(query);
    return window(widget.window)->InnerClipRect.Contains(widget.rect);
}

bool HeadlessUi::scroll_into_reach(const Query& query, float notches, float sideways) {
    // Reach is checked before each turn, so a widget already in reach costs no frame. The limit of
    // 100 ends the loop when the wheel cannot bring it in.
    for (int frame = 0; frame < 100 && !reachable(query); ++frame)
        turn_wheel(window(find(query).window)->InnerClipRect.GetCenter(), notches, sideways);
    return reachable(query);
}

ImGuiWindow* HeadlessUi::window(std::string_view name) const {
    ImGui::SetCurrentContext(context_);
    return ImGui::FindWindowByName(std::string(name).c_str());
}

void HeadlessUi::click_close_button(std::string_view name) {
    const ImGuiWindow* w = window(name);
    if (!w) throw std::runtime_error("no window " + std::string(name));
    // Where ImGui puts the close button: the right end of the title bar.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float size = ImGui::GetFontSize();
    const ImRect bar = w->TitleBarRect();
    // The button is a square of the font size inside the frame padding. With a bar ending at x
    // 300, padding 4 and size 13, its centre is at 300 - 4 - 6.5 = 289.5.
    click_at(ImVec2(bar.Max.x - style.FramePadding.x - 0.5f * size,
                    bar.Min.y + style.FramePadding.y + 0.5f * size));
}

void HeadlessUi::move_mouse(ImVec2 point) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = point;
}

void HeadlessUi::turn_wheel(ImVec2 point, float notches, float sideways) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = point;
    // ImGui's wheel turns up and to the left for positive values.
    io.MouseWheel = -notches;
    io.MouseWheelH = -sideways;
    frame();
    io.MouseWheel = 0.0f;
    io.MouseWheelH = 0.0f;
}

} // namespace harness
