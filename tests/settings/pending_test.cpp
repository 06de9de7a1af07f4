/*
 * Checks how pending entries are kept out of what the driver gets. A table feeds each mode map to
 * to_driver_monitor and requires_setup, then calls discard_pending and asks both again: the
 * answers must not change, because the conversion already ignores what discarding removes. A
 * second test makes sure that discarding leaves the other fields of the state alone.
 */
#include "settings/pending.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr bool kPending = true;

// The fixed id 7 must come through the conversion and the discard unchanged.
MonitorState state_with(std::optional<ModeMap> modes) {
    MonitorState state;
    state.monitor = {7, std::move(modes)};
    return state;
}

// Each case: a monitor's modes, what discard_pending leaves of them, the driver's modes and
// whether the monitor requires setup.
struct PendingCase {
    const char* what;
    std::optional<ModeMap> modes;
    // nullopt stays nullopt, while a map that loses its last entry stays as an empty map.
    std::optional<ModeMap> after_discard;
    // One entry for each confirmed rate of a confirmed resolution, in key order and with repeats
    // kept. Sizes come from the fields, not the key: "1x1" holding 1920 by 1080 sorts before
    // "2560x1440" and gives {1920, 1080, 60}.
    std::vector<DriverMode> driver_modes;
    // True in the rows where driver_modes is empty. A confirmed resolution alone is not enough:
    // without a confirmed rate the monitor still requires setup.
    bool requires_setup;
};

TEST(PendingEntries, Table) {
    const PendingCase cases[] = {
        {"keys in byte order, not by size",
         ModeMap{{"800x600", {800, 600, {{60}}}}, {"1920x1080", {1920, 1080, {{60}}}},
                 {"1280x720", {1280, 720, {{60}}}}},
         ModeMap{{"800x600", {800, 600, {{60}}}}, {"1920x1080", {1920, 1080, {{60}}}},
                 {"1280x720", {1280, 720, {{60}}}}},
         {{1280, 720, 60}, {1920, 1080, 60}, {800, 600, 60}}, false},
        {"a pending rate beside a confirmed one",
         ModeMap{{"1920x1080", {1920, 1080, {{60}, {75, kPending}}}}},
         ModeMap{{"1920x1080", {1920, 1080, {{60}}}}},
         {{1920, 1080, 60}}, false},
        {"a confirmed resolution with only a pending rate",
         ModeMap{{"1920x1080", {1920, 1080, {{60, kPending}}}}},
         ModeMap{{"1920x1080", {1920, 1080, {}}}},
         {}, true},
        {"a pending resolution goes whole, confirmed rates and all",
         ModeMap{{"1280x720", {1280, 720, {{60}, {75, kPending}}, kPending}},
                 {"1920x1080", {1920, 1080, {{144}}}}},
         ModeMap{{"1920x1080", {1920, 1080, {{144}}}}},
         {{1920, 1080, 144}}, false},
        {"the only resolution pending: the map stays, empty",
         ModeMap{{"1920x1080", {1920, 1080, {{60}}, kPending}}},
         ModeMap{},
         {}, true},
        {"no map", std::nullopt, std::nullopt, {}, true},
        {"an empty map", ModeMap{}, ModeMap{}, {}, true},
        {"a confirmed resolution without rates",
         ModeMap{{"1920x1080", {1920, 1080, {}}}},
         ModeMap{{"1920x1080", {1920, 1080, {}}}},
         {}, true},
        {"a key that disagrees with its fields: ordered by key, converted by fields",
         ModeMap{{"2560x1440", {2560, 1440, {{60}}}}, {"1x1", {1920, 1080, {{60}}}}},
         ModeMap{{"2560x1440", {2560, 1440, {{60}}}}, {"1x1", {1920, 1080, {{60}}}}},
         {{1920, 1080, 60}, {2560, 1440, 60}}, false},
        {"nothing merged: equal rates, two keys for one size",
         ModeMap{{"a", {640, 480, {{60}, {60}}}}, {"b", {640, 480, {{60}}}}},
         ModeMap{{"a", {640, 480, {{60}, {60}}}}, {"b", {640, 480, {{60}}}}},
         {{640, 480, 60}, {640, 480, 60}, {640, 480, 60}}, false},
    };
    for (const PendingCase& c : cases) {
        MonitorState state = state_with(c.modes);
        // Converted while the pending entries are still there, so to_driver_monitor has to skip
        // them itself and a caller need not discard first.
        const DriverMonitor driver = to_driver_monitor(state.monitor);
        EXPECT_EQ(driver, (DriverMonitor{7, c.driver_modes})) << c.what;
        EXPECT_EQ(requires_setup(state), c.requires_setup) << c.what;

        state.discard_pending();
        EXPECT_EQ(state.monitor.modes, c.after_discard) << c.what;
        // Discarding keeps everything the driver form uses.
        EXPECT_EQ(to_driver_monitor(state.monitor), driver) << c.what;
        EXPECT_EQ(requires_setup(state), c.requires_setup) << c.what;
    }
}

TEST(PendingEntries, DiscardTouchesOnlyPendingEntries) {
    // The resolution itself is pending, so the discard has something to remove while the fields
    // set below must survive.
    MonitorState state = state_with(ModeMap{{"1x1", {1, 1, {{60, kPending}}, kPending}}});
    state.name = "Desk";
    state.enabled = true;
    state.add_width = 1920;
    state.window_open = true;
    state.discard_pending();
    EXPECT_EQ(state.name, "Desk");
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.add_width, 1920u);
    EXPECT_TRUE(state.window_open);
    EXPECT_EQ(state.monitor.id, 7u);
}

} // namespace
