#include "load_icon/load_icon.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fatal/fatal.h"

namespace {

// Twice the group's largest image, so that the system scales the best one up.
constexpr int kIconSize = 512;

std::string with_system_error(const char* text, const platform::IconError& error) {
    return std::string(text) + ": " +
           (error.system ? error.system->description : std::string("unknown error"));
}

std::string failure_message(const platform::IconError& error) {
    using Step = platform::IconError::Step;
    if (error.step == Step::module) return with_system_error("Failed to get HINSTANCE", error);
    if (error.step == Step::load) return with_system_error("Failed to load icon", error);
    if (error.step == Step::icon_info) return "Failed to load icon info";
    return "Failed to get RGB DI bits";
}

} // namespace

WindowIcon to_window_icon(platform::IconBits bits) {
    // The buffer that the read reserved: width x height x 4 bytes.
    const std::size_t b_size = bits.bgra.size();
    if (bits.size_image != b_size)
        fatal("equality check failed: returned biSizeImage must equal to b_size\n  biSizeImage: " +
              std::to_string(bits.size_image) + "\n  b_size: " + std::to_string(b_size));

    std::uint8_t* pixels = bits.bgra.data();
    for (std::size_t i = 0; i + 3 < b_size; i += 4) std::swap(pixels[i], pixels[i + 2]);

    // Whole rows swap from the ends inwards; the middle row of an odd count stays.
    const std::size_t stride = std::size_t{bits.width} * 4;
    const std::size_t rows = stride == 0 ? 0 : b_size / stride;
    for (std::size_t j = 0; j < rows / 2; ++j)
        std::swap_ranges(pixels + j * stride, pixels + (j + 1) * stride,
                         pixels + (rows - 1 - j) * stride);

    return {std::move(bits.bgra), bits.width, bits.height};
}

WindowIcon load_icon() {
    platform::Result<platform::IconBits, platform::IconError> bits =
        platform::read_icon_bits("quorvex", kIconSize);
    if (!bits) fatal(failure_message(bits.error()));
    return to_window_icon(std::move(bits).value());
}
