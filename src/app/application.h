// The application object: the model, driven by the application shell frame by frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/emoji_font.h"
#include "settings/model.h"
#include "shell/shell.h"

namespace app {

class Application final : public shell::AppInterface {
public:
    explicit Application(App app) : app_(std::move(app)) {}

    // Shows the "Monitor Settings" window.
    void update() override;

    // Saves config.json and the registry value; the window may then close. The driver is
    // told nothing and keeps its monitors.
    bool on_close_request() override;

    App& model() { return app_; }

private:
    App app_;  // destroying it closes the driver's pipe
};

// What creation takes from the system. The program uses the defaults; tests give their own.
struct Sources {
    std::filesystem::path emoji_font = platform::emoji_font_path();
    std::string pipe_name = "quorvex";
};

// The shell's creation callback: installs the fonts and the style in the current ImGui
// context, finds config.json, connects to the driver's pipe and loads the settings, in this
// order. A missing font, user folder or driver is fatal. A config.json that exists but
// cannot be read or parsed is shown in a box, and the process then ends at once with
// status 1.
std::unique_ptr<shell::AppInterface> create(const shell::CreationContext& context);
std::unique_ptr<Application> create(const shell::CreationContext& context,
                                    const Sources& sources);

} // namespace app
