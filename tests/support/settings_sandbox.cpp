/*
 * Points the saving of settings at a fresh folder through environment variables, or on Windows
 * clears the shared registry key, and reads back the raw bytes found there. The constructor fixes
 * the paths, and the readers work from them. reg_sz_bytes builds the bytes that a stored value can
 * be compared with.
 */
#include "support/settings_sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/settings_location.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

SettingsSandbox::SettingsSandbox() {
#ifdef _WIN32
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorvex");
    config_path_ = folder_.path() / "Roaming" / "Quorvex" / "config" / "config.json";
#else
    home_.emplace("HOME", (folder_.path() / "home").string());
    config_home_.emplace("XDG_CONFIG_HOME", std::nullopt);
    data_home_.emplace("XDG_DATA_HOME", std::nullopt);
    registry_root_.emplace("QUORVEX_REGISTRY_ROOT", (folder_.path() / "registry").string());
    // Comes after the variables are set, so the lookup runs in the redirected environment.
    config_path_ = find_config_path().value();
#endif
}

std::optional<std::string> SettingsSandbox::config_text() const { return read_whole(config_path_); }

std::optional<std::string> SettingsSandbox::value_bytes() const {
#ifdef _WIN32
    DWORD type = 0, size = 0;
    // Without a buffer this call only asks for the type and the size in bytes.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorvex", L"data", RRF_RT_ANY, &type, nullptr,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    std::string bytes(size, '\0');
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorvex", L"data", RRF_RT_REG_SZ, &type,
                           bytes.data(), &size),
              ERROR_SUCCESS);
    // The second call has set size to the bytes it copied, which can be fewer than the first call
    // announced.
    bytes.resize(size);
    return bytes;
#else
    return read_whole(folder_.path() / "registry/HKEY_LOCAL_MACHINE/SOFTWARE/Quorvex/data");
#endif
}

std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nothing, an empty file an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_whole(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string reg_sz_bytes(std::string_view text) {
    std::string bytes;
    // "[]" becomes '[', 0, ']', 0 and then two zero bytes, six in all.
    for (const char c : text) bytes += {c, '\0'};
    return bytes + std::string(2, '\0');
}
