#include "app/application.h"

#include <cstdlib>
#include <optional>

#include <imgui.h>

#include "app/load_settings.h"
#include "app/settings_location.h"
#include "fatal/fatal.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "save/save_settings.h"
#include "ui/fonts.h"
#include "ui/host.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets.h"

namespace app {
namespace {

// Sized to its contents every frame (ui::begin_window); the user can move it, and scroll it
// where the display cuts it off, and nothing else.
constexpr ImGuiWindowFlags kMainWindowFlags =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;

void install_fonts(const std::filesystem::path& emoji_font) {
    const platform::Result<std::string> bytes = platform::read_file(emoji_font);
    if (!bytes) fatal("Windows emoji font not found: " + bytes.error().description);
    if (!ui::add_fonts(*ImGui::GetIO().Fonts, bytes.value(), ui::points(ui::text_size)))
        fatal("Windows emoji font not found: " + emoji_font.string() + " holds no usable font");
}

// In points: the shell scales the whole style by the display's scale afterwards. Hover
// texts are wrapped at 300 points where they are drawn (ui::show_hover_text), and the margins
// around scroll bars, which ImGui's style does not have, are kept by ui::begin_window.
void install_style() {
    ImGuiStyle style = ImGui::GetStyle();
    style.FramePadding = ImVec2(10.0f, 5.0f);  // the buttons' inner margin
    ImGui::GetStyle() = style;
}

// Shows the box and ends the process there and then: nothing is saved or torn down, and the
// system closes the pipe.
[[noreturn]] void settings_failure(SettingsFault fault) {
    platform::show_error_box("connection failure",
                             fault == SettingsFault::unreadable
                                 ? "Failed to read config to string. Is the config correct?"
                                 : "Failed to deserialize config. Is the config correct?");
    std::_Exit(1);
}

} // namespace

void Application::update() {
    ui::begin_window("Monitor Settings", {}, nullptr, kMainWindowFlags);
    main_window::show(app_);
    ImGui::End();
}

bool Application::on_close_request() {
    save_settings(app_);
    return true;
}

std::unique_ptr<shell::AppInterface> create(const shell::CreationContext& context) {
    return create(context, Sources{});
}

std::unique_ptr<Application> create(const shell::CreationContext& context,
                                    const Sources& sources) {
    ImGui::SetCurrentContext(context.imgui);
    install_fonts(sources.emoji_font);
    install_style();

    const std::optional<std::filesystem::path> config_path = find_config_path();
    if (!config_path) fatal("Could not get project directory");
    PipeClient client = or_fatal(PipeClient::connect(sources.pipe_name));

    platform::Result<App, SettingsFault> loaded = load_settings(*config_path);
    if (!loaded) settings_failure(loaded.error());
    App app = std::move(loaded).value();
    app.config_path = *config_path;
    app.client.replace(std::move(client));
    return std::make_unique<Application>(std::move(app));
}

} // namespace app
