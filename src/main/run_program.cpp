/*
 * Loads the icon, fills in the window options, runs the shell and maps its result to an exit
 * status. The icon comes first, so a failure there ends the run before the shell starts.
 */
#include "main/run_program.h"

#include <cstdio>
#include <string>

#include "app/application.h"
#include "load_icon/load_icon.h"
#include "shell/shell.h"

int run_program() {
    shell::WindowOptions options;
    options.icon = load_icon();
    options.inner_width = 1000.0f;
    options.inner_height = 800.0f;
    options.centred = true;
    options.resizable = true;
    options.decorated = true;
    options.transparent = true;
    options.vsync = true;
    options.follow_system_theme = true;
    options.fallback_theme = platform::Theme::dark;

    // The application is built inside the callback because it needs the shell's creation context.
    const platform::Result<void, shell::ShellError> result =
        shell::run("Quorvex Control", options, [](const shell::CreationContext& context) {
            return app::create(context);
        });
    if (!result) {
        const std::string line = "Error: " + result.error().description + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 1;
    }
    return 0;
}
