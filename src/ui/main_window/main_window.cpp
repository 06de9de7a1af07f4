#include "ui/main_window/main_window.h"

#include <imgui.h>

namespace main_window {

// Placeholder until the rows are built.
void show(App& app) { ImGui::Text("%zu monitors", app.monitors.size()); }

} // namespace main_window
