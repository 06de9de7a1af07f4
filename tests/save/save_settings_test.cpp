#include "save/save_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fake_driver/fake_driver.h"
#include "support/fatal_capture.h"
#include "support/settings_sandbox.h"
#include "support/symbolic_link.h"

namespace {

namespace fs = std::filesystem;

constexpr bool kPending = true;

// Modes of nullopt and an empty map differ in the file, absent against {}, but both become [] in
// the registry value.
MonitorState monitor(std::uint32_t id, std::optional<ModeMap> modes, bool enabled = false) {
    MonitorState state;
    state.enabled = enabled;
    state.monitor = {id, std::move(modes)};
    return state;
}

class SaveSettings : public testing::Test, public SettingsSandbox {
protected:
    // config_path points into the sandbox; a test that needs another place overwrites it on the
    // returned App.
    App app_with(bool enabled, std::vector<MonitorState> monitors) const {
        App app;
        app.enabled = enabled;
        app.monitors = std::move(monitors);
        app.config_path = config_path();
        return app;
    }
};

TEST_F(SaveSettings, BothPlacesHoldTheConfirmedState) {
    const ModeMap full_hd{{"1920x1080", {1920, 1080, {{60}}}}};
    const struct {
        const char* what;
        App app;
        std::string config;
        // The driver's form has one entry per confirmed rate of a confirmed resolution. In the row
        // with only pending rates, 1920x1080 stays in the file with an empty rate list yet adds
        // nothing here, while 800x600 gives one entry for 60; its pending 75 is left out of both
        // places.
        std::string value;
    } cases[] = {
        {"master on, no monitors", app_with(true, {}), R"({"enabled":true,"monitors":[]})", "[]"},
        {"master off: the file holds every monitor, the value none",
         app_with(false, {monitor(1, full_hd, true), monitor(2, std::nullopt)}),
         R"({"enabled":false,"monitors":[{"name":"","enabled":true,"monitor":{"id":1,"modes":{"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":60}]}}}},{"name":"","enabled":false,"monitor":{"id":2}}]})",
         "[]"},
        {"a monitor switched off is listed too", app_with(true, {monitor(1, full_hd)}),
         R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":1,"modes":{"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":60}]}}}}]})",
         R"([{"id":1,"modes":[{"width":1920,"height":1080,"refresh_rate":60}]}])"},
        {"modes absent and empty", app_with(true, {monitor(1, std::nullopt), monitor(2, ModeMap{})}),
         R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":1}},{"name":"","enabled":false,"monitor":{"id":2,"modes":{}}}]})",
         R"([{"id":1,"modes":[]},{"id":2,"modes":[]}])"},
        {"only a pending resolution",
         app_with(true, {monitor(1, ModeMap{{"1920x1080", {1920, 1080, {{60}}, kPending}}})}),
         R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":1,"modes":{}}}]})",
         R"([{"id":1,"modes":[]}])"},
        {"a confirmed resolution with only pending rates",
         app_with(true, {monitor(1, ModeMap{{"1920x1080", {1920, 1080, {{60, kPending}, {75, kPending}}}},
                                            {"800x600", {800, 600, {{60}, {75, kPending}}}}})}),
         R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":1,"modes":{"1920x1080":{"width":1920,"height":1080,"refresh_rates":[]},"800x600":{"width":800,"height":600,"refresh_rates":[{"rate":60}]}}}}]})",
         R"([{"id":1,"modes":[{"width":800,"height":600,"refresh_rate":60}]}])"},
        {"list order kept", app_with(true, {monitor(3, std::nullopt), monitor(1, std::nullopt), monitor(2, std::nullopt)}),
         R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":3}},{"name":"","enabled":false,"monitor":{"id":1}},{"name":"","enabled":false,"monitor":{"id":2}}]})",
         R"([{"id":3,"modes":[]},{"id":1,"modes":[]},{"id":2,"modes":[]}])"},
    };
    for (const auto& c : cases) {
        // Copied before the save, so that a pending entry removed from the App itself would show
        // in the comparison below.
        const std::vector<MonitorState> before = c.app.monitors;
        save_settings(c.app);
        EXPECT_EQ(config_text(), c.config) << c.what;
        EXPECT_EQ(value_bytes(), reg_sz_bytes(c.value)) << c.what;
        EXPECT_EQ(c.app.monitors, before) << c.what << ": pending entries stay in memory";
    }
    // "[]" is 2 units and the NUL: 6 bytes.
    save_settings(app_with(true, {}));
    EXPECT_EQ(value_bytes()->size(), 6u);
}

TEST_F(SaveSettings, FirstSaveMakesTheFoldersAndLeavesNothingElse) {
    const fs::path product = config_path().parent_path().parent_path();
    ASSERT_EQ(product.filename(), "Quorvex");
    ASSERT_FALSE(fs::exists(product));

    save_settings(app_with(true, {monitor(1, std::nullopt)}));
    EXPECT_EQ(names_in(config_path().parent_path()), std::set<fs::path>{"config.json"});
    EXPECT_EQ(config_text(), R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":1}}]})");
}

TEST_F(SaveSettings, ReplacesWhatWasThereWhole) {
    const App app = app_with(false, {});
    fs::create_directories(config_path().parent_path());
    // If the old file were overwritten without being cut, the rest of the x characters would
    // follow the new closing brace.
    write_whole(config_path(), std::string(10000, 'x'));  // longer than what replaces it
    save_settings(app);
    const auto first_config = config_text();
    const auto first_value = value_bytes();
    EXPECT_EQ(first_config, R"({"enabled":false,"monitors":[]})");

    // Saving the same App over its own output must change neither place.
    save_settings(app);
    EXPECT_EQ(config_text(), first_config);
    EXPECT_EQ(value_bytes(), first_value);
}

// config.json as the user keeps it: a link into a folder of dotfiles, to a private file.
// The save writes the file the link leads to and keeps the link and the file's mode.
TEST_F(SaveSettings, KeepsTheLinkAndTheModeOfConfig) {
    const fs::path dotfiles = root() / "dotfiles", kept = dotfiles / "quorvex.json";
    fs::create_directories(dotfiles);
    fs::create_directories(config_path().parent_path());
    write_whole(kept, R"({"enabled":false,"monitors":[]})");
#ifndef _WIN32
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
#endif
    if (!make_symbolic_link(kept, config_path())) GTEST_SKIP() << "no links can be made here";

    save_settings(app_with(true, {monitor(7, std::nullopt)}));
    const std::string saved =
        R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":7}}]})";
    EXPECT_EQ(read_whole(kept), saved);
    EXPECT_EQ(config_text(), saved);
    EXPECT_EQ(names_in(config_path().parent_path()), std::set<fs::path>{"config.json"});
    EXPECT_EQ(names_in(dotfiles), std::set<fs::path>{"quorvex.json"});
#ifndef _WIN32
    EXPECT_EQ(fs::read_symlink(config_path()), kept);
    struct stat status;
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
#endif
}

TEST_F(SaveSettings, LeavesThePipeOpen) {
    const std::string name = FakeDriver::unique_name("save-pipe");
    FakeDriver driver(name);
    auto client = PipeClient::connect(name);
    ASSERT_TRUE(client.ok()) << client.error().description;
    App app = app_with(true, {});
    // From here the App holds the connection, and the local client is not used again.
    app.client.replace(std::move(client).value());

    save_settings(app);
    EXPECT_FALSE(app.client.taken());
    send_command(app.client, driver_command::Remove{{4}});
    // Only the Remove sent after the save is expected: the same connection still works, and the
    // save sent no message of its own.
    EXPECT_EQ(driver.wait_for(1), std::vector<std::string>{R"({"Remove":[4]})"});
}

// config.json cannot be written: fatal, and the registry keeps what the last save wrote.
TEST_F(SaveSettings, UnwritableConfigIsFatalBeforeTheRegistry) {
    // The value now lists monitor 5. The failing saves below have the master switch off and would
    // write "[]", so a registry written too early could not pass as unchanged.
    save_settings(app_with(true, {monitor(5, std::nullopt)}));
    const auto value = value_bytes();
    ASSERT_TRUE(value);

    const fs::path blocked = root() / "blocked";
    const struct {
        const char* what;
        fs::path file;  // a file where a folder must be
        fs::path config_path;
    } cases[] = {
        {"a file where the config folder must be", blocked / "Quorvex" / "config",
         blocked / "Quorvex" / "config" / "config.json"},
        {"a file where the product folder must be", blocked / "Product",
         blocked / "Product" / "config" / "config.json"},
    };
    for (const auto& c : cases) {
        fs::create_directories(c.file.parent_path());
        write_whole(c.file, "not a folder");
        App app = app_with(false, {});
        app.config_path = c.config_path;
        const FatalError error = expect_fatal([&] { save_settings(app); });
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.message.rfind("a result held an error: ", 0), 0u) << c.what << ": " << error.message;
        EXPECT_EQ(read_whole(c.file), "not a folder") << c.what;
        EXPECT_EQ(value_bytes(), value) << c.what;
    }
}

// The rename fails (config.json is a folder): the folder stays as it was, no temporary
// file is left, and the registry is not touched.
TEST_F(SaveSettings, FailedReplaceLeavesNoTrace) {
    fs::create_directories(config_path() / "inside");
    const FatalError error = expect_fatal([&] { save_settings(app_with(true, {})); });
    EXPECT_EQ(error.message.rfind("a result held an error: ", 0), 0u) << error.message;
    EXPECT_EQ(names_in(config_path().parent_path()), std::set<fs::path>{"config.json"});
    EXPECT_TRUE(fs::exists(config_path() / "inside"));
    EXPECT_FALSE(value_bytes());
}

#ifndef _WIN32
// We run as root here, so a read-only folder would not stop us: a file where the registry
// root must be does.
TEST_F(SaveSettings, UnwritableRegistryIsFatalAfterConfig) {
    write_whole(root() / "registry", "not a folder");
    const FatalError error = expect_fatal([&] { save_settings(app_with(true, {monitor(2, ModeMap{})})); });
    EXPECT_EQ(error.message.rfind("a result held an error: ", 0), 0u) << error.message;
    EXPECT_EQ(config_text(), R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":2,"modes":{}}}]})");
}
#endif

} // namespace
