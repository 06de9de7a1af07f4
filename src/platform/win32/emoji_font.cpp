/*
 * Returns a fixed path without checking that the file exists.
 */
#include "platform/emoji_font.h"

namespace platform {

std::filesystem::path emoji_font_path() { return "C:/Windows/Fonts/seguiemj.ttf"; }

} // namespace platform
