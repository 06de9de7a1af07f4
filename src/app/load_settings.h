// Loading config.json at start-up.
#pragma once

#include <filesystem>

#include "platform/result.h"
#include "settings/model.h"

// Why a config.json that exists could not be loaded; each has its own message.
enum class SettingsFault {
    unreadable,  // it cannot be opened or read, or it is not UTF-8
    unparsable,  // its text is not a valid config.json
};

// The master switch and the monitors from the config.json at `path`. When its metadata
// cannot be read it counts as absent: the master switch on and no monitors. Creates and
// writes nothing. The App comes back with an empty client and path.
platform::Result<App, SettingsFault> load_settings(const std::filesystem::path& path);
