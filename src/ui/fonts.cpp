#include "ui/fonts.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// stb_truetype, compiled here privately: what ImGui's atlas loads fonts with. Debian's ImGui
// uses this one, libstb's; the copy in ImGui's own sources, which the Windows build compiles,
// finds and accepts a face the same way.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace ui {
namespace {

std::uint32_t big_endian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// Whether ImGui can load the first face of `font`: face 0 must exist (ImGui asserts that it
// does) and stb_truetype must accept it. stb_truetype trusts the offsets it reads, so the
// header, the face's table directory and every table listed there must lie within the bytes
// before it is asked.
bool holds_usable_face(std::string_view font) {
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    // Finding face 0 reads up to 16 bytes: a collection's header and its first offset.
    if (font.size() < 16) return false;
    const int face = stbtt_GetFontOffsetForIndex(data, 0);
    if (face < 0) return false;
    const std::uint64_t start = static_cast<std::uint64_t>(face);
    if (start + 12 > font.size()) return false;
    const std::uint64_t tables = big_endian(data + start + 4, 2);
    if (start + 12 + 16 * tables > font.size()) return false;
    for (std::uint64_t i = 0; i < tables; ++i) {
        const unsigned char* record = data + start + 12 + 16 * i;
        const std::uint64_t offset = big_endian(record + 8, 4);
        const std::uint64_t length = big_endian(record + 12, 4);
        if (offset + length > font.size()) return false;
    }
    stbtt_fontinfo info;
    return stbtt_InitFont(&info, data, face) != 0;
}

} // namespace

bool add_fonts(ImFontAtlas& atlas, std::string_view emoji_font, float size_pixels) {
    if (!holds_usable_face(emoji_font)) return false;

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
