// The panel's fonts: ImGui's default font, and the system's emoji font merged after it for
// the symbols the default font lacks (the warning sign).
#pragma once

#include <string_view>

#include <imgui.h>

namespace ui {

// The size of all text, in points.
inline constexpr float text_size = 13.0f;

// Adds ImGui's default font at `size_pixels` to `atlas`, merges the symbol glyphs of
// `emoji_font` (the bytes of a TrueType file; its first face) into it and gives U+FE0F, the
// emoji presentation selector, a glyph of no width, so that "⚠️" draws as the sign alone.
// Builds the atlas. False when the bytes hold no first face that ImGui can load (the atlas
// is then left as it was) or when the atlas cannot be built.
bool add_fonts(ImFontAtlas& atlas, std::string_view emoji_font, float size_pixels);

} // namespace ui
