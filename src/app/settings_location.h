// Where config.json lives: <roaming application data>/Quorvex/config/config.json.
#pragma once

#include <filesystem>
#include <optional>

// Looks up the local and then the roaming application-data folder (both, in this order) and
// returns the path of config.json under the roaming one; no path when either is missing.
// Creates nothing.
std::optional<std::filesystem::path> find_config_path();
