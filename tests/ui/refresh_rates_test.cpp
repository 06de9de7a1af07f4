/*
 * Drives the refresh-rate part of the monitor window through simulated clicks and typing, then
 * compares both the drawn labels and the monitor's mode data. Each test opens every resolution's
 * section first and addresses widgets by their position among those with the same label and kind,
 * counted from 0. The sections share one input value, so the tests also check what it holds after
 * a click on "+".
 */
#include <gtest/gtest.h>

#include <string>

#include "monitor_fixture.h"

namespace {

using ui::WidgetKind;

class RefreshRates : public MonitorWindowFixture {
protected:
    // Shows the window with every resolution's rates open.
    void open(ModeMap modes, std::uint32_t input = 0) {
        monitor.new_refresh_rate = input;
        // The count has to be taken before the map is moved into start().
        const int count = static_cast<int>(modes.size());
        start(std::move(modes));
        for (int i = 0; i < count; ++i) {
            open_header(i);
            // The section's content is drawn by later frames, so these run before the next header
            // is opened or a test looks for widgets.
            ui.frames(2);
        }
    }
    // The add-rate "+" of a resolution's section; the window's own "+" comes after them all.
    void plus(int section) { ui.click(in_window("+", WidgetKind::button, section)); }
    harness::Query input(int section) const { return in_window("", WidgetKind::text_field, section); }
    // The labels drawn after a resolution's label, up to the next one.
    std::vector<std::string> rates_of(const std::string& resolution) const {
        // A label containing an "x" counts as the next resolution and ends the list: "1920x1080",
        // "75", "*60", "800x600" gives {"75", "*60"} for the first. An unknown resolution gives an
        // empty list, just as one without rates does.
        const std::vector<std::string> all = labels();
        auto it = std::find(all.begin(), all.end(), resolution);
        std::vector<std::string> rates;
        if (it == all.end()) return rates;
        for (++it; it != all.end() && it->find('x') == std::string::npos; ++it) rates.push_back(*it);
        return rates;
    }
};

TEST_F(RefreshRates, RowsFollowTheListOrderWithPendingMarks) {
    open({{"1920x1080", mode(1920, 1080, {rate(75), pending_rate(60), rate(50)})}});
    EXPECT_EQ(rates_of("1920x1080"), (std::vector<std::string>{"75", "*60", "50"}));
    // One "-" per rate, after the resolution's own.
    EXPECT_NE(ui.try_find(in_window("-", WidgetKind::button, 3)), nullptr);
    // Index 0 is the resolution's own "-" and 1 to 3 belong to the three rates, so index 4 must
    // not exist.
    EXPECT_EQ(ui.try_find(in_window("-", WidgetKind::button, 4)), nullptr);
}

TEST_F(RefreshRates, AResolutionWithoutRatesShowsOnlyTheInput) {
    open({{"1920x1080", mode(1920, 1080, {})}});
    EXPECT_TRUE(rates_of("1920x1080").empty());
    // Index 0 would be the resolution's own button; index 1 would be that of a first rate.
    EXPECT_EQ(ui.try_find(in_window("-", WidgetKind::button, 1)), nullptr);
    EXPECT_NE(ui.try_find(input(0)), nullptr);
    EXPECT_NE(ui.try_find(in_window("+", WidgetKind::button, 1)), nullptr);  // and the window's own
}

TEST_F(RefreshRates, PlusIgnoresAnEmptyInputAndARateTheResolutionHas) {
    const struct {
        const char* name;
        std::vector<RefreshRate> rates;
        std::uint32_t input;
    } cases[] = {
        {"empty input", {rate(60)}, 0},
        {"a confirmed rate", {rate(60), rate(75)}, 75},
        {"a pending rate", {rate(60), pending_rate(75)}, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept as the expected value: open() takes its map by value, so this one stays as it was
        // before the click.
        const ModeMap modes = {{"1920x1080", mode(1920, 1080, c.rates)}};
        open(modes, c.input);
        plus(0);
        EXPECT_EQ(monitor.monitor.modes, modes);
        // An ignored click leaves the input alone, whereas a successful add resets it to 0.
        EXPECT_EQ(monitor.new_refresh_rate, c.input);
        ui.frame();
        EXPECT_EQ(ui.find(input(0)).text, c.input ? std::to_string(c.input) : "");
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(RefreshRates, TheInputIsSharedAndANewRateIsAppendedPendingToItsResolutionOnly) {
    open({{"1920x1080", mode(1920, 1080, {rate(60)})}, {"800x600", mode(800, 600, {rate(60)})}});
    // Typed in the second section and looked for in the first, which shows the shared value once
    // another frame is drawn.
    ui.type(input(1), "144");
    EXPECT_EQ(monitor.new_refresh_rate, 144u);
    ui.frame();
    EXPECT_EQ(ui.find(input(0)).text, "144");

    plus(1);
    // Both resolutions start with the same rate, so an add to the wrong section or to both would
    // show here.
    EXPECT_EQ(monitor.monitor.modes,
              (ModeMap{{"1920x1080", mode(1920, 1080, {rate(60)})},
                       {"800x600", mode(800, 600, {rate(60), pending_rate(144)})}}));
    EXPECT_EQ(monitor.new_refresh_rate, 0u);
    ui.frame();
    EXPECT_EQ(rates_of("800x600"), (std::vector<std::string>{"60", "*144"}));
    EXPECT_EQ(ui.find(input(0)).text, "");
    EXPECT_EQ(ui.find(input(1)).text, "");
    EXPECT_TRUE(messages().empty());
}

} // namespace
