/*
 * Holds one process-wide hook, which runs before the throw and so before any unwinding.
 */
#include "fatal/fatal.h"

namespace {
FatalHook g_hook = nullptr;
}

void set_fatal_hook(FatalHook hook) { g_hook = hook; }

void fatal(std::string message, std::source_location location) {
    FatalError error{location, std::move(message)};
    if (g_hook) g_hook(error);
    throw error;
}
