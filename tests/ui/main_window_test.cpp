#include "ui/main_window/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "fake_driver/fake_driver.h"
#include "harness/headless_ui.h"
#include "settings/config_json.h"
#include "support/driver_inbox.h"
#include "support/fatal_capture.h"
#include "support/settings_sandbox.h"
#include "ui/widgets.h"

namespace {

using ui::WidgetKind;
using Messages = std::vector<std::string>;

constexpr const char* main_window_name = "Monitor Settings";

MonitorState monitor(std::uint32_t id, bool enabled, std::optional<ModeMap> modes = std::nullopt,
                     std::string name = "") {
    MonitorState state;
    state.name = std::move(name);
    state.enabled = enabled;
    state.monitor = {id, std::move(modes)};
    return state;
}

// The monitors of the cases, each with its config.json form and its driver form.
struct Sample {
    MonitorState state;
    std::string config;
    std::string driver;
};

// On, with a confirmed 1920x1080 at 60 Hz, and pending entries that never leave the program.
const Sample on_with_modes{
    monitor(1, true,
            ModeMap{{"1920x1080", {1920, 1080, {{60, false}, {75, true}}, false}},
                    {"800x600", {800, 600, {{60, false}}, true}}}),
    R"({"name":"","enabled":true,"monitor":{"id":1,"modes":{"1920x1080":)"
    R"({"width":1920,"height":1080,"refresh_rates":[{"rate":60}]}}}})",
    R"({"id":1,"modes":[{"width":1920,"height":1080,"refresh_rate":60}]})"};
// On, with only a pending resolution: it requires setup.
const Sample on_pending_only{monitor(2, true, ModeMap{{"800x600", {800, 600, {{60, true}}, true}}}),
                             R"({"name":"","enabled":true,"monitor":{"id":2,"modes":{}}})",
                             R"({"id":2,"modes":[]})"};
const Sample off_with_modes{
    monitor(3, false, ModeMap{{"1024x768", {1024, 768, {{60, false}}, false}}}),
    R"({"name":"","enabled":false,"monitor":{"id":3,"modes":{"1024x768":)"
    R"({"width":1024,"height":768,"refresh_rates":[{"rate":60}]}}}})",
    R"({"id":3,"modes":[{"width":1024,"height":768,"refresh_rate":60}]})"};
const Sample on_without_modes{monitor(4, true), R"({"name":"","enabled":true,"monitor":{"id":4}})",
                              R"({"id":4,"modes":[]})"};

std::string json_list(const std::vector<std::string>& items) {
    std::string list = "[";
    for (const std::string& item : items) list += (list.size() > 1 ? "," : "") + item;
    return list + "]";
}

std::string config_of(bool enabled, const std::vector<std::string>& monitors) {
    return std::string(R"({"enabled":)") + (enabled ? "true" : "false") + R"(,"monitors":)" +
           json_list(monitors) + "}";
}

// The vertices of the last frame inside `rect`, in the order in which they are drawn (a
// draw list's vertices are kept in the order they were made, its indices in drawing order).
std::vector<ImDrawVert> in_drawing_order(const ImRect& rect) {
    std::vector<ImDrawVert> drawn;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawIdx index : list.IdxBuffer)
            if (rect.Contains(list.VtxBuffer[index].pos)) drawn.push_back(list.VtxBuffer[index]);
    }
    return drawn;
}

// The "Monitor Settings" window as the application opens it, over an App whose client is
// connected to a fake driver and whose saves go to a sandbox.
class MainWindowFixture : public testing::Test, public SettingsSandbox {
protected:
    MainWindowFixture() {
        auto connected = PipeClient::connect(pipe_name);
        EXPECT_TRUE(connected.ok());
        app.client.replace(std::move(connected).value());
        app.config_path = config_path();
    }

    // Lays the window out in a new ImGui context: nothing is known of earlier cases. At a
    // scale, the style and the text are as large as the shell makes them there.
    void start(bool enabled, std::vector<MonitorState> monitors,
               ImVec2 display = ImVec2(1280, 1024), float scale = 1.0f) {
        app.enabled = enabled;
        app.monitors = std::move(monitors);
        ui.restart();
        ui.set_display_size(display);
        ui.host().pixels_per_point = scale;
        ImGui::GetStyle().ScaleAllSizes(scale);
        ImGui::GetIO().FontGlobalScale = scale;
        ui.frames(3);
    }

    // What the driver received since the last call.
    Messages messages() { return inbox.fresh(app.client); }

    static harness::Query in_main(std::string_view label, WidgetKind kind, int index = 0) {
        return {.window = main_window_name, .label = label, .kind = kind, .index = index};
    }
    static harness::Query master() { return in_main("", WidgetKind::toggle); }
    static harness::Query monitor_switch(int row) {
        return in_main("", WidgetKind::toggle, row + 1);
    }
    static harness::Query minus(int row) { return in_main("-", WidgetKind::button, row); }
    static harness::Query row(int row) { return in_main("", WidgetKind::row_area, row); }

    // Clicks, then moves the pointer away and lets every animation come to rest.
    void click_and_settle(const harness::Query& query) {
        ui.click(query);
        ui.move_mouse(ImVec2(1200, 1000));
        ui.advance(0.5f);
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> found;
        for (const ui::WidgetDescription& d : ui.widgets())
            if (d.kind == WidgetKind::label && d.window == main_window_name)
                found.push_back(d.label);
        return found;
    }
    std::vector<std::uint32_t> ids() const {
        std::vector<std::uint32_t> found;
        for (const MonitorState& m : app.monitors) found.push_back(m.monitor.id);
        return found;
    }
    // The vertices drawn in `colour` inside `rect`.
    int vertices_of(const ImRect& rect, ImU32 colour) const {
        int count = 0;
        for (const ImDrawVert& v : ui.vertices_in(rect)) count += v.col == colour;
        return count;
    }
    bool shown(std::string_view window) const {
        for (const ui::WidgetDescription& d : ui.widgets())
            if (d.kind == WidgetKind::window && d.window.ends_with(window)) return true;
        return false;
    }

    std::string pipe_name = FakeDriver::unique_name("main-window");
    FakeDriver driver{pipe_name};
    DriverInbox inbox{driver};
    app::Application application{App{}};
    App& app = application.model();
    harness::HeadlessUi ui{[this] {
        ImGui::GetStyle().FramePadding = ui::points(10, 5);  // the program's button margin
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        application.update();
    }};
};

// One user action of the window: what reaches the driver, and what is saved.
enum class Action { master_switch, monitor_switch, minus, plus, save, row_click };

struct ActionCase {
    const char* name;
    bool master;
    std::vector<Sample> monitors;
    Action action;
    Messages sent;
    std::optional<std::string> config;  // nothing: config.json is not written
    std::optional<std::string> value;   // nothing: the registry value is not written
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class UserAction : public MainWindowFixture, public testing::WithParamInterface<ActionCase> {};

TEST_P(UserAction, SendsAndSavesWhatTheActionCallsFor) {
    const ActionCase& c = GetParam();
    std::vector<MonitorState> monitors;
    for (const Sample& s : c.monitors) monitors.push_back(s.state);
    start(c.master, monitors);

    switch (c.action) {
    case Action::master_switch: click_and_settle(master()); break;
    case Action::monitor_switch: click_and_settle(monitor_switch(0)); break;
    case Action::plus: ui.click(in_main("+", WidgetKind::button)); break;
    case Action::save: ui.click(in_main("Save", WidgetKind::button)); break;
    case Action::row_click:
        ui.click(in_main(labels().at(1), WidgetKind::label));
        EXPECT_TRUE(app.monitors[0].window_open);
        EXPECT_TRUE(shown("###mon" + std::to_string(app.monitors[0].monitor.id)));
        break;
    case Action::minus: {
        const std::string label = labels().at(1);
        ui.click(minus(0));
        EXPECT_TRUE(app.monitors.empty());
        EXPECT_EQ(labels().at(1), label) << "the row is still drawn in the frame of the click";
        ui.frame();
        EXPECT_EQ(ui.try_find(row(0)), nullptr);
        EXPECT_FALSE(ui.try_find(in_main(label, WidgetKind::label)));
        break;
    }
    }
    EXPECT_EQ(messages(), c.sent);
    EXPECT_EQ(config_text(), c.config);
    EXPECT_EQ(value_bytes(), c.value ? std::optional(reg_sz_bytes(*c.value)) : std::nullopt);
}

const ActionCase user_actions[] = {
    {"MasterOnSendsEveryMonitorThatIsOn", false,
     {on_with_modes, on_pending_only, off_with_modes}, Action::master_switch,
     {R"({"Add":[)" + on_with_modes.driver + "," + on_pending_only.driver + "]}"},
     config_of(true, {on_with_modes.config, on_pending_only.config, off_with_modes.config}),
     json_list({on_with_modes.driver, on_pending_only.driver, off_with_modes.driver})},
    {"MasterOnWithNoMonitorOnSendsNothing", false, {off_with_modes}, Action::master_switch, {},
     config_of(true, {off_with_modes.config}), json_list({off_with_modes.driver})},
    {"MasterOffRemovesAll", true, {off_with_modes, on_with_modes}, Action::master_switch,
     {R"("RemoveAll")"}, config_of(false, {off_with_modes.config, on_with_modes.config}), "[]"},
    {"MasterOffWithNoMonitorOnSendsNothing", true, {off_with_modes}, Action::master_switch, {},
     config_of(false, {off_with_modes.config}), "[]"},
    {"MonitorOnWhileMasterOnAddsIt", true, {off_with_modes}, Action::monitor_switch,
     {R"({"Add":[)" + off_with_modes.driver + "]}"}, std::nullopt, std::nullopt},
    {"MonitorOnWhileMasterOffSendsNothing", false, {off_with_modes}, Action::monitor_switch, {},
     std::nullopt, std::nullopt},
    {"MonitorOffWhileMasterOffRemovesIt", false, {on_with_modes}, Action::monitor_switch,
     {R"({"Remove":[1]})"}, std::nullopt, std::nullopt},
    {"MonitorOffWhileMasterOnRemovesIt", true, {on_with_modes}, Action::monitor_switch,
     {R"({"Remove":[1]})"}, std::nullopt, std::nullopt},
    {"MinusOnAMonitorOnWithOnlyPendingResolutionsRemovesIt", true, {on_pending_only},
     Action::minus, {R"({"Remove":[2]})"}, std::nullopt, std::nullopt},
    {"MinusOnAMonitorOffSendsNothing", true, {off_with_modes}, Action::minus, {}, std::nullopt,
     std::nullopt},
    {"MinusOnAMonitorOnWithoutResolutionsSendsNothing", true, {on_without_modes}, Action::minus,
     {}, std::nullopt, std::nullopt},
    {"PlusSendsAndSavesNothing", true, {on_with_modes}, Action::plus, {}, std::nullopt,
     std::nullopt},
    {"SaveSavesAndSendsNothing", false, {on_with_modes, on_pending_only}, Action::save, {},
     config_of(false, {on_with_modes.config, on_pending_only.config}), "[]"},
    {"ARowClickOpensTheMonitorsWindowOnly", true, {on_with_modes}, Action::row_click, {},
     std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, UserAction, testing::ValuesIn(user_actions),
                         [](const testing::TestParamInfo<ActionCase>& info) {
                             return info.param.name;
                         });

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, AddRuleTakesTheFirstPositionWhoseIdDoesNotMatch) {
    const struct {
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
        std::size_t position;
    } cases[] = {
        {{1, 2, 4}, {1, 2, 3, 4}, 2},
        {{1, 2, 3}, {1, 2, 3, 4}, 3},
        {{}, {1}, 0},
        {{5}, {1, 5}, 0},
        {{2, 1}, {1, 2, 1}, 0},  // read in another order: the id is given twice
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        std::vector<MonitorState> monitors;
        for (const std::uint32_t id : c.before)
            monitors.push_back(monitor(id, true, ModeMap{}, "kept"));
        start(true, monitors);
        const std::vector<std::string> drawn = labels();

        ui.click(in_main("+", WidgetKind::button));
        EXPECT_EQ(ids(), c.after);
        MonitorState added;
        added.monitor.id = c.after[c.position];
        EXPECT_EQ(app.monitors[c.position], added);
        EXPECT_EQ(labels(), drawn) << "the new row is drawn from the next frame on";
        ui.frame();
        EXPECT_EQ(labels().at(c.position + 1),
                  "Monitor " + std::to_string(added.monitor.id) + ui::warning_sign);
        EXPECT_EQ(ui.try_find(in_main("+", WidgetKind::button)) != nullptr, c.after.size() < 10);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(config_text());
    EXPECT_FALSE(value_bytes());
}

TEST_F(MainWindow, FromTenMonitorsOnASeparatorTakesThePlaceOfPlus) {
    std::string twelve = R"({"enabled":true,"monitors":[)";
    for (int id = 1; id <= 12; ++id)
        twelve += std::string(id > 1 ? "," : "") +
                  R"({"name":"","enabled":false,"monitor":{"id":)" + std::to_string(id) + "}}";
    auto read = read_config(twelve + "]}");
    ASSERT_TRUE(read.ok());
    std::vector<MonitorState> from_file = std::move(read).value().monitors;
    ASSERT_EQ(from_file.size(), 12u);

    for (const std::size_t count : {10u, 12u}) {
        SCOPED_TRACE(count);
        start(true, std::vector<MonitorState>(from_file.begin(), from_file.begin() + count));
        EXPECT_EQ(ui.try_find(in_main("+", WidgetKind::button)), nullptr);
        EXPECT_NE(ui.try_find(row(static_cast<int>(count) - 1)), nullptr);
        EXPECT_EQ(ui.try_find(row(static_cast<int>(count))), nullptr);
        EXPECT_EQ(labels().back(), "Monitor " + std::to_string(count) + ui::warning_sign);

        // The separator's line, left of "Save" in the last row.
        const ui::WidgetDescription save = ui.find(in_main("Save", WidgetKind::button));
        const ImRect first_cell(ImVec2(0, save.rect.Min.y),
                                ImVec2(save.rect.Min.x, save.rect.Max.y));
        EXPECT_GT(vertices_of(first_cell, ImGui::GetColorU32(ImGuiCol_Separator)), 0);
    }
}

TEST_F(MainWindow, RowsShowTheSwitchesTheMonitorsAndTheirWarnings) {
    const MonitorState without_rates = monitor(7, false, ModeMap{{"640x480", {640, 480, {}, false}}});
    start(true, {monitor(1, false, std::nullopt, "Desk"), on_with_modes.state,
                 on_pending_only.state, without_rates});
    const std::string warning = ui::warning_sign;
    EXPECT_EQ(labels(), (std::vector<std::string>{"Enabled", "Desk" + warning, "Monitor 1",
                                                  "Monitor 2" + warning, "Monitor 7" + warning}));
    EXPECT_EQ(ui.find(in_main("Enabled", WidgetKind::label)).hover_text,
              "Enable/disable all monitors");
    EXPECT_EQ(ui.find(master()).hover_text, "Enable/disable all monitors");
    EXPECT_TRUE(ui.find(master()).selected);
    EXPECT_EQ(ui.try_find(in_main("No monitors" + warning, WidgetKind::label)), nullptr);

    const bool requires_setup[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ui::WidgetDescription label = ui.find(in_main(labels()[i + 1], WidgetKind::label));
        const ui::WidgetDescription toggle = ui.find(monitor_switch(i));
        EXPECT_EQ(toggle.hover_text, "Enable/disable monitor");
        EXPECT_EQ(toggle.enabled, !requires_setup[i]);
        EXPECT_EQ(toggle.selected, app.monitors[i].enabled);
        EXPECT_EQ(label.hover_text, requires_setup[i] ? "This monitor requires setup" : "");
        EXPECT_EQ(vertices_of(label.rect, ui::warning_colour) > 0, requires_setup[i]);
        EXPECT_EQ(vertices_of(label.rect, ImGui::GetColorU32(ImGuiCol_Text)) > 0,
                  !requires_setup[i]);
    }
    EXPECT_NE(ui.try_find(in_main("+", WidgetKind::button)), nullptr);
    EXPECT_NE(ui.try_find(in_main("Save", WidgetKind::button)), nullptr);
}

TEST_F(MainWindow, AnEmptyListSaysHowToAddAMonitor) {
    start(true, {});
    const std::string no_monitors = std::string("No monitors") + ui::warning_sign;
    EXPECT_EQ(labels(), (std::vector<std::string>{"Enabled", no_monitors}));
    const ui::WidgetDescription label = ui.find(in_main(no_monitors, WidgetKind::label));
    EXPECT_EQ(label.hover_text, "Click the + button to add a monitor");
    EXPECT_GT(vertices_of(label.rect, ui::warning_colour), 0);
    EXPECT_EQ(vertices_of(label.rect, ImGui::GetColorU32(ImGuiCol_Text)), 0);
    EXPECT_EQ(ui.try_find(row(0)), nullptr);
    EXPECT_NE(ui.try_find(in_main("+", WidgetKind::button)), nullptr);
    EXPECT_NE(ui.try_find(in_main("Save", WidgetKind::button)), nullptr);
}

TEST_F(MainWindow, GridSpacesColumnsAndRowsAndPutsTheMasterSwitchAtTheRightEdge) {
    start(true, {on_with_modes.state, off_with_modes.state});
    float first_column_right = ui.find(in_main("+", WidgetKind::button)).rect.Max.x;
    for (const std::string& label : labels())
        first_column_right =
            std::max(first_column_right, ui.find(in_main(label, WidgetKind::label)).rect.Max.x);

    const ImRect minus_0 = ui.find(minus(0)).rect;
    const ImRect minus_1 = ui.find(minus(1)).rect;
    EXPECT_FLOAT_EQ(minus_0.Min.x - first_column_right, 80.0f);
    EXPECT_FLOAT_EQ(minus_1.Min.y - minus_0.Max.y, 20.0f);
    EXPECT_FLOAT_EQ(ui.find(in_main("Save", WidgetKind::button)).rect.Min.x, minus_0.Min.x);
    EXPECT_FLOAT_EQ(ui.find(master()).rect.Max.x, ui.find(monitor_switch(0)).rect.Max.x);
    EXPECT_GT(ui.find(master()).rect.Min.x, minus_0.Max.x);
}

// Each monitor's row, the first one's too, is an area of its own that covers the row.
TEST_F(MainWindow, ARowIsHighlightedBeneathItsCellsAndOpensItsMonitorsWindow) {
    start(true, {on_with_modes.state, off_with_modes.state});
    const ui::WidgetDescription enabled = ui.find(in_main("Enabled", WidgetKind::label));
    const ui::WidgetDescription save = ui.find(in_main("Save", WidgetKind::button));
    ImRect grid = enabled.rect;
    grid.Add(ui.find(master()).rect);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ImRect area = ui.find(row(i)).rect;
        const ImRect label = ui.find(in_main(labels()[i + 1], WidgetKind::label)).rect;
        EXPECT_FLOAT_EQ(area.Min.x, grid.Min.x - 2.0f);
        EXPECT_FLOAT_EQ(area.Max.x, grid.Max.x + 2.0f);
        EXPECT_TRUE(area.Contains(label));
        EXPECT_TRUE(area.Contains(ui.find(minus(i)).rect));
        EXPECT_TRUE(area.Contains(ui.find(monitor_switch(i)).rect));
        EXPECT_GT(area.Min.y, enabled.rect.Max.y);
        EXPECT_LT(area.Max.y, save.rect.Min.y);
        if (i == 1) {
            EXPECT_FLOAT_EQ(area.Min.y, ui.find(row(0)).rect.Max.y);
        }

        ui.move_mouse(label.GetCenter());
        ui.frame();
        // The highlight is drawn before the label: it lies beneath.
        const std::vector<ImDrawVert> drawn = in_drawing_order(area);
        std::size_t fill_end = 0, text_start = drawn.size();
        ImRect fill_bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (std::size_t v = 0; v < drawn.size(); ++v) {
            if (drawn[v].col == IM_COL32(50, 50, 50, 255)) {
                fill_end = v + 1;
                fill_bounds.Add(drawn[v].pos);
            } else if (drawn[v].col == ImGui::GetColorU32(ImGuiCol_Text) &&
                       label.Contains(drawn[v].pos)) {
                text_start = std::min(text_start, v);
            }
        }
        ASSERT_GT(fill_end, 0u) << "no highlight";
        EXPECT_LE(fill_end, text_start);
        EXPECT_NEAR(fill_bounds.Min.x, area.Min.x, 1.0f);
        EXPECT_NEAR(fill_bounds.Max.x, area.Max.x, 1.0f);
        EXPECT_NEAR(fill_bounds.Min.y, area.Min.y, 1.0f);
        EXPECT_NEAR(fill_bounds.Max.y, area.Max.y, 1.0f);
    }
    ui.move_mouse(enabled.rect.GetCenter());
    ui.frame();
    for (const ImDrawVert& v : ui.vertices_in(grid)) EXPECT_NE(v.col, IM_COL32(50, 50, 50, 255));

    // Its "-" and its switch keep their clicks; anywhere else on the row opens the window.
    click_and_settle(monitor_switch(1));
    EXPECT_TRUE(app.monitors[1].enabled);
    EXPECT_FALSE(app.monitors[0].window_open);
    EXPECT_FALSE(app.monitors[1].window_open);
    const ImRect area = ui.find(row(1)).rect;
    // Between the columns, near the row's top.
    ui.click_at(ImVec2(ui.find(minus(1)).rect.Min.x - 40.0f, area.Min.y + 3.0f));
    EXPECT_TRUE(app.monitors[1].window_open);
    EXPECT_TRUE(shown("###mon3"));
    EXPECT_FALSE(app.monitors[0].window_open);
    ui.frames(2);
    EXPECT_TRUE(shown("###mon3"));
    EXPECT_FALSE(shown("###mon1"));
    ui.click(minus(0));
    EXPECT_FALSE(shown("###mon1"));
    EXPECT_EQ(messages(),
              (Messages{R"({"Add":[)" + off_with_modes.driver + "]}", R"({"Remove":[1]})"}));
}

TEST_F(MainWindow, TwoQuickClicksOnTheMasterSwitchGiveOneDecisionAndOneSave) {
    start(true, {on_with_modes.state, off_with_modes.state});
    ui.click(master());
    EXPECT_FALSE(app.enabled);
    ui.click(master());
    EXPECT_TRUE(app.enabled);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(config_text()) << "nothing is saved before the animation has come to rest";

    ui.move_mouse(ImVec2(1200, 1000));
    ui.advance(0.5f);
    EXPECT_EQ(messages(), (Messages{R"({"Add":[)" + on_with_modes.driver + "]}"}));
    EXPECT_EQ(config_text(), config_of(true, {on_with_modes.config, off_with_modes.config}));

    std::filesystem::remove(config_path());
    ui.advance(0.5f);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(config_text());
}

TEST_F(MainWindow, AMonitorThatRequiresSetupHasAFadedSwitchThatIgnoresClicks) {
    start(true, {on_pending_only.state});
    ASSERT_FALSE(ui.find(monitor_switch(0)).enabled);
    click_and_settle(monitor_switch(0));
    EXPECT_TRUE(app.monitors[0].enabled);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MainWindow, LosingTheLastResolutionInItsWindowShowsInTheRowInTheSameFrame) {
    MonitorState opened = on_with_modes.state;
    opened.monitor.modes = ModeMap{{"1920x1080", {1920, 1080, {{60, false}}, false}}};
    opened.window_open = true;
    start(true, {opened});
    ASSERT_EQ(labels()[1], "Monitor 1");
    ASSERT_TRUE(ui.find(monitor_switch(0)).enabled);

    ui.click({.window = "###mon1", .label = "-", .kind = WidgetKind::button});  // the resolution's
    EXPECT_EQ(labels()[1], std::string("Monitor 1") + ui::warning_sign);
    EXPECT_FALSE(ui.find(monitor_switch(0)).enabled);
    EXPECT_FALSE(ui.find(monitor_switch(0)).selected);
    EXPECT_EQ(messages(), (Messages{R"({"Remove":[1]})"}));
}

// The driver has gone away, so the command is a fatal error: had the save come first,
// config.json would hold the new state.
TEST_F(MainWindow, TheCommandReachesTheDriverBeforeTheSaveBegins) {
    start(true, {on_with_modes.state});
    driver.stop();
    ui.click(master());
    ui.move_mouse(ImVec2(1200, 1000));
    expect_fatal([&] { ui.advance(0.5f); });
    EXPECT_FALSE(config_text());
    EXPECT_FALSE(value_bytes());
}

// What the window holds while it fits the display, also at a scale that makes its title bar
// a fraction of a pixel high.
TEST_F(MainWindow, ContentThatFitsShowsNoScrollBarAndTheWheelMovesNothing) {
    for (const float scale : {1.0f, 1.25f}) {
        SCOPED_TRACE(scale);
        start(true, {on_with_modes.state, off_with_modes.state}, ImVec2(1280, 1024), scale);
        const ImGuiWindow& window = *ui.window(main_window_name);
        EXPECT_FALSE(window.ScrollbarX);
        EXPECT_FALSE(window.ScrollbarY);
        // As large as its content, to the next whole pixel.
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(window.Size.x,
                  std::ceil(window.ContentSizeIdeal.x + 2.0f * style.WindowPadding.x));
        EXPECT_EQ(window.Size.y, std::ceil(window.TitleBarHeight() + window.ContentSizeIdeal.y +
                                           2.0f * style.WindowPadding.y));

        const ImRect save = ui.find(in_main("Save", WidgetKind::button)).rect;
        for (const ImVec2 notches : {ImVec2(0, 3), ImVec2(0, -3), ImVec2(3, 0), ImVec2(-3, 0)}) {
            ui.turn_wheel(window.InnerClipRect.GetCenter(), notches.y, notches.x);
            ui.frame();
            EXPECT_EQ(window.Scroll.x, 0.0f);
            EXPECT_EQ(window.Scroll.y, 0.0f);
            EXPECT_EQ(ui.find(in_main("Save", WidgetKind::button)).rect.Min.y, save.Min.y);
        }
    }
}

// The window stops at the display's edges and scrolls there, so that every control can be
// brought into view with the wheel and used.
TEST_F(MainWindow, ContentBeyondTheDisplaysEdgesCanBeScrolledIntoReach) {
    std::vector<MonitorState> sixty_four;
    for (std::uint32_t id = 1; id <= 64; ++id) {
        sixty_four.push_back(on_with_modes.state);
        sixty_four.back().monitor.id = id;
    }
    const std::vector<MonitorState> sixteen(sixty_four.begin(), sixty_four.begin() + 16);
    MonitorState long_name = off_with_modes.state;
    long_name.name = "The monitor on the far left of the desk, beside the window and below the "
                     "shelf with the plants, which shows the calendar, the mail and the weather";
    const struct {
        const char* name;
        std::vector<MonitorState> monitors;
        ImVec2 display;
        harness::Query control;
        ImVec2 wheel;  // notches right and down per frame
        bool cut_right;
        bool cut_below;
        Messages sent;
        bool saved;
    } cases[] = {
        {"Save below sixteen monitors", sixteen, ImVec2(1000, 800),
         in_main("Save", WidgetKind::button), ImVec2(0, 1), false, true, {}, true},
        {"the 30th of 64 monitors' -", sixty_four, ImVec2(1280, 1024), minus(29), ImVec2(0, 1),
         false, true, {R"({"Remove":[30]})"}, false},
        {"the switch beside a long name", {long_name}, ImVec2(1000, 800), monitor_switch(0),
         ImVec2(1, 0), true, false, {R"({"Add":[)" + off_with_modes.driver + "]}"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(true, c.monitors, c.display);
        const ImGuiWindow& window = *ui.window(main_window_name);
        ASSERT_FALSE(ui.reachable(c.control));
        EXPECT_EQ(window.ScrollbarX, c.cut_right);
        EXPECT_EQ(window.ScrollbarY, c.cut_below);
        // It ends at the edge that cuts it off.
        EXPECT_EQ(window.Pos.x + window.Size.x == c.display.x, c.cut_right);
        EXPECT_EQ(window.Pos.y + window.Size.y == c.display.y, c.cut_below);

        ASSERT_TRUE(ui.scroll_into_reach(c.control, c.wheel.y, c.wheel.x));
        click_and_settle(c.control);
        EXPECT_EQ(messages(), c.sent);
        EXPECT_EQ(config_text().has_value(), c.saved);
        std::filesystem::remove(config_path());
    }
}

// A switch is 36 x 18 points and lines up with what its row holds beside it: the master
// switch with "Enabled", a monitor's switch with its "-".
TEST_F(MainWindow, SwitchesAre36By18PointsInTheMiddleOfTheirRows) {
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        start(true, {on_with_modes.state}, ImVec2(1280, 1024), scale);
        const std::pair<harness::Query, harness::Query> rows[] = {
            {master(), in_main("Enabled", WidgetKind::label)},
            {monitor_switch(0), minus(0)},
        };
        for (const auto& [toggle, beside] : rows) {
            const ImRect rect = ui.find(toggle).rect;
            EXPECT_FLOAT_EQ(rect.GetWidth(), 36.0f * scale);
            EXPECT_FLOAT_EQ(rect.GetHeight(), 18.0f * scale);
            EXPECT_NEAR(rect.GetCenter().y, ui.find(beside).rect.GetCenter().y, 0.5f);
        }
    }
}

} // namespace
