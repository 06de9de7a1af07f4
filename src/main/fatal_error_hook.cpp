/*
 * Formats a fatal error, shows it in a box and turns it into an exit status.
 */
#include "main/fatal_error_hook.h"

#include <exception>

#include "platform/message_box.h"

std::string fatal_error_text(const FatalError& error) {
    const std::source_location& where = error.location;
    return "Fatal error at " + std::string(where.file_name()) + ":" + std::to_string(where.line()) +
           ":" + std::to_string(where.column()) + ":\n" + error.message;
}

void show_fatal_error(const FatalError& error) {
    platform::show_error_box("Oh no :(", fatal_error_text(error));
}

void fatal_error_hook(const FatalError& error) { show_fatal_error(error); }

int run_with_fatal_hook(const std::function<int()>& body) {
    // Installed before the body runs, so that a failure in its first step is shown too.
    set_fatal_hook(fatal_error_hook);
    try {
        return body();
    } catch (const FatalError&) {
        // The hook has shown it already, before the failure left the code that raised it.
        return kFatalExitStatus;
    } catch (const std::exception& unexpected) {
        // This exception has not passed through the hook, so it is shown here; the location names
        // this line, not the place that threw.
        show_fatal_error({std::source_location::current(),
                          std::string("unexpected exception: ") + unexpected.what()});
        return kFatalExitStatus;
    }
}
