/*
 * Moves a float linearly between 0 and 1 as a bool flips, keeping its state in the current
 * window's ImGui storage. Each call finds the stored run, turns it round if the target changed,
 * advances it by the frame's time step and requests a repaint until it ends.
 */
#include "ui/animate.h"

#include <imgui_internal.h>

#include "ui/host.h"

namespace ui {

float animate_bool(ImGuiID id, bool value) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID target_key = ImHashStr("animate.target", 0, id);
    const ImGuiID from_key = ImHashStr("animate.from", 0, id);
    const ImGuiID progress_key = ImHashStr("animate.progress", 0, id);
    const ImGuiID frame_key = ImHashStr("animate.frame", 0, id);

    const int target = value ? 1 : 0;
    const int frame = ImGui::GetFrameCount();
    // Targets are 0 or 1, so -1 can only mean an unseen id.
    const int stored_target = storage.GetInt(target_key, -1);
    if (stored_target == -1) {
        storage.SetInt(target_key, target);
        storage.SetFloat(from_key, static_cast<float>(target));
        storage.SetFloat(progress_key, 1.0f);
        storage.SetInt(frame_key, frame);
        return static_cast<float>(target);
    }

    float from = storage.GetFloat(from_key);
    float progress = storage.GetFloat(progress_key);
    // Turning back at 0.6 sets from to 0.6; a quarter of the way towards 0 this gives 0.45.
    const auto current = [&](int towards) {
        return progress >= 1.0f ? static_cast<float>(towards)
                                : from + (static_cast<float>(towards) - from) * progress;
    };
    if (stored_target != target) {
        // Turn round where it stands, and take a whole period from there.
        from = current(stored_target);
        progress = 0.0f;
        storage.SetInt(target_key, target);
        storage.SetFloat(from_key, from);
    }
    // A second call in the same frame must not advance the run again.
    if (storage.GetInt(frame_key) != frame) {
        progress = ImMin(1.0f, progress + ImGui::GetIO().DeltaTime / animation_period);
        storage.SetInt(frame_key, frame);
    }
    storage.SetFloat(progress_key, progress);

    if (!(progress >= 1.0f)) request_repaint();  // also while it is not a number
    return current(target);
}

} // namespace ui
