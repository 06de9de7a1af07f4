/*
 * Holds one listener for the whole program and passes it the descriptions that widgets start from
 * ImGui's last item.
 */
#include "ui/widget_description.h"

#include <utility>

namespace ui {

namespace {
// Constructed on first use, so even a call during static initialisation finds it ready.
WidgetListener& listener() {
    static WidgetListener installed;
    return installed;
}
} // namespace

void set_widget_listener(WidgetListener l) { listener() = std::move(l); }

bool describing() { return static_cast<bool>(listener()); }

void describe(const WidgetDescription& description) {
    if (const WidgetListener& l = listener()) l(description);
}

WidgetDescription describe_last_item(WidgetKind kind, std::string label) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    WidgetDescription d;
    // Valid only until another item is submitted, which overwrites LastItemData.
    d.id = g.LastItemData.ID;
    d.kind = kind;
    d.label = std::move(label);
    d.window = g.CurrentWindow->Name;
    d.rect = g.LastItemData.Rect;
    d.enabled = (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0;
    return d;
}

} // namespace ui
