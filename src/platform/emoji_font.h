// The system's emoji font, which the panel's text falls back to for symbols.
#pragma once

#include <filesystem>

namespace platform {

// Windows: "C:/Windows/Fonts/seguiemj.ttf". Linux stand-in: DejaVu Sans (fonts-dejavu-core),
// which holds the warning sign.
std::filesystem::path emoji_font_path();

} // namespace platform
