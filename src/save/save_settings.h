// Saving: config.json, then the driver's copy of the monitor list in the registry.
#pragma once

#include "settings/model.h"

// The registry key and value that the driver reads (under HKEY_LOCAL_MACHINE).
inline constexpr const char* kDriverKey = "SOFTWARE\\Quorvex";
inline constexpr const char* kDriverValue = "data";

// Writes the confirmed part of `app` (pending entries left out; the App itself is not
// changed) to app.config_path, creating its folder when missing, and then the driver's
// list to the registry value: every monitor while the master switch is on, "[]" while it
// is off. Every failure is fatal; config.json is written before the registry is touched.
void save_settings(const App& app);
