/*
 * Checks where find_config_path places the configuration file and how platform::shell_folder_path
 * resolves the folders it depends on. On Windows the expected values come from the system's own
 * folder ids and from the shell; elsewhere the tests set HOME and the XDG variables for their own
 * length and compare against fixed paths.
 */
#include "app/settings_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/known_folders.h"

#ifdef _WIN32
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>

#include <cstring>
#else
#include "support/scoped_env.h"
#include "support/temporary_folder.h"
#endif

namespace {

#ifdef _WIN32

TEST(SettingsLocation, KnownFolderIdsAreTheShellsGuids) {
    // All 16 bytes of the GUID are compared as they lie in memory, so a wrong byte order fails
    // just like a wrong digit.
    EXPECT_EQ(std::memcmp(platform::kLocalAppData.bytes.data(), &FOLDERID_LocalAppData, 16), 0);
    EXPECT_EQ(std::memcmp(platform::kRoamingAppData.bytes.data(), &FOLDERID_RoamingAppData, 16), 0);
}

TEST(SettingsLocation, UnderTheRoamingFolderWithBackslashes) {
    const auto roaming = platform::shell_folder_path(platform::kRoamingAppData);
    ASSERT_TRUE(roaming);
    // The expected path does not contain the local folder; asserting it separately tells a missing
    // folder from a wrongly built path.
    ASSERT_TRUE(platform::shell_folder_path(platform::kLocalAppData));
    const auto path = find_config_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->native(), roaming->native() + L"\\Quorvex\\config\\config.json");
}

TEST(SettingsLocation, UnknownFolderHasNoPath) {
    EXPECT_FALSE(platform::shell_folder_path(platform::KnownFolderId{}));
}

#else

using Value = std::optional<std::string>;

TEST(SettingsLocation, FromTheXdgFolders) {
    // An empty Value as input is a variable that is not set, unlike the empty string of "empty
    // home"; as path it means that none is found. Both folders must resolve although only the
    // configuration one shows in the path: "/x/cfg" with neither home nor data folder gives
    // nothing.
    const struct {
        const char* what;
        Value home, config_home, data_home;
        Value path;
    } cases[] = {
        {"home only", "/home/u", {}, {}, "/home/u/.config/Quorvex/config/config.json"},
        {"both XDG folders, no home", {}, "/x/cfg", "/x/data", "/x/cfg/Quorvex/config/config.json"},
        {"relative XDG folders do not count", "/home/u", "cfg", "data",
         "/home/u/.config/Quorvex/config/config.json"},
        {"nothing set", {}, {}, {}, {}},
        {"empty home", "", {}, {}, {}},
        {"only the local folder missing", {}, "/x/cfg", {}, {}},
        {"only the roaming folder missing", {}, {}, "/x/data", {}},
        {"local folder relative, no home", {}, "/x/cfg", "data", {}},
    };
    for (const auto& c : cases) {
        const ScopedEnv home("HOME", c.home);
        const ScopedEnv config_home("XDG_CONFIG_HOME", c.config_home);
        const ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        const auto path = find_config_path();
        EXPECT_EQ(path ? Value(path->string()) : Value(), c.path) << c.what;
    }
}

TEST(SettingsLocation, EachFolderOnItsOwn) {
    const ScopedEnv home("HOME", "/home/u");
    const ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv data_home("XDG_DATA_HOME", "/x/data");
    // One folder comes from its XDG variable and the other from HOME, so the fallback is decided
    // for each folder separately.
    EXPECT_EQ(platform::shell_folder_path(platform::kLocalAppData), "/x/data");
    EXPECT_EQ(platform::shell_folder_path(platform::kRoamingAppData), "/home/u/.config");
    EXPECT_FALSE(platform::shell_folder_path(platform::KnownFolderId{}));
}

TEST(SettingsLocation, CreatesNothing) {
    const TemporaryFolder folder("quorvex-location");
    // The test itself never makes this folder, so its existence at the end could only come from
    // the lookup.
    const std::filesystem::path home = folder.path() / "home";
    const ScopedEnv home_env("HOME", home.string());
    const ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv data_home("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(find_config_path(), home / ".config/Quorvex/config/config.json");
    EXPECT_FALSE(std::filesystem::exists(home));
}

#endif

} // namespace
