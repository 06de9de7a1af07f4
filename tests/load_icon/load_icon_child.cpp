// A program without the icon group: load_icon must end it through the fatal path.
#include <cstdio>

#include "load_icon/load_icon.h"
#include "main/fatal_error_hook.h"

int main() {
    return run_with_fatal_hook([] {
        try {
            (void)load_icon();
        } catch (const FatalError& error) {
            // The box is not readable by the test under Wine, so the message goes here too.
            std::fprintf(stderr, "fatal error: %s\n", error.message.c_str());
            throw;
        }
        return 0;
    });
}
