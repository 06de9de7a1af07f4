// The main window's icon as the application shell takes it.
#pragma once

#include <cstdint>
#include <vector>

struct WindowIcon {
    std::vector<std::uint8_t> rgba;  // width x height pixels, red green blue alpha, rows top-down
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
