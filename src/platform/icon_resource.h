// The executable's own icon group, loaded at a given size and read back as 32-bit pixels.
// Windows: LoadImageW and GDI's GetDIBits. Linux stand-in: the same .ico linked into the
// executable (see quorvex_add_resources), its largest image decoded and scaled.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// The pixels as GetDIBits gives them: blue, green, red, alpha; rows bottom-up.
struct IconBits {
    std::vector<std::uint8_t> bgra;  // width x height x 4 bytes
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t size_image = 0;  // the byte count that the read reported (biSizeImage)
};

// The step of the read that failed, and the system's error where the step reports one.
struct IconError {
    enum class Step {
        module,     // the executable's module handle
        load,       // loading the icon from the group (a missing group fails here)
        icon_info,  // the icon's colour and mask bitmaps
        bits,       // reading the colour bitmap's pixels
    };
    Step step;
    std::optional<SystemError> system;
};

// Loads the icon group `name` (matched without regard to case) of the running executable
// at `size` x `size` pixels and reads its colour bitmap. Everything the read created is
// released before it returns.
Result<IconBits, IconError> read_icon_bits(std::string_view name, int size);

} // namespace platform
