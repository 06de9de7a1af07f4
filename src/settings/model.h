// The user's software monitors as the program holds them in memory. The persisted fields
// come first, in the order of config.json; the in-memory fields follow and are never saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ipc/borrow_guard.h"
#include "ipc/pipe_client.h"

struct RefreshRate {
    std::uint32_t rate = 0;

    bool pending = false;  // added in the monitor's window, not yet confirmed there

    bool operator==(const RefreshRate&) const = default;
};

// One resolution.
struct MonitorMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<RefreshRate> refresh_rates;

    bool pending = false;

    bool operator==(const MonitorMode&) const = default;
};

// Keyed "{width}x{height}" when made by the program; keys read from config.json are kept as
// they are. std::string compares by unsigned bytes, which is the order the map must have.
using ModeMap = std::map<std::string, MonitorMode>;

struct Monitor {
    std::uint32_t id = 0;
    // Absent and empty both mean "no resolution"; only config.json tells them apart.
    std::optional<ModeMap> modes;

    bool operator==(const Monitor&) const = default;
};

struct MonitorState {
    std::string name;  // may be empty
    bool enabled = false;
    Monitor monitor;

    // The inputs of the monitor's windows; 0 shows as an empty field.
    std::uint32_t add_width = 0;
    std::uint32_t add_height = 0;
    std::uint32_t add_refresh_rate = 0;
    std::uint32_t new_refresh_rate = 0;
    bool window_open = false;
    bool add_resolution_open = false;

    // Drops every pending refresh rate, then every pending resolution. A confirmed
    // resolution stays even when it is left without rates; the map stays present.
    void discard_pending();

    bool operator==(const MonitorState&) const = default;
};

// The whole program state.
struct App {
    bool enabled = true;  // the master switch
    std::vector<MonitorState> monitors;

    // Never saved.
    BorrowGuard<PipeClient> client;
    std::filesystem::path config_path;
};
