// Saves into places of the test's own: config.json under a fresh folder and, on Linux, the
// registry stand-in under a fresh root. On Windows the tests share HKEY_LOCAL_MACHINE (their
// programs take RESOURCE_LOCK registry) and start without the driver's key.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/temporary_folder.h"

#ifndef _WIN32
#include "support/scoped_env.h"
#endif

class SettingsSandbox {
public:
    SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    // A fresh folder, removed with the sandbox.
    const std::filesystem::path& root() const { return folder_.path(); }
    // Where save_settings writes config.json while the sandbox lives.
    const std::filesystem::path& config_path() const { return config_path_; }

    // The text of config.json, or nothing when there is none.
    std::optional<std::string> config_text() const;
    // The bytes of the driver's registry value, as REG_SZ, or nothing when there is none.
    std::optional<std::string> value_bytes() const;

private:
    TemporaryFolder folder_{"quorvex-settings"};
    std::filesystem::path config_path_;
#ifndef _WIN32
    std::optional<ScopedEnv> home_, config_home_, data_home_, registry_root_;
#endif
};

std::optional<std::string> read_whole(const std::filesystem::path& path);
void write_whole(const std::filesystem::path& path, const std::string& text);

// The REG_SZ data of an ASCII text: its UTF-16LE units and a NUL unit.
std::string reg_sz_bytes(std::string_view text);
