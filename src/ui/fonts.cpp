#include "ui/fonts.h"

#include <cmath>
#include <cstring>

namespace ui {

bool add_fonts(ImFontAtlas& atlas, std::string_view emoji_font, float size_pixels) {
    ImFontConfig base;
    base.SizePixels = size_pixels;
    ImFont* font = atlas.AddFontDefault(&base);

    // The symbol blocks of the Basic Multilingual Plane, from General Punctuation to
    // Miscellaneous Symbols and Arrows. Emoji above it would need a 32-bit ImWchar.
    static const ImWchar symbols[] = {0x2000, 0x2BFF, 0};
    ImFontConfig emoji;
    std::strncpy(emoji.Name, "emoji", sizeof emoji.Name - 1);
    emoji.MergeMode = true;
    emoji.FontNo = 0;
    // The default font sits on whole pixels; so do the merged glyphs and their advances. The
    // symbols sit a thirtieth of the size higher, to centre them on the default font's rows.
    emoji.PixelSnapH = true;
    emoji.GlyphOffset.y = std::round(-0.0333f * size_pixels);
    // The atlas keeps the bytes for the whole run and frees them with ImGui's allocator.
    void* data = IM_ALLOC(emoji_font.size());
    std::memcpy(data, emoji_font.data(), emoji_font.size());
    atlas.AddFontFromMemoryTTF(data, static_cast<int>(emoji_font.size()), size_pixels, &emoji,
                               symbols);

    atlas.AddCustomRectFontGlyph(font, 0xFE0F, 1, 1, 0.0f);
    return atlas.Build();
}

} // namespace ui
