// The driver's vocabulary: the commands the control panel sends through the pipe, the
// driver's form of a monitor and of a display mode, and their exact compact JSON text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct DriverMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refresh_rate = 0;

    bool operator==(const DriverMode&) const = default;
};

struct DriverMonitor {
    std::uint32_t id = 0;
    std::vector<DriverMode> modes;

    bool operator==(const DriverMonitor&) const = default;
};

namespace driver_command {
struct Add {
    std::vector<DriverMonitor> monitors;
};
struct Remove {
    std::vector<std::uint32_t> ids;
};
struct RemoveAll {};
} // namespace driver_command

using DriverCommand =
    std::variant<driver_command::Add, driver_command::Remove, driver_command::RemoveAll>;

// Appends the list text, [{"id":1,"modes":[{"width":W,"height":H,"refresh_rate":R}]}], to
// `buffer`. Also the registry value's content.
void write_driver_monitors(const std::vector<DriverMonitor>& monitors, std::string& buffer);

// The whole message of one command: {"Add":[...]}, {"Remove":[ids]} or "RemoveAll".
std::string command_text(const DriverCommand& command);
