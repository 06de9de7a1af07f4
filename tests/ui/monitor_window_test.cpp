/*
 * Drives a monitor's window headlessly and checks what it draws, how it changes the MonitorState
 * and what the fake driver receives. Most tests fill in the monitor, call start to draw it in a
 * new ImGui context, then click or type through queries that pick a widget by window id, label,
 * kind and index. start replaces the modes but leaves the name, the enabled flag and the open
 * flags, so loops set the ones they depend on again. Messages are handed out once, so an empty
 * check after a loop covers the whole loop.
 */
#include "ui/monitor_window/monitor_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "monitor_fixture.h"
#include "ui/monitor_window/deferred_edits.h"

namespace {

using ui::WidgetKind;
using Messages = std::vector<std::string>;

// Compared as a whole list, so it demands exactly one message. The 1 is the id that the fixture
// gives its monitor.
const Messages remove_1 = {R"({"Remove":[1]})"};

using MonitorWindow = MonitorWindowFixture;

TEST_F(MonitorWindow, TitleAndHintNameAMonitorWithoutNameAndTheTitleFollowsTypingNextFrame) {
    start(std::nullopt);
    const ui::WidgetDescription field = ui.find(in_window("Name", WidgetKind::text_field));
    EXPECT_EQ(title(), "Monitor 1");
    EXPECT_EQ(field.hint, "Monitor 1");
    EXPECT_EQ(field.text, "");
    EXPECT_EQ(field.hover_text, "Monitor name");
    EXPECT_EQ(ui.find(in_window("Name", WidgetKind::label)).hover_text, "Monitor name");
    // Kept to show that the new title does not make a new window. ImGui builds a window's identity
    // from the part of its name from "###" on, so the text before it may change while the position
    // stays.
    const ImVec2 place = ui.window("###mon1")->Pos;

    ui.type(in_window("Name", WidgetKind::text_field), "Desk");
    EXPECT_EQ(monitor.name, "Desk");
    EXPECT_EQ(title(), "Monitor 1");  // the title was made before the field took the text
    ui.frame();
    EXPECT_EQ(title(), "Desk");
    EXPECT_EQ(ui.find(in_window("Name", WidgetKind::text_field)).hint, "Monitor 1");
    EXPECT_EQ(ui.window("###mon1")->Pos.x, place.x);
    EXPECT_EQ(ui.window("###mon1")->Pos.y, place.y);
    EXPECT_TRUE(messages().empty());
}

// ImGui would read "##" in a window's name as the start of a part it does not show.
TEST_F(MonitorWindow, TheTitleShowsTheNameExactlyAsTypedUnderTheWindowsOwnId) {
    const struct {
        const char* name;
        const char* title;
    } cases[] = {
        {"Desk##2", "Desk##2"}, {"##hidden", "##hidden"}, {"x###y", "x###y"}, {"Desk #", "Desk #"},
        {"100%", "100%"},       {"Office", "Office"},     {"", "Monitor 1"},
    };
    // The name is set before start because the title is made while a frame is drawn. An empty name
    // is the one case that falls back to "Monitor 1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.name = c.name;
        start(std::nullopt);
        EXPECT_EQ(title(), c.title);
        ASSERT_NE(ui.window("###mon1"), nullptr);
        EXPECT_EQ(ui.find(in_window("Name", WidgetKind::text_field)).text, c.name);

        // The text the title bar draws, between its collapse and close buttons.
        const ImGuiStyle& style = ImGui::GetStyle();
        // The title bar's buttons are as wide as the font is high, so the font size also tells how
        // much to cut off at both ends.
        const float font = ImGui::GetFontSize();
        ImRect text_area = ui.window("###mon1")->TitleBarRect();
        text_area.Min.x += style.FramePadding.x + font + 1.0f;
        text_area.Max.x -= 2.0f * style.FramePadding.x + font;
        // An inverted rectangle, so the first vertex added sets both corners. If no text is drawn,
        // the width stays negative and the comparison below fails.
        ImRect drawn(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const ImDrawVert& v : ui.vertices_in(text_area))
            if (v.col == ImGui::GetColorU32(ImGuiCol_Text)) drawn.Add(v.pos);
        // The false argument makes ImGui measure the text after "##" as well. With true, "Desk##2"
        // would be measured as "Desk" and a shortened title would pass.
        const float width = ImGui::CalcTextSize(c.title, nullptr, false).x;
        // The tolerance is needed because glyph quads start and end at the ink of the letters,
        // while CalcTextSize adds up their advance widths.
        EXPECT_NEAR(drawn.GetWidth(), width, 0.2f * font);
    }
}

TEST_F(MonitorWindow, TheNameFieldHasATextMarginOf4By2PointsInTheMiddleOfItsRow) {
    monitor.name = "Desk";
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // Calls restart instead of start, since the style and font scale have to be in place
        // before the first frame. The new context also brings a fresh style, so the scaling by 2
        // does not build on an earlier case.
        ui.restart();
        ui.host().pixels_per_point = scale;
        ImGui::GetStyle().ScaleAllSizes(scale);
        // Set after ScaleAllSizes, which would multiply this padding too. It differs from the
        // field's own margin on purpose of the check: a field using it at scale 1 would be the
        // font size plus 10 high, not plus 4.
        ImGui::GetStyle().FramePadding = ui::points(10.0f, 5.0f);  // the program's button margin
        ImGui::GetIO().FontGlobalScale = scale;
        ui.frames(2);
        const ImRect field = ui.find(in_window("Name", WidgetKind::text_field)).rect;
        const ImRect label = ui.find(in_window("Name", WidgetKind::label)).rect;
        // The margin of 2 counts above and below the text, so at scale 2 the field is the font
        // size plus 8 pixels high.
        EXPECT_FLOAT_EQ(field.GetHeight(), ImGui::GetFontSize() + 2.0f * 2.0f * scale);
        EXPECT_FLOAT_EQ(field.GetWidth(), 100.0f * scale);
        EXPECT_NEAR(field.GetCenter().y, label.GetCenter().y, 0.5f);

        // Where the glyphs of "Desk" would be, 4 x 2 points inside the field.
        const ImFont& font = *ImGui::GetFont();
        // Glyph metrics are in the units of the font's own size. FontGlobalScale raises
        // GetFontSize but not FontSize, so the metrics must be multiplied by this ratio to give
        // pixels on screen.
        const float glyph_scale = ImGui::GetFontSize() / font.FontSize;
        float top = FLT_MAX;
        // Y grows downwards, so the smallest Y0 belongs to the tallest glyph, and that one sets
        // the upper edge of the drawn text.
        for (const char c : std::string("Desk")) top = std::min(top, font.FindGlyph(c)->Y0);
        ImRect text(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const ImDrawVert& v : ui.vertices_in(field))
            if (v.col == ImGui::GetColorU32(ImGuiCol_Text)) text.Add(v.pos);
        // The first glyph alone decides the left edge. Its X0 is the gap between the pen position
        // and the ink, which the margin does not include.
        EXPECT_FLOAT_EQ(text.Min.x,
                        field.Min.x + 4.0f * scale + font.FindGlyph('D')->X0 * glyph_scale);
        EXPECT_FLOAT_EQ(text.Min.y, field.Min.y + 2.0f * scale + top * glyph_scale);
    }
}

// A window with so many resolutions that the display cuts it off stops at the display's
// bottom edge and scrolls there, down to its buttons.
TEST_F(MonitorWindow, ManyResolutionsScrollAndTheButtonsBelowThemCanBeReached) {
    // Widths 1000 to 1390 in steps of 10 give 40 resolutions. They and their rates are pending, so
    // Save has something to change in each.
    ModeMap many;
    for (std::uint32_t width = 1000; width < 1400; width += 10)
        many.emplace(std::to_string(width) + "x1080", mode(width, 1080, {pending_rate(60)}, true));
    monitor.enabled = true;
    start(many);
    const ImGuiWindow& window = *ui.window("###mon1");
    EXPECT_TRUE(window.ScrollbarY);
    EXPECT_FALSE(window.ScrollbarX);
    EXPECT_EQ(window.Pos.y + window.Size.y, ImGui::GetIO().DisplaySize.y);

    const harness::Query save = in_window("Save", WidgetKind::button);
    // Save must start out of reach, or the scrolling below would prove nothing.
    ASSERT_FALSE(ui.reachable(save));
    ASSERT_TRUE(ui.scroll_into_reach(save, 1.0f));
    ui.click(save);
    // Guards the loop: if Save had dropped entries, checking just the remaining ones could still
    // pass.
    ASSERT_EQ(monitor.monitor.modes->size(), many.size());
    for (const auto& [key, resolution] : *monitor.monitor.modes) {
        EXPECT_FALSE(resolution.pending) << key;
        EXPECT_FALSE(resolution.refresh_rates[0].pending) << key;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(MonitorWindow, WithoutResolutionsShowsAWarningForAbsentAndEmptyMaps) {
    for (const std::optional<ModeMap>& modes : {std::optional<ModeMap>(), std::optional<ModeMap>(ModeMap{})}) {
        SCOPED_TRACE(modes ? "empty map" : "absent map");
        start(modes);
        const ui::WidgetDescription warning = ui.find(in_window(no_resolutions, WidgetKind::label));
        EXPECT_EQ(warning.hover_text, "Add a resolution to setup");
        const std::vector<ImDrawVert> drawn = ui.vertices_in(warning.rect);
        // Without this check the colour loop would pass on a label that drew nothing.
        ASSERT_FALSE(drawn.empty());
        for (const ImDrawVert& v : drawn) EXPECT_EQ(v.col, ui::warning_colour);
        // The warning sign is drawn, not replaced by ImGui's sign for a missing glyph.
        EXPECT_FALSE(std::string(warning.label).ends_with("?"));
        // The sign has to take up room of its own: the label must be more than 5 pixels wider than
        // the words and their space.
        EXPECT_GT(warning.rect.GetWidth(), ImGui::CalcTextSize("No resolutions ").x + 5.0f);
    }
}

TEST_F(MonitorWindow, ListsResolutionsInKeyByteOrderLabelledWithTheirOwnSize) {
    start(ModeMap{
        {"800x600", mode(800, 600, {rate(60)})},
        {"1024x768", mode(1024, 768, {pending_rate(60)}, true)},
        {"1x1", mode(1920, 1080, {rate(60)})},  // a key read from a file that does not match
    });
    // Keys compare byte by byte: "1024x768" comes before "1x1" because '0' is less than 'x', and
    // "800x600" comes last although its width is smaller than 1024. The "*" marks the pending
    // resolution, and the key "1x1" is shown as 1920x1080 because the label comes from the mode.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Name", "*1024x768", "1920x1080", "800x600"}));
}

// A click on a "-" of the window; `header` opens that resolution's rates first.
struct Removal {
    const char* name;
    ModeMap modes;
    // The monitor's state before the click. Off is tried too, because losing the last resolution
    // tells the driver in either state.
    bool enabled;
    // Index of the header in drawing order, which follows the map's keys. Without a value the
    // headers stay closed and the rates' "-" buttons are not counted.
    std::optional<int> header;
    // A resolution's own "-" comes before those of its opened rates. With header 0 open on rates
    // 60, 75 and 90, index 0 removes the resolution, 1 the rate 60 and 2 the rate 75.
    int minus;  // which "-" of the window, in drawing order
    ModeMap after = {};
};

class Removals : public MonitorWindow {
protected:
    // The window showing the case's monitor, with the header of its "-" open when it has one.
    void arrange(const Removal& c) {
        // Set again for each case, since the click of the case before may have switched the
        // monitor off.
        monitor.enabled = c.enabled;
        start(c.modes);
        if (c.header) {
            open_header(*c.header);
            ui.frames(2);
        }
    }
};

// Removal cascades: a resolution goes with its last rate, and when no resolution is left the
// monitor is switched off and a Remove message is sent.
TEST_F(Removals, LosingTheLastResolutionSwitchesOffAndTellsTheDriver) {
    const Removal cases[] = {
        {"last rate", {{"1920x1080", mode(1920, 1080, {rate(60)})}}, true, 0, 1},
        {"last rate, pending, monitor off",
         {{"1920x1080", mode(1920, 1080, {pending_rate(60)}, true)}}, false, 0, 1},
        {"the resolution's own -", {{"1920x1080", mode(1920, 1080, {rate(60), rate(75)})}}, true,
         std::nullopt, 0},
        {"the resolution's own -, pending, off", {{"1920x1080", mode(1920, 1080, {}, true)}}, false,
         std::nullopt, 0},
    };
    for (const Removal& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c);
        ui.click(in_window("-", WidgetKind::button, c.minus));
        // The map must be empty but present; an absent map would not compare equal.
        EXPECT_EQ(monitor.monitor.modes, ModeMap{});
        EXPECT_FALSE(monitor.enabled);
        EXPECT_EQ(messages(), remove_1);
        ui.frame();
        EXPECT_NE(ui.try_find(in_window(no_resolutions, WidgetKind::label)), nullptr);
    }
}

TEST_F(Removals, ThatLeaveResolutionsSendNothing) {
    const Removal cases[] = {
        {"a rate among others", {{"1920x1080", mode(1920, 1080, {rate(60), rate(75), pending_rate(90)})}},
         true, 0, 2, {{"1920x1080", mode(1920, 1080, {rate(60), pending_rate(90)})}}},
        {"the last rate of one of two resolutions",
         {{"1920x1080", mode(1920, 1080, {rate(60)})}, {"800x600", mode(800, 600, {rate(60)})}}, true, 0, 1,
         {{"800x600", mode(800, 600, {rate(60)})}}},
        {"one of two resolutions",
         {{"1920x1080", mode(1920, 1080, {rate(60)})}, {"800x600", mode(800, 600, {rate(60)})}}, false,
         std::nullopt, 1, {{"1920x1080", mode(1920, 1080, {rate(60)})}}},
    };
    for (const Removal& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c);
        // Taken with the header already open, so the click is the one thing that can change the
        // rows.
        const std::vector<std::string> before = labels();
        ui.click(in_window("-", WidgetKind::button, c.minus));
        EXPECT_EQ(monitor.monitor.modes, c.after);
        EXPECT_EQ(monitor.enabled, c.enabled);
        // The rows drawn in the click frame are those from before the click.
        EXPECT_EQ(labels(), before);
        ui.frame();
        EXPECT_NE(labels(), before);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(MonitorWindow, ClearDropsPendingEntriesAndSaveConfirmsThem) {
    const ModeMap mixed = {
        {"1920x1080", mode(1920, 1080, {rate(60), pending_rate(75)})},
        {"800x600", mode(800, 600, {pending_rate(60)}, true)},
    };
    // Clear is not the same as pressing "-". A confirmed resolution whose single rate was pending
    // stays with no rates, and clearing away the last resolution neither switches the monitor off
    // nor sends a message.
    const struct {
        const char* button;
        ModeMap before;
        ModeMap after;
    } cases[] = {
        {"Clear", mixed, {{"1920x1080", mode(1920, 1080, {rate(60)})}}},
        {"Clear", {{"800x600", mode(800, 600, {pending_rate(60)}, true)}}, {}},
        {"Clear", {{"1920x1080", mode(1920, 1080, {pending_rate(60)})}}, {{"1920x1080", mode(1920, 1080, {})}}},
        {"Save", mixed,
         {{"1920x1080", mode(1920, 1080, {rate(60), rate(75)})}, {"800x600", mode(800, 600, {rate(60)})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on " + std::to_string(c.before.size()) + " resolutions");
        monitor.enabled = true;
        start(c.before);
        ui.click(in_window(c.button, WidgetKind::button));
        EXPECT_EQ(monitor.monitor.modes, c.after);
        EXPECT_TRUE(monitor.enabled);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(MonitorWindow, PlusOpensAddResolutionInTheSameFrameAndClosingHidesBoth) {
    start(std::nullopt);
    EXPECT_EQ(ui.try_find(in_add_resolution("Width", WidgetKind::text_field)), nullptr);
    ui.click(in_window("+", WidgetKind::button));
    EXPECT_TRUE(monitor.add_resolution_open);
    EXPECT_NE(ui.try_find(in_add_resolution("Width", WidgetKind::text_field)), nullptr);
    ui.frames(2);

    ui.click_close_button("###mon1");
    EXPECT_FALSE(monitor.window_open);
    // Closing the monitor's window leaves this flag set, which is why both windows come back when
    // window_open is set again below.
    EXPECT_TRUE(monitor.add_resolution_open);
    ui.frame();
    // The Add Resolution window vanishes as well because monitor_window::show draws it, and draw
    // skips that call while window_open is false.
    EXPECT_TRUE(ui.widgets().empty());

    monitor.window_open = true;  // as the main window does when the row is clicked
    ui.frames(2);
    EXPECT_NE(ui.try_find(in_window("Name", WidgetKind::text_field)), nullptr);
    EXPECT_NE(ui.try_find(in_add_resolution("Width", WidgetKind::text_field)), nullptr);

    ui.click_close_button("###add_res1");
    EXPECT_FALSE(monitor.add_resolution_open);
    EXPECT_TRUE(monitor.window_open);
    ui.frame();
    EXPECT_EQ(ui.try_find(in_add_resolution("Width", WidgetKind::text_field)), nullptr);
    EXPECT_NE(ui.try_find(in_window("Name", WidgetKind::text_field)), nullptr);
}

// Replaces the fixture's draw, so that the place a new window takes can be compared with the
// window it was opened from.
class MonitorWindowPlace : public MonitorWindowFixture {
protected:
    // As the main window shows it: from within a cell of its own grid, the main window
    // standing at `opener_place`; then "+" opens the Add Resolution window.
    void show_from_main_window(ImVec2 opener_place);
};

void MonitorWindowPlace::show_from_main_window(ImVec2 opener_place) {
    // The place is captured by value because draw keeps this function and runs it after
    // show_from_main_window has returned.
    draw = [this, opener_place] {
        ImGui::SetNextWindowPos(opener_place);
        ImGui::Begin("Monitor Settings", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        if (ui::begin_grid("monitors", 2, {})) {
            ImGui::TableNextRow();
            ui::grid_cell();
            // Called in the middle of a cell, before its label, so the test notices if showing
            // other windows disturbs the grid that is being filled.
            if (monitor.window_open) monitor_window::show(client, monitor);
            ui::label("Monitor 1");
            ui::grid_cell();
            ui::label("after");
            ui::end_grid();
        }
        ImGui::End();
    };
    // start's two frames then draw the main window alone, so its automatic size is settled before
    // the monitor's window is placed beside it.
    monitor.window_open = false;
    start(std::nullopt);
    monitor.window_open = true;  // opened later, as by a click on its row
    ui.frames(2);
    ui.click(in_window("+", WidgetKind::button));
    ui.frames(2);
}

TEST_F(MonitorWindowPlace, OpensBesideTheWindowItIsShownFrom) {
    show_from_main_window(ImVec2(10, 10));

    const ImGuiWindow& settings = *ui.window("Monitor Settings");
    const ImGuiWindow& window = *ui.window("###mon1");
    const ImGuiWindow& add = *ui.window("###add_res1");
    EXPECT_GE(window.Pos.x, settings.Pos.x + settings.Size.x);
    EXPECT_GE(add.Pos.x, window.Pos.x + window.Size.x);
    // The main window's grid goes on where it stood.
    const ui::WidgetDescription after = ui.find({.window = "Monitor Settings", .label = "after"});
    EXPECT_GT(after.rect.Min.x, ui.find({.window = "Monitor Settings", .label = "Monitor 1"}).rect.Max.x);
}

// A window stops at the display's edge: beside a main window that reaches the edge, a new
// window would be a narrow strip there. It opens its full width left of the edge instead.
TEST_F(MonitorWindowPlace, OpensItsFullWidthWithinTheDisplayBesideAWindowAtItsEdge) {
    const float display_width = 1280;  // the harness's display
    // The main window starts at 1280 - 120 = 1160, which leaves less than the 200 pixels the
    // monitor's window must have. It can fit only by moving left.
    show_from_main_window(ImVec2(display_width - 120, 10));

    for (const auto& [name, width] : {std::pair{"###mon1", 200.0f}, {"###add_res1", 60.0f}}) {
        SCOPED_TRACE(name);
        const ImGuiWindow& window = *ui.window(name);
        EXPECT_GE(window.Size.x, width);
        EXPECT_GE(window.Pos.x, 0.0f);
        EXPECT_LE(window.Pos.x + window.Size.x, display_width);
        EXPECT_FALSE(window.ScrollbarX);  // its whole width in view
    }
    EXPECT_TRUE(ui.reachable(in_window("Name", WidgetKind::text_field)));
}

// Edits recorded in one frame, applied in their fixed order.
TEST_F(MonitorWindow, DeferredEditsApplyRemovalsBeforeTheAddition) {
    using monitor_window::DeferredEdits;
    using monitor_window::RateToAdd;
    using monitor_window::RateToRemove;
    const ModeMap two = {
        {"1920x1080", mode(1920, 1080, {rate(60), rate(75)})},
        {"800x600", mode(800, 600, {rate(60)})},
    };
    const struct {
        const char* name;
        DeferredEdits edits;
        ModeMap after;
        // The rate input starts at 90. It becomes 0 when the rate is added and keeps its value
        // when the addition is ignored.
        std::uint32_t input_after;
    } cases[] = {
        {"the removed rate may come back", {RateToRemove{"1920x1080", 0}, {}, RateToAdd{"1920x1080", 60}},
         {{"1920x1080", mode(1920, 1080, {rate(75), pending_rate(60)})}, {"800x600", mode(800, 600, {rate(60)})}},
         0},
        {"no rate is added to a resolution that went with its last rate",
         {RateToRemove{"800x600", 0}, {}, RateToAdd{"800x600", 90}},
         {{"1920x1080", mode(1920, 1080, {rate(60), rate(75)})}}, 90},
        {"nor to a removed resolution", {{}, "1920x1080", RateToAdd{"1920x1080", 90}},
         {{"800x600", mode(800, 600, {rate(60)})}}, 90},
        {"a duplicate rate is ignored", {{}, {}, RateToAdd{"800x600", 60}}, two, 90},
        {"keys that are gone do nothing", {RateToRemove{"1x1", 0}, "2x2", RateToAdd{"3x3", 90}}, two, 90},
    };
    // In the first case removing index 0 takes 60 away and leaves 75, then 60 is appended as
    // pending. With the addition first, 60 would be a duplicate and be ignored, and the removal
    // would then leave 75 alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.monitor.modes = two;
        monitor.new_refresh_rate = 90;
        monitor.enabled = true;
        monitor_window::apply_deferred_edits(monitor, c.edits, client);
        EXPECT_EQ(monitor.monitor.modes, c.after);
        EXPECT_EQ(monitor.new_refresh_rate, c.input_after);
        // At least one resolution is left in each of these cases, so the monitor stays on and the
        // driver hears nothing.
        EXPECT_TRUE(monitor.enabled);
    }
    EXPECT_TRUE(messages().empty());

    // A frame's two removals of the last resolution tell the driver once.
    monitor.monitor.modes = ModeMap{{"800x600", mode(800, 600, {rate(60)})}};
    // Taking rate 0 already removes 800x600 with it, so the second removal names a key that is
    // gone and must not cause a second message.
    monitor_window::apply_deferred_edits(monitor, {RateToRemove{"800x600", 0}, "800x600", {}}, client);
    EXPECT_EQ(monitor.monitor.modes, ModeMap{});
    EXPECT_FALSE(monitor.enabled);
    EXPECT_EQ(messages(), remove_1);
}

} // namespace
