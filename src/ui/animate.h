// Bool animations kept in ImGui's state storage of the current window.
#pragma once

#include <imgui.h>

namespace ui {

// How long one animation runs, in seconds.
inline constexpr float animation_period = 1.0f / 12.0f;

// The animated value of `value` under `id`: heads linearly for 1 while `value` is true and for
// 0 while it is false, taking one animation period from wherever it stands when `value`
// changes. The first time an id is seen the value is at rest at once. Advances once per frame
// however often it is called, and asks for another frame while it moves. Keeps its state
// under keys derived from `id`, so `id` itself stays free for the caller's own storage.
float animate_bool(ImGuiID id, bool value);

} // namespace ui
