// What the end-to-end tests of the whole program start from and expect: shared by the run
// on Linux and the run of quorvex-control.exe under Wine.
#pragma once

#include <cstdint>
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

// Emoji font files that hold no font the panel can load, made from the bytes of a real one:
// the program stops with "Windows emoji font not found: <path> holds no usable font". (On
// Linux the font's path is the system's own, so they are given to the application object
// in-process there.)
struct BrokenFont {
    const char* name;
    std::string (*bytes)(const std::string& font);
};

// A number as font files hold it: `bytes` bytes, big-endian.
inline std::string font_number(std::uint32_t value, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
    return out;
}

inline const std::vector<BrokenFont> kBrokenFonts = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"plain text", [](const std::string&) { return std::string("This is not a font.\n"); }},
    {"its first three bytes", [](const std::string& font) { return font.substr(0, 3); }},
    {"its table directory cut short", [](const std::string& font) { return font.substr(0, 100); }},
    {"cut off in the middle",
     [](const std::string& font) { return font.substr(0, font.size() / 2); }},
    {"a collection of no faces",
     [](const std::string&) { return "ttcf" + font_number(0x00010000, 4) + font_number(0, 4); }},
    {"a collection whose first face lies past its end",
     [](const std::string&) {
         return "ttcf" + font_number(0x00010000, 4) + font_number(1, 4) +
                font_number(0x10000000, 4);
     }},
    // Whole, but without the tables a font needs: stb_truetype refuses it. TrueType's
    // version, one table (and three numbers for searching), then the table's record: its tag,
    // checksum, offset (the end of these 28 bytes) and length.
    {"a face holding one empty name table",
     [](const std::string&) {
         return font_number(0x00010000, 4) + font_number(1, 2) + std::string(6, '\0') + "name" +
                font_number(0, 4) + font_number(28, 4) + font_number(0, 4);
     }},
};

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
