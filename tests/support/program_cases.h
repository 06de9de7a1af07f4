// What the end-to-end tests of the whole program start from and expect: shared by the run
// on Linux and the run of quorvex-control.exe under Wine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace program_cases {

inline const std::string kTwoMonitorsPretty = R"({
    "monitors": [
        {"enabled": true, "name": "Desk", "monitor": {"id": 1, "modes": {"1920x1080":
            {"width": 1920, "height": 1080, "refresh_rates": [{"rate": 60}, {"rate": 144}]}}}},
        {"name": "", "enabled": false, "monitor": {"id": 2}}
    ],
    "enabled": true
}

)";

// Started from `config` (none: no config.json), the window closed: what is saved.
struct Close {
    const char* name;
    std::optional<std::string> config;
    std::string saved;        // config.json
    std::string driver_list;  // the text of the registry value
};

inline const std::vector<Close> kCloses = {
    {"no config.json: the defaults", std::nullopt, R"({"enabled":true,"monitors":[]})", "[]"},
    {"two monitors, written by hand, line breaks after it", kTwoMonitorsPretty,
     R"({"enabled":true,"monitors":[{"name":"Desk","enabled":true,"monitor":{"id":1,"modes":)"
     R"({"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":60},{"rate":144}]}}}},)"
     R"({"name":"","enabled":false,"monitor":{"id":2}}]})",
     R"([{"id":1,"modes":[{"width":1920,"height":1080,"refresh_rate":60},)"
     R"({"width":1920,"height":1080,"refresh_rate":144}]},{"id":2,"modes":[]}])"},
    {"the master switch off",
     R"({"enabled":false,"monitors":[{"name":"TV","enabled":true,"monitor":{"id":1}}]})",
     R"({"enabled":false,"monitors":[{"name":"TV","enabled":true,"monitor":{"id":1}}]})", "[]"},
};

// Started without a driver, or with a busy one that takes no connection: the program does
// not wait for it. The pipe is opened before config.json is looked at, so a bad one is not
// reported.
struct NoDriver {
    const char* name;
    std::optional<std::string> config;
    bool busy = false;  // the driver is there, busy
};

inline const std::vector<NoDriver> kNoDrivers = {{"no config.json", std::nullopt},
                                                 {"a bad config.json", "{oops"},
                                                 {"a busy driver", std::nullopt, true}};

inline constexpr const char* kUnreadable = "Failed to read config to string. Is the config correct?";
inline constexpr const char* kUnparsable = "Failed to deserialize config. Is the config correct?";

// Started from a config.json that cannot be used: the text of its "connection failure" box.
struct BadConfig {
    const char* name;
    std::optional<std::string> config;  // none: a folder in its place
    const char* text;
};

inline const std::string kValid = R"({"enabled":true,"monitors":[]})";

inline const std::vector<BadConfig> kBadConfigs = {
    {"empty", "", kUnparsable},
    {"only spaces and line breaks", " \r\n\n ", kUnparsable},
    {"a byte-order mark first", "\xEF\xBB\xBF" + kValid, kUnparsable},
    {"something after the value", kValid + "\nx", kUnparsable},
    {"bytes that are not UTF-8",
     R"({"enabled":true,"monitors":[{"name":")" "\xC3\x28" R"(","enabled":false,"monitor":{"id":1}}]})",
     kUnreadable},
    {"a folder named config.json", std::nullopt, kUnreadable},
};

} // namespace program_cases
