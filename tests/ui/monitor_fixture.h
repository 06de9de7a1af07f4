// A monitor's window driven headlessly, with its pipe client connected to a fake driver.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_driver/fake_driver.h"
#include "harness/headless_ui.h"
#include "ipc/pipe_client.h"
#include "settings/model.h"
#include "support/driver_inbox.h"
#include "ui/monitor_window/monitor_window.h"
#include "ui/widgets.h"

inline MonitorMode mode(std::uint32_t width, std::uint32_t height, std::vector<RefreshRate> rates,
                        bool pending = false) {
    return MonitorMode{width, height, std::move(rates), pending};
}

inline RefreshRate rate(std::uint32_t value) { return {value, false}; }
inline RefreshRate pending_rate(std::uint32_t value) { return {value, true}; }

class MonitorWindowFixture : public ::testing::Test {
protected:
    MonitorWindowFixture() {
        monitor.monitor.id = 1;
        monitor.window_open = true;
    }

    // Shows the window a first time in a new ImGui context (ImGui lays a new window out
    // before it draws it), so that cases in a loop do not share headers or windows.
    void start(std::optional<ModeMap> modes) {
        monitor.monitor.modes = std::move(modes);
        ui.restart();
        ui.frames(2);
    }

    // What the driver received since the last call.
    std::vector<std::string> messages() { return inbox.fresh(client); }

    harness::Query in_window(std::string_view label, ui::WidgetKind kind, int index = 0) const {
        return {.window = "###mon1", .label = label, .kind = kind, .index = index};
    }
    harness::Query in_add_resolution(std::string_view label, ui::WidgetKind kind, int index = 0) const {
        return {.window = "###add_res1", .label = label, .kind = kind, .index = index};
    }
    // The labels drawn in the monitor's window, in order.
    std::vector<std::string> labels() const {
        std::vector<std::string> found;
        for (const ui::WidgetDescription& d : ui.widgets())
            if (d.kind == ui::WidgetKind::label && d.window.ends_with("###mon1")) found.push_back(d.label);
        return found;
    }
    // The title the window has in the last frame.
    std::string title(std::string_view window = "###mon1") const {
        for (const ui::WidgetDescription& d : ui.widgets())
            if (d.kind == ui::WidgetKind::window && d.window.ends_with(window)) return d.label;
        return "(not shown)";
    }
    void open_header(int index) { ui.click(in_window("Refresh rates", ui::WidgetKind::header, index)); }

    std::string pipe_name = FakeDriver::unique_name("monitor-window");
    FakeDriver driver{pipe_name};
    BorrowGuard<PipeClient> client{connect()};
    DriverInbox inbox{driver};
    MonitorState monitor;
    // What each frame draws; the monitor's window alone unless a test says otherwise.
    std::function<void()> draw = [this] {
        if (monitor.window_open) monitor_window::show(client, monitor);
    };
    harness::HeadlessUi ui{[this] { draw(); }};

private:
    PipeClient connect() {
        auto connected = PipeClient::connect(pipe_name);
        EXPECT_TRUE(connected.ok());
        return std::move(connected).value();
    }
};

inline const std::string no_resolutions = std::string("No resolutions") + ui::warning_sign;
