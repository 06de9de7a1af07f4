// Numbers as the driver's messages and config.json write them: unsigned 32-bit, in plain
// decimal, with no sign, leading zeros, fraction or exponent.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

inline void append_u32(std::uint32_t value, std::string& out) {
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
