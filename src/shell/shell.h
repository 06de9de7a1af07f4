// The application shell: one GLFW window with an OpenGL context, drawn with Dear ImGui,
// driving one application object frame by frame on the calling (main) thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "platform/result.h"
#include "platform/theme.h"
#include "shell/window_icon.h"

namespace shell {

// How the main window opens. Sizes are in points; the shell scales them by the first
// monitor's content scale. Every window also takes focus when shown, accepts dropped files
// (and ignores them), has no depth, stencil or multisample buffers, and keeps nothing from
// one run to the next.
struct WindowOptions {
    std::optional<WindowIcon> icon;
    float inner_width = 1000.0f;
    float inner_height = 800.0f;
    bool centred = true;  // on the first monitor the system lists
    bool resizable = true;
    bool decorated = true;
    bool transparent = true;  // the desktop shows through wherever a frame is not opaque
    bool vsync = true;
    bool follow_system_theme = true;
    platform::Theme fallback_theme = platform::Theme::dark;  // when the system reports none
};

// What the creation callback gets: the ImGui context is current and holds a ui::UiHost in
// io.UserData. Fonts must be built at pixel sizes (ui::points); style sizes are set in
// points, as the shell scales the whole style by pixels_per_point once the callback returns.
struct CreationContext {
    ImGuiContext* imgui = nullptr;
    float pixels_per_point = 1.0f;
};

// The application object that the shell owns and calls on the main thread.
class AppInterface {
public:
    virtual ~AppInterface() = default;

    // Once per frame, between ImGui::NewFrame and ImGui::Render, after the window's surface
    // has been cleared to clear_colour().
    virtual void update() = 0;

    // When the window is asked to close (from the frame loop, never from a window-system
    // callback). True lets it close; false keeps it open.
    virtual bool on_close_request() { return true; }

    // At the start of every frame: the colour the surface is cleared to, red, green, blue
    // and alpha as fractions, not premultiplied.
    virtual ImVec4 clear_colour(const ImGuiStyle& /*style*/) const {
        return {9.0f / 255.0f, 9.0f / 255.0f, 9.0f / 255.0f, 180.0f / 255.0f};
    }
};

struct ShellError {
    std::string description;
};

// Called exactly once, after the window and its OpenGL context exist and before the first
// frame. Returns the application object.
using CreateApp = std::function<std::unique_ptr<AppInterface>(const CreationContext&)>;

// Opens the window titled `app_name`, creates the application object and runs frames until
// the window has closed; then destroys the object and returns. A FatalError raised by the
// object leaves through here after the window, ImGui and GLFW have been torn down.
platform::Result<void, ShellError> run(std::string_view app_name, const WindowOptions& options,
                                       const CreateApp& create);

} // namespace shell
