// The one path of every failure that the program does not handle where it happens.
//
// fatal() calls the installed hook once, with the failure's source location and message,
// and then throws FatalError, which unwinds (closing what RAII holds) to the entry point.
// Nothing catches it on the way; the entry point turns it into exit status 101.
#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

struct FatalError {
    std::source_location location;
    std::string message;
};

using FatalHook = void (*)(const FatalError&);

// Installs the process-wide hook (nullptr removes it). The entry point installs one first.
void set_fatal_hook(FatalHook hook);

[[noreturn]] void fatal(std::string message,
                        std::source_location location = std::source_location::current());

// The fixed text of a failed result whose operation has no message of its own.
inline constexpr std::string_view kResultHeldError = "a result held an error";

// The value of `result`, or a fatal error "<kResultHeldError>: <description>" raised at the
// caller's location.
template <class T>
T or_fatal(platform::Result<T> result,
           std::source_location location = std::source_location::current()) {
    if (!result) fatal(std::string(kResultHeldError) + ": " + result.error().description, location);
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}
