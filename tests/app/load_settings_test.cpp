/*
 * Checks what load_settings returns for a missing, a valid, a malformed and an unreadable
 * config.json. The fixture gives each test a fresh temporary folder; the test puts something, or
 * nothing, at the path and inspects the result. Failures are told apart by their SettingsFault,
 * not just by the lack of a value.
 */
#include "app/load_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

class LoadSettings : public testing::Test {
protected:
    fs::path write(const std::string& text) const {
        const fs::path path = root_ / "config.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. A second call replaces the earlier content.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TemporaryFolder folder_{"quorvex-load"};
    // Must stay below folder_: members are initialised in declaration order, and this refers to
    // that folder's path.
    const fs::path& root_ = folder_.path();
};

const std::string kValid =
    R"({"enabled":false,"monitors":[{"name":"Desk","enabled":true,"monitor":{"id":3}}]})";

TEST_F(LoadSettings, WithoutAFileTheMasterSwitchIsOnAndTheListEmptyAndNothingIsCreated) {
    for (const fs::path& path : {root_ / "config.json", root_ / "missing" / "config.json"}) {
        auto app = load_settings(path);
        ASSERT_TRUE(app.ok()) << path;
        EXPECT_TRUE(app.value().enabled);
        EXPECT_TRUE(app.value().monitors.empty());
    }
    // Covers both paths: neither config.json nor the folder "missing" may be left behind by a
    // load.
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(LoadSettings, ReadsTheFileWithWhitespaceAroundIt) {
    auto app = load_settings(write("\r\n " + kValid + " \n\t"));
    ASSERT_TRUE(app.ok());
    EXPECT_FALSE(app.value().enabled);
    ASSERT_EQ(app.value().monitors.size(), 1u);
    EXPECT_EQ(app.value().monitors[0].name, "Desk");
    EXPECT_EQ(app.value().monitors[0].monitor.id, 3u);
    EXPECT_TRUE(app.value().config_path.empty());
}

TEST_F(LoadSettings, TellsAnUnreadableFileFromAnUnparsableOne) {
    struct Case {
        const char* name;
        std::string text;
        SettingsFault fault;
    };
    // The encoding fault outranks the syntax fault. A byte-order mark is valid UTF-8, so it is
    // merely unparsable. ED A0 80 would encode U+D800, which UTF-8 forbids, so it gives unreadable
    // although it stands after the value, where a plain "x" gives unparsable.
    const Case cases[] = {
        {"empty", "", SettingsFault::unparsable},
        {"only whitespace", " \n\r\n\t", SettingsFault::unparsable},
        {"a byte-order mark first", "\xEF\xBB\xBF" + kValid, SettingsFault::unparsable},
        {"something after the value", kValid + " x", SettingsFault::unparsable},
        // Not UTF-8 inside a string: the reader would refuse it too, but as unreadable text.
        {"a name that is not UTF-8",
         R"({"enabled":true,"monitors":[{"name":")" "\xFF" R"(","enabled":false,"monitor":{"id":1}}]})",
         SettingsFault::unreadable},
        {"a surrogate outside any string", kValid + " \xED\xA0\x80", SettingsFault::unreadable},
    };
    for (const Case& c : cases) {
        auto app = load_settings(write(c.text));
        ASSERT_FALSE(app.ok()) << c.name;
        EXPECT_EQ(app.error(), c.fault) << c.name;
    }
}

TEST_F(LoadSettings, AFolderInPlaceOfTheFileCannotBeRead) {
    // Something exists at the path, so this must not fall back to the defaults that a missing file
    // gets.
    fs::create_directory(root_ / "config.json");
    auto app = load_settings(root_ / "config.json");
    ASSERT_FALSE(app.ok());
    EXPECT_EQ(app.error(), SettingsFault::unreadable);
}

} // namespace
