#include "platform/emoji_font.h"

namespace platform {

// Returns a fixed path without checking that the font exists.
std::filesystem::path emoji_font_path() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

} // namespace platform
