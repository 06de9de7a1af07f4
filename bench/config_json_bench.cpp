// config.json speed: reading and writing a large config, and skipping a deep member.
//   build/default/bench/config_json_bench
#include <benchmark/benchmark.h>

#include <string>

#include "settings/config_json.h"

namespace {

// 10,000 monitors with 10 resolutions of 3 refresh rates each (about 10 MB of text).
App large_app() {
    App app;
    for (std::uint32_t id = 1; id <= 10000; ++id) {
        MonitorState& state = app.monitors.emplace_back();
        state.name = "Monitor " + std::to_string(id);
        state.enabled = id % 2 == 0;
        state.monitor.id = id;
        ModeMap& modes = state.monitor.modes.emplace();
        for (std::uint32_t m = 0; m < 10; ++m) {
            // The sizes run from 640x480 (m = 0) to 3520x2100 (m = 9); the width grows at each
            // step, so the ten keys of a monitor are distinct.
            const std::uint32_t width = 640 + 320 * m, height = 480 + 180 * m;
            modes.emplace(std::to_string(width) + "x" + std::to_string(height),
                          MonitorMode{width, height, {{60}, {75}, {144}}});
        }
    }
    return app;
}

void write_large_config(benchmark::State& state) {
    // Built before the loop, so the time covers write_config and not the making of the model.
    const App app = large_app();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The string is made and destroyed inside the loop, so its allocation and release count in
        // the time too.
        const std::string text = write_config(app);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The library wants the total for the whole run, hence one text's size times the iterations.
    // The model is the same in each pass, so the last size serves for all.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void read_large_config(benchmark::State& state) {
    const std::string text = write_config(large_app());
    for (auto _ : state) {
        auto app = read_config(text);
        if (!app) state.SkipWithError("refused");
        benchmark::DoNotOptimize(app);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A skipped member nested 1,000,000 levels deep.
void skip_deep_member(benchmark::State& state) {
    constexpr std::size_t kDepth = 1'000'000;
    // Equal runs of opening and closing brackets keep the text well-formed, a little over
    // 2,000,000 bytes. A reader that took a stack frame per level could run out of stack here.
    const std::string text = R"({"enabled":true,"monitors":[],"deep":)" + std::string(kDepth, '[') +
                             std::string(kDepth, ']') + "}";
    for (auto _ : state) {
        auto app = read_config(text);
        if (!app) state.SkipWithError("refused");
        benchmark::DoNotOptimize(app);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(write_large_config)->Unit(benchmark::kMillisecond);
BENCHMARK(read_large_config)->Unit(benchmark::kMillisecond);
BENCHMARK(skip_deep_member)->Unit(benchmark::kMillisecond);
