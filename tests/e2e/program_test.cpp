// The whole program from its entry point: the real executable on an X server of its own,
// with a fresh home and registry root, against a fake driver serving the program's pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "e2e/program.h"
#include "fake_driver/fake_driver.h"
#include "platform/message_box.h"
#include "support/program_cases.h"
#include "support/settings_sandbox.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QUORVEX_PROGRAM;
const std::string kTitle = "Quorvex Control";
constexpr std::chrono::milliseconds kTimeout = 30s;


// How an error box with this caption and text looks on this display: one shown by this
// process, looked at once it has been drawn, then closed.
std::vector<std::uint32_t> box_pixels(const std::string& caption, const std::string& text) {
    std::jthread box([&] { platform::show_error_box(caption, text); });
    XClient x;
    const std::optional<XClient::WindowId> window = x.wait_for_window(caption);
    if (!window) {
        ADD_FAILURE() << "the reference box did not appear";
        std::abort();  // the box thread would wait for ever
    }
    std::vector<std::uint32_t> pixels;
    const bool drawn = eventually([&] {
        std::vector<std::uint32_t> now = x.pixels(*window);
        const bool inked = std::any_of(now.begin(), now.end(),
                                       [](std::uint32_t pixel) { return pixel < 0x404040; });
        const bool settled = inked && now == pixels;
        pixels = std::move(now);
        return settled;
    });
    EXPECT_TRUE(drawn) << "the reference box was not drawn";
    x.request_close(*window);
    return pixels;
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        display_ = VirtualDisplay::start(why_not, 1280, 1024);
        if (!display_) GTEST_SKIP() << why_not;
    }

    fs::path home() const { return folder_.path() / "home"; }
    fs::path config_path() const { return home() / ".config/Quorvex/config/config.json"; }
    fs::path registry_root() const { return folder_.path() / "registry"; }
    fs::path registry_value() const {
        return registry_root() / "HKEY_LOCAL_MACHINE/SOFTWARE/Quorvex/data";
    }

    // A user who has never run the program, with `config` as config.json when given.
    void fresh_user(const std::optional<std::string>& config = std::nullopt) const {
        fs::remove_all(home());
        fs::remove_all(registry_root());
        fs::create_directories(home());
        if (config) write_file_bytes(config_path(), *config);
    }

    std::unique_ptr<RunningProgram> start() const {
        EnvironmentChanges changes{{"HOME", home().string()},
                                   {"XDG_CONFIG_HOME", std::nullopt},
                                   {"XDG_DATA_HOME", std::nullopt},
                                   {"QUORVEX_REGISTRY_ROOT", registry_root().string()}};
#ifdef __SANITIZE_ADDRESS__
        // Mesa's software renderer leaks a little and is unloaded before the process ends,
        // so the leak check could neither name nor suppress it. Memory errors stay checked;
        // the program's own leaks are checked by the in-process tests.
        const char* options = std::getenv("ASAN_OPTIONS");
        changes["ASAN_OPTIONS"] = std::string(options ? options : "") + ":detect_leaks=0";
#endif
        return std::make_unique<RunningProgram>(kProgram, changes, folder_.path() / "stderr");
    }

    std::optional<VirtualDisplay> display_;
    TemporaryFolder folder_;
};

TEST_F(Program, ClosingTheWindowSavesBothCopiesAndEndsWithStatus0) {
    FakeDriver driver("quorvex");
    for (const program_cases::Close& c : program_cases::kCloses) {
        SCOPED_TRACE(c.name);
        fresh_user(c.config);
        const std::unique_ptr<RunningProgram> program = start();
        XClient x;
        const std::optional<XClient::WindowId> window = x.wait_for_window(kTitle, kTimeout);
        ASSERT_TRUE(window) << program->standard_error();
        // 1000 x 800 at scale 1, centred on the display.
        const std::optional<XClient::Geometry> geometry = x.geometry(*window);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->width, 1000);
        EXPECT_EQ(geometry->height, 800);
        EXPECT_EQ(geometry->x, (1280 - 1000) / 2);
        EXPECT_EQ(geometry->y, (1024 - 800) / 2);

        x.request_close(*window);
        EXPECT_EQ(program->wait(kTimeout), 0);
        EXPECT_EQ(read_file_bytes(config_path()), c.saved);
        EXPECT_EQ(read_file_bytes(registry_value()), reg_sz_bytes(c.driver_list));
        EXPECT_EQ(program->standard_error(), "");
    }
    // Closing tells the driver nothing: it keeps its monitors.
    EXPECT_TRUE(driver.messages().empty());
}

TEST_F(Program, WithoutADriverOneFatalBoxThenStatus101AndNothingWritten) {
    for (const program_cases::NoDriver& c : program_cases::kNoDrivers) {
        SCOPED_TRACE(c.name);
        std::optional<FakeDriver> busy;
        if (c.busy) busy.emplace("quorvex", FakeDriver::Kind::busy);
        fresh_user(c.config);
        const std::unique_ptr<RunningProgram> program = start();
        XClient x;
        const std::optional<XClient::WindowId> box = x.wait_for_window("Oh no :(", kTimeout);
        ASSERT_TRUE(box) << program->standard_error();
        EXPECT_FALSE(x.find_window(kTitle));  // it fails before the window is shown
        x.request_close(*box);
        // A second box would keep it running.
        EXPECT_EQ(program->wait(kTimeout), 101);
        EXPECT_EQ(read_file_bytes(config_path()), c.config);
        EXPECT_FALSE(fs::exists(registry_value()));
        EXPECT_EQ(program->standard_error(), "");  // the box is the only report
    }
}

TEST_F(Program, ABadConfigShowsItsBoxAndEndsWithStatus1LeavingTheFileAsItWas) {
    FakeDriver driver("quorvex");
    std::map<std::string, std::vector<std::uint32_t>> looks;
    for (const char* text : {program_cases::kUnreadable, program_cases::kUnparsable})
        looks[text] = box_pixels("connection failure", text);

    for (const program_cases::BadConfig& c : program_cases::kBadConfigs) {
        SCOPED_TRACE(c.name);
        fresh_user(c.config);
        if (!c.config) fs::create_directories(config_path());
        const std::unique_ptr<RunningProgram> program = start();
        XClient x;
        const std::optional<XClient::WindowId> box =
            x.wait_for_window("connection failure", kTimeout);
        ASSERT_TRUE(box) << program->standard_error();
        EXPECT_TRUE(eventually([&] { return x.pixels(*box) == looks[c.text]; }))
            << "the box does not show \"" << c.text << "\"";
        x.request_close(*box);
        EXPECT_EQ(program->wait(kTimeout), 1);
        if (c.config) {
            EXPECT_EQ(read_file_bytes(config_path()), c.config);
        } else {
            EXPECT_TRUE(fs::is_directory(config_path()));
            EXPECT_TRUE(fs::is_empty(config_path()));
        }
        EXPECT_FALSE(fs::exists(registry_value()));
        EXPECT_EQ(program->standard_error(), "");
    }
    EXPECT_TRUE(driver.messages().empty());
}

} // namespace
