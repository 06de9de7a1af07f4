/*
 * Drives the part of a monitor's window where a resolution is added: three number fields and a "+"
 * button. A case puts its modes and inputs into the fixture through open, types or clicks, and
 * compares the monitor's numbers and mode map with what is expected. The loops use one fixture for
 * all their cases, so open sets every input anew.
 */
#include <gtest/gtest.h>

#include <string>

#include "monitor_fixture.h"

namespace {

using ui::WidgetKind;

class AddResolution : public MonitorWindowFixture {
protected:
    void open(std::optional<ModeMap> modes, std::uint32_t width = 0, std::uint32_t height = 0,
              std::uint32_t refresh_rate = 0) {
        // 0 stands for an empty field, so a call that gives only modes starts with three empty
        // fields.
        monitor.add_resolution_open = true;
        monitor.add_width = width;
        monitor.add_height = height;
        monitor.add_refresh_rate = refresh_rate;
        start(std::move(modes));
    }
    harness::Query field(std::string_view label) const { return in_add_resolution(label, WidgetKind::text_field); }
    // What the field shows: ImGui's own copy of the text while it is being edited.
    std::string shown(std::string_view label) const {
        const ui::WidgetDescription d = ui.find(field(label));
        // ImGui has a single editing state, which keeps the ID of the last edited field after that
        // field loses the focus. So the field must also be the active one before its text is taken
        // from there.
        const ImGuiInputTextState& editing = ui.context()->InputTextState;
        if (ui.context()->ActiveId == d.id && editing.ID == d.id) return editing.TextA.Data;
        return d.text;
    }
    void plus() { ui.click(in_add_resolution("+", WidgetKind::button)); }
    std::vector<std::uint32_t> inputs() const {
        return {monitor.add_width, monitor.add_height, monitor.add_refresh_rate};
    }
};

TEST_F(AddResolution, FieldsKeepOnlyWhatTheNumberRuleAccepts) {
    // Refused text leaves the number as it was: 4294967296 is one above the 32-bit maximum, so 5
    // stays. The last case is accepted despite its length, since leading zeros do not add to the
    // value. Clearing the field and typing 0 both give 0, shown as empty.
    const struct {
        std::uint32_t before;
        const char* typed;
        std::uint32_t after;
        const char* shown;
    } cases[] = {
        {1920, "abc", 1920, "1920"},
        {1920, "19 20", 1920, "1920"},
        {1920, "", 0, ""},
        {0, "+7", 7, "7"},
        {5, "007", 7, "7"},
        {5, "0", 0, ""},
        {5, "4294967296", 5, "5"},
        {5, "000000000000" "4294967295", 4294967295u, "4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open(std::nullopt, c.before);
        EXPECT_EQ(shown("Width"), c.before ? std::to_string(c.before) : "");
        ui.type(field("Width"), c.typed);
        EXPECT_EQ(monitor.add_width, c.after);
        // The number is checked on both sides of this frame: drawing the field again must tidy the
        // text, "007" to "7", without changing the number.
        ui.frame();
        EXPECT_EQ(shown("Width"), c.shown);
        EXPECT_EQ(monitor.add_width, c.after);
    }
}

TEST_F(AddResolution, AddsAPendingResolutionWithOnePendingRate) {
    const MonitorMode added = mode(800, 600, {pending_rate(60)}, true);
    const MonitorMode existing = mode(1920, 1080, {rate(60)});
    const struct {
        const char* name;
        std::optional<ModeMap> before;
        ModeMap after;
    } cases[] = {
        {"no map yet", std::nullopt, {{"800x600", added}}},
        {"an empty map", ModeMap{}, {{"800x600", added}}},
        {"another resolution", ModeMap{{"1920x1080", existing}}, {{"1920x1080", existing}, {"800x600", added}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off first, so the check below can show that adding a resolution does not switch
        // the monitor on.
        monitor.enabled = false;
        open(c.before, 800, 600, 60);
        plus();
        EXPECT_EQ(monitor.monitor.modes, c.after);
        EXPECT_EQ(inputs(), (std::vector<std::uint32_t>{0, 0, 0}));
        ui.frame();
        EXPECT_EQ(shown("Width"), "");
        EXPECT_EQ(shown("Height"), "");
        EXPECT_EQ(shown("Refresh Rate"), "");
        // This 60 is the hint of the emptied field, not a remainder of the rate that was added.
        EXPECT_EQ(ui.find(field("Refresh Rate")).hint, "60");
        EXPECT_TRUE(monitor.add_resolution_open);
        EXPECT_FALSE(monitor.enabled);
        EXPECT_NE(std::find(labels().begin(), labels().end(), "*800x600"), labels().end());
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AddResolution, RefusesAnEmptyInputAndASizeTheMonitorHas) {
    const ModeMap full_hd = {{"1920x1080", mode(1920, 1080, {rate(60)})}};
    // The size decides, not the rate: 1920x1080 at 75 is refused beside 1920x1080 at 60. It is
    // compared with the stored width and height as well as with the key, hence the entry under
    // "1x1".
    const struct {
        const char* name;
        std::optional<ModeMap> modes;
        std::vector<std::uint32_t> inputs;
    } cases[] = {
        {"no width", std::nullopt, {0, 1080, 60}},
        {"no height", std::nullopt, {1920, 0, 60}},
        {"no refresh rate", ModeMap{}, {1920, 1080, 0}},
        {"nothing", std::nullopt, {0, 0, 0}},
        {"the same size at another rate", full_hd, {1920, 1080, 75}},
        {"the size of a pending resolution", ModeMap{{"1920x1080", mode(1920, 1080, {}, true)}}, {1920, 1080, 60}},
        {"the size stored under another key", ModeMap{{"1x1", mode(1920, 1080, {rate(60)})}}, {1920, 1080, 60}},
        // The key is taken by a resolution of another size (read so from a file): adding
        // would replace it.
        {"the key of another size", ModeMap{{"1920x1080", mode(1, 1, {rate(60)})}}, {1920, 1080, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.modes, c.inputs[0], c.inputs[1], c.inputs[2]);
        plus();
        // A refusal leaves a missing map missing instead of making it an empty one, and keeps the
        // inputs for correction.
        EXPECT_EQ(monitor.monitor.modes, c.modes);
        EXPECT_EQ(inputs(), c.inputs);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AddResolution, TypedValuesCountWithoutConfirmingThem) {
    open(std::nullopt);
    ui.type(field("Width"), "1280");
    ui.type(field("Height"), "720");
    ui.type(field("Refresh Rate"), "75");  // still being edited when "+" is pressed
    plus();
    // The key is built from the typed size, 1280 and 720 giving "1280x720", and the unconfirmed 75
    // becomes its one pending rate.
    EXPECT_EQ(monitor.monitor.modes, (ModeMap{{"1280x720", mode(1280, 720, {pending_rate(75)}, true)}}));
}

} // namespace
