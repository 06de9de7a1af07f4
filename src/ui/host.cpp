/*
 * Reaches the frame loop's UiHost through ImGui; without one, repaint requests are dropped and
 * points equal pixels.
 */
#include "ui/host.h"

namespace ui {

UiHost* host() { return static_cast<UiHost*>(ImGui::GetIO().UserData); }

void request_repaint() {
    if (UiHost* h = host()) h->repaint_requested = true;
}

float points(float value) {
    const UiHost* h = host();
    return value * (h ? h->pixels_per_point : 1.0f);
}

ImVec2 points(float x, float y) { return {points(x), points(y)}; }

} // namespace ui
