// One frame of the panel with ten monitors, every monitor's window and "Add Resolution"
// window open, in the headless ImGui (no GL): the cost of the program's own drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "app/application.h"
#include "harness/headless_ui.h"
#include "ui/monitor_window/monitor_window.h"
#include "ui/widget_description.h"
#include "ui/widgets.h"

namespace {

// Ten monitors of three resolutions with three refresh rates each, all windows open.
App ten_monitors() {
    App app;
    for (std::uint32_t id = 1; id <= 10; ++id) {
        MonitorState state;
        state.name = "Monitor number " + std::to_string(id);
        state.enabled = id % 2 == 0;
        state.monitor.id = id;
        ModeMap modes;
        const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
            {1920, 1080}, {2560, 1440}, {3840, 2160}};
        for (const auto& [width, height] : sizes) {
            MonitorMode mode{width, height, {{60}, {120}, {144}}};
            modes.emplace(std::to_string(width) + "x" + std::to_string(height), mode);
        }
        state.monitor.modes = std::move(modes);
        state.window_open = true;
        state.add_resolution_open = true;
        app.monitors.push_back(std::move(state));
    }
    return app;
}

// The harness describes every widget to find it; the program describes nothing.
void stop_describing() { ui::set_widget_listener({}); }

// What the program draws each frame: the "Monitor Settings" window and, from its rows, the
// windows of the monitors.
void BM_ApplicationFrame(benchmark::State& state) {
    app::Application application(ten_monitors());
    harness::HeadlessUi ui([&] { application.update(); });
    stop_describing();
    ui.frames(5);
    for (auto _ : state) ui.frame();
}
BENCHMARK(BM_ApplicationFrame)->Unit(benchmark::kMicrosecond);

// The ten monitor windows and their "Add Resolution" windows alone, shown from a window of
// their own.
void BM_MonitorWindowsFrame(benchmark::State& state) {
    App app = ten_monitors();
    harness::HeadlessUi ui([&] {
        ui::begin_window("Monitor Settings", {}, nullptr, 0);
        for (MonitorState& monitor : app.monitors) monitor_window::show(app.client, monitor);
        ImGui::End();
    });
    stop_describing();
    ui.frames(5);
    for (auto _ : state) ui.frame();
}
BENCHMARK(BM_MonitorWindowsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
