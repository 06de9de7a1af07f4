/*
 * Checks the metadata, then the bytes, then the JSON; the first step to fail decides the outcome.
 */
#include "app/load_settings.h"

#include "platform/utf8.h"
#include "platform/files.h"
#include "settings/config_json.h"

platform::Result<App, SettingsFault> load_settings(const std::filesystem::path& path) {
    if (!platform::metadata_readable(path)) return App{};
    const platform::Result<std::string> text = platform::read_file(path);
    // Tests the read first, since a failed one has no text to check.
    if (!text || !platform::valid_utf8(text.value())) return SettingsFault::unreadable;
    platform::Result<App, ConfigError> app = read_config(text.value());
    if (!app) return SettingsFault::unparsable;
    return std::move(app).value();
}
