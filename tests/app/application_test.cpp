// The application object in-process: its creation over a bare ImGui context, its window in
// the headless harness, its close hook, and what its end does to the pipe.
#include "app/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_driver/fake_driver.h"
#include "harness/headless_ui.h"
#include "support/fatal_capture.h"
#include "support/program_cases.h"
#include "support/settings_sandbox.h"
#include "ui/host.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An ImGui context as the shell hands it to the creation callback: current, with a UiHost in
// io.UserData, and no fonts yet.
class ShellContext {
public:
    explicit ShellContext(float pixels_per_point) : context_(ImGui::CreateContext()) {
        host_.pixels_per_point = pixels_per_point;
        ImGui::GetIO().UserData = &host_;
    }
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;
    ~ShellContext() { ImGui::DestroyContext(context_); }

    shell::CreationContext creation() const { return {context_, host_.pixels_per_point}; }

private:
    ImGuiContext* context_;
    ui::UiHost host_;
};

// The user's folders under a fresh home, the registry stand-in under a fresh root, and a
// driver of the test's own.
class Creation : public testing::Test {
protected:
    Creation() { fs::create_directories(home()); }

    fs::path home() const { return sandbox_.root() / "home"; }
    const fs::path& config_path() const { return sandbox_.config_path(); }
    fs::path registry_value() const {
        return sandbox_.root() / "registry/HKEY_LOCAL_MACHINE/SOFTWARE/Quorvex/data";
    }

    void write_config(const std::string& text) const {
        fs::create_directories(config_path().parent_path());
        std::ofstream(config_path(), std::ios::binary) << text;
    }

    std::unique_ptr<app::Application> create(const ShellContext& context) const {
        return app::create(context.creation(), sources_);
    }

    SettingsSandbox sandbox_;
    app::Sources sources_{QUORVEX_TEST_FONT, FakeDriver::unique_name("app")};
    FakeDriver driver_{sources_.pipe_name};
};

TEST_F(Creation, InstallsTheFontsAndTheStyleAndConnectsWithTheDefaultsWhenThereIsNoFile) {
    std::size_t sent = 0;
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        ShellContext context(scale);
        const std::unique_ptr<app::Application> application = create(context);

        // One font at 13 points: ImGui's own, with the emoji font's symbols merged in.
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        ASSERT_EQ(atlas.Fonts.Size, 1);
        ASSERT_EQ(atlas.ConfigData.Size, 2);
        EXPECT_STREQ(atlas.ConfigData[1].Name, "emoji");
        EXPECT_TRUE(atlas.ConfigData[1].MergeMode);
        const ImFont& font = *atlas.Fonts[0];
        EXPECT_EQ(font.FontSize, 13.0f * scale);
        const ImFontGlyph* warning = font.FindGlyphNoFallback(0x26A0);
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(warning->Visible);
        EXPECT_GT(warning->AdvanceX, 0.5f * font.FontSize);
        const ImFontGlyph* selector = font.FindGlyphNoFallback(0xFE0F);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->AdvanceX, 0.0f);
        // The sign and its selector take the width of the sign alone.
        EXPECT_EQ(font.CalcTextSizeA(font.FontSize, FLT_MAX, 0.0f, "\u26A0\uFE0F").x,
                  warning->AdvanceX);

        // The buttons' margin in points (the shell scales the style); the rest as ImGui has it.
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImGuiStyle defaults;
        EXPECT_EQ(style.FramePadding.x, 10.0f);
        EXPECT_EQ(style.FramePadding.y, 5.0f);
        EXPECT_EQ(style.WindowPadding.x, defaults.WindowPadding.x);
        EXPECT_EQ(style.ItemSpacing.y, defaults.ItemSpacing.y);
        EXPECT_EQ(style.ScrollbarSize, defaults.ScrollbarSize);
        EXPECT_EQ(style.FrameRounding, defaults.FrameRounding);

        App& model = application->model();
        EXPECT_TRUE(model.enabled);
        EXPECT_TRUE(model.monitors.empty());
        EXPECT_EQ(model.config_path, config_path());
        EXPECT_FALSE(model.client.taken());
        send_command(model.client, driver_command::RemoveAll{});
        EXPECT_EQ(driver_.wait_for(++sent).size(), sent);
    }
    // Nothing was created in the user's folders.
    EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(Creation, LoadsTheSettingsFileAndLeavesItAsItIs) {
    const std::string text =
        R"({"enabled":false,"monitors":[{"name":"Desk","enabled":true,"monitor":{"id":4}}]})"
        "\n";
    write_config(text);
    ShellContext context(1.0f);
    const std::unique_ptr<app::Application> application = create(context);
    App& model = application->model();
    EXPECT_FALSE(model.enabled);
    ASSERT_EQ(model.monitors.size(), 1u);
    EXPECT_EQ(model.monitors[0].name, "Desk");
    EXPECT_EQ(model.monitors[0].monitor.id, 4u);
    EXPECT_EQ(read_whole(config_path()), text);
    EXPECT_FALSE(fs::exists(registry_value()));
}

// Each step runs only after the one before it has succeeded: the font before the folders,
// the folders before the pipe, the pipe before config.json.
TEST_F(Creation, StopsAtTheFirstFailureInItsOrder) {
    struct Case {
        const char* name;
        bool font;
        bool folders;
        bool driver;
        std::string message_start;
    };
    const Case cases[] = {
        {"no font, no folders, no driver", false, false, false,
         "Windows emoji font not found: No such file or directory"},
        {"no folders, no driver", true, false, false, "Could not get project directory"},
        {"no driver", true, true, false, "a result held an error: "},
    };
    // Never reached: it would end the test process with status 1.
    write_config("not a config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Sources sources = sources_;
        if (!c.font) sources.emoji_font = home() / "missing.ttf";
        if (!c.driver) sources.pipe_name = FakeDriver::unique_name("nobody");
        std::optional<ScopedEnv> no_home;
        if (!c.folders) no_home.emplace("HOME", std::nullopt);
        ShellContext context(1.0f);
        const FatalError error = expect_fatal([&] { app::create(context.creation(), sources); });
        EXPECT_EQ(error.message.substr(0, c.message_start.size()), c.message_start)
            << error.message;
    }
    EXPECT_EQ(read_whole(config_path()), "not a config");
}

// The font's bytes are checked before ImGui sees them: ImGui would end the process on some
// (an assertion) and read past the end of others.
TEST_F(Creation, AnEmojiFontThatHoldsNoUsableFontIsFatalBeforeAnythingElse) {
    const std::string font = read_whole(QUORVEX_TEST_FONT).value();
    write_config(program_cases::kValid);
    const fs::path path = sandbox_.root() / "broken.ttf";
    for (const program_cases::BrokenFont& c : program_cases::kBrokenFonts) {
        SCOPED_TRACE(c.name);
        write_whole(path, c.bytes(font));
        app::Sources sources = sources_;
        sources.emoji_font = path;
        ShellContext context(1.0f);
        const FatalError error = expect_fatal([&] { app::create(context.creation(), sources); });
        EXPECT_EQ(error.message,
                  "Windows emoji font not found: " + path.string() + " holds no usable font");
    }
    EXPECT_EQ(read_whole(config_path()), program_cases::kValid);
    EXPECT_FALSE(fs::exists(registry_value()));
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(Creation, DestroyingTheApplicationClosesThePipe) {
    ShellContext context(1.0f);
    std::unique_ptr<app::Application> application = create(context);
    // The driver serves one client at a time: another one is heard only once ours is gone.
    PipeClient other = PipeClient::connect(sources_.pipe_name).value();
    send_command(other, driver_command::RemoveAll{});
    EXPECT_TRUE(driver_.wait_for(1, 300ms).empty());
    application.reset();
    EXPECT_EQ(driver_.wait_for(1), std::vector<std::string>{"\"RemoveAll\""});
}

TEST_F(Creation, TheCloseHookSavesTellsTheDriverNothingAndLetsTheWindowClose) {
    write_config(R"({"enabled":true,"monitors":[{"name":"","enabled":false,"monitor":{"id":2}}]})");
    ShellContext context(1.0f);
    const std::unique_ptr<app::Application> application = create(context);
    application->model().monitors[0].name = "Renamed";
    EXPECT_TRUE(application->on_close_request());
    EXPECT_EQ(read_whole(config_path()),
              R"({"enabled":true,"monitors":[{"name":"Renamed","enabled":false,"monitor":{"id":2}}]})");
    EXPECT_EQ(read_whole(registry_value()), reg_sz_bytes(R"([{"id":2,"modes":[]}])"));
    EXPECT_TRUE(driver_.wait_for(1, 200ms).empty());
}

// The "Monitor Settings" window, played with in the headless harness.
TEST(MonitorSettingsWindow, CanBeMovedButNotClosedCollapsedOrResized) {
    app::Application application{App{}};
    harness::HeadlessUi ui([&] { application.update(); });
    ui.frames(3);
    ImGuiWindow* window = ui.window("Monitor Settings");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->HasCloseButton);
    const ImVec2 size = window->Size;

    // A double click on the title bar would collapse a collapsible window.
    const ImVec2 on_bar(window->TitleBarRect().Min.x + 4.0f, window->TitleBarRect().GetCenter().y);
    ui.click_at(on_bar);
    ui.click_at(on_bar);
    ui.frames(2);
    EXPECT_FALSE(window->Collapsed);

    // Dragging its lower right corner leaves its size alone.
    ImGuiIO& io = ImGui::GetIO();
    const auto drag = [&](ImVec2 from, ImVec2 by) {
        io.MousePos = from;
        ui.frame();
        io.MouseDown[0] = true;
        ui.frame();
        for (int step = 1; step <= 4; ++step) {
            io.MousePos = from + by * (static_cast<float>(step) / 4.0f);
            ui.frame();
        }
        io.MouseDown[0] = false;
        ui.frames(2);
    };
    drag(window->Rect().Max - ImVec2(2.0f, 2.0f), ImVec2(120.0f, 90.0f));
    EXPECT_EQ(window->Size.x, size.x);
    EXPECT_EQ(window->Size.y, size.y);

    // Its title bar moves it.
    const ImVec2 position = window->Pos;
    drag(ImVec2(window->TitleBarRect().Min.x + 4.0f, window->TitleBarRect().GetCenter().y),
         ImVec2(50.0f, 30.0f));
    EXPECT_EQ(window->Pos.x, position.x + 50.0f);
    EXPECT_EQ(window->Pos.y, position.y + 30.0f);
}

} // namespace
