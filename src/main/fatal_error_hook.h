// What the entry point does with fatal errors: the hook that shows them, and the wrapper
// that turns them into exit status 101.
#pragma once

#include <functional>
#include <string>

#include "fatal/fatal.h"

inline constexpr int kFatalExitStatus = 101;

// "Fatal error at <file>:<line>:<column>:\n<message>".
std::string fatal_error_text(const FatalError& error);

// Shows the failure in the "Oh no :(" box; returns once the box is closed.
void show_fatal_error(const FatalError& error);

// The process-wide hook: forwards to show_fatal_error.
void fatal_error_hook(const FatalError& error);

// Installs the hook, runs `body` and returns its exit status, or 101 after a fatal error.
// An unexpected exception (allocation failure and the like) is shown the same way.
int run_with_fatal_hook(const std::function<int()>& body);
