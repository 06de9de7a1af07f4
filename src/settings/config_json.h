// config.json: the compact text of the user's monitors, and its strict reader.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "settings/model.h"

// Why a text was refused: the fault and where it is ("line 3, column 14: ...").
struct ConfigError {
    std::string description;
};

// The compact text of `app` (master switch and monitors only): no spaces, no line breaks,
// members in declaration order. Writes every entry it is given, pending ones included.
std::string write_config(const App& app);

// Reads a whole config.json text: exactly one JSON value, a record in object or array form,
// with nothing but whitespace around it. Every fault refuses the whole text. The App comes
// back with an empty client and path and every in-memory field at its default.
platform::Result<App, ConfigError> read_config(std::string_view text);
