// The content of the "Monitor Settings" window: the master switch, one row per monitor with
// its delete button and switch, "+" and "Save". Each monitor's own window is shown from
// within its row.
#pragma once

#include "settings/model.h"

namespace main_window {

// Draws the content inside the current window, once per frame, and carries out the actions.
void show(App& app);

} // namespace main_window
