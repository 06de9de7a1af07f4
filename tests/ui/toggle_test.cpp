#include "ui/toggle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness/headless_ui.h"
#include "ui/animate.h"

namespace {

using ui::WidgetKind;

// One switch in a window, with its trigger; remembers the value at every report.
struct Switch {
    bool value = false;
    bool disabled = false;
    const char* hover_text = nullptr;
    std::vector<bool> reports;
    ui::ToggleResponse response;
    int frame = 0;
    std::vector<int> report_frames;
    harness::HeadlessUi ui{[this] { draw(); }};

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Switches");
        ImGui::BeginDisabled(disabled);
        response = ui::toggle("##switch", value, hover_text);
        ImGui::EndDisabled();
        if (ui::clicked_after_animation(ui::trigger_id(response.id), response.clicked)) {
            reports.push_back(value);
            report_frames.push_back(frame);
        }
        ImGui::End();
        ++frame;
    }
    ui::WidgetDescription widget() const {
        return ui.find({.window = "Switches", .label = "", .kind = WidgetKind::toggle});
    }
    void click() {
        ui.click({.window = "Switches", .label = "", .kind = WidgetKind::toggle});
        ui.move_mouse(ImVec2(1000, 1000));
    }
};

// The colours drawn around a switch that is at rest and not hovered, and the centre of its
// knob's outline: the colour that is neither its fill nor its track's outline.
struct Drawn {
    std::set<ImU32> colours;
    std::optional<ImU32> knob_outline;
    float knob_centre_x = NAN;
};

Drawn drawn(const harness::HeadlessUi& ui, const ImRect& rect, bool on) {
    ImRect area = rect;
    area.Expand(2.0f);
    const std::vector<ImDrawVert> vertices = ui.vertices_in(area);
    const ImU32 fill = ImGui::GetColorU32(on ? ImGuiCol_CheckMark : ImGuiCol_FrameBg);
    Drawn d;
    for (const ImDrawVert& v : vertices)
        if ((v.col & IM_COL32_A_MASK) != 0) d.colours.insert(v.col);
    const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    for (const ImU32 colour : d.colours)
        if (colour != fill && colour != border) d.knob_outline = colour;
    EXPECT_TRUE(d.knob_outline) << "no knob drawn";
    if (!d.knob_outline) return d;
    float sum = 0.0f;
    int count = 0;
    for (const ImDrawVert& v : vertices)
        if (v.col == *d.knob_outline) {
            sum += v.pos.x;
            ++count;
        }
    d.knob_centre_x = sum / static_cast<float>(count);
    return d;
}

float knob_centre_x(const harness::HeadlessUi& ui, const ImRect& rect, bool on) {
    return drawn(ui, rect, on).knob_centre_x;
}

TEST(Toggle, FirstFrameShowsTheKnobAtRestAtItsEnd) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Switch s;
        s.value = on;
        s.ui.frames(2);  // a new window is drawn from its second frame on
        const ImRect rect = s.widget().rect;
        EXPECT_FLOAT_EQ(rect.GetWidth(), 2.0f * rect.GetHeight());
        EXPECT_FLOAT_EQ(rect.GetHeight(), 18.0f);
        const float r = 0.5f * rect.GetHeight();
        EXPECT_NEAR(knob_centre_x(s.ui, rect, on), on ? rect.Max.x - r : rect.Min.x + r, 0.01f);
        EXPECT_FALSE(s.ui.host().repaint_requested);
        EXPECT_TRUE(s.widget().selected == on);
    }
}

// The track keeps ImGui's border colour around it; the knob is outlined in the text colour
// while off and, while on, in a colour that reads on the on-fill: the text colour tinted
// towards that fill.
TEST(Toggle, TheTrackIsOutlinedAndTheKnobOfASwitchThatIsOnCarriesTheSelectionStroke) {
    for (const bool light : {false, true}) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(light ? "light" : "dark") + (on ? ", on" : ", off"));
            Switch s;
            s.value = on;
            if (light) ImGui::StyleColorsLight();
            s.ui.frames(2);
            ASSERT_EQ(ImGui::GetStyle().FrameBorderSize, 0.0f);
            const Drawn d = drawn(s.ui, s.widget().rect, on);
            EXPECT_TRUE(d.colours.contains(ImGui::GetColorU32(ImGuiCol_Border)));
            ASSERT_TRUE(d.knob_outline);
            const ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
            if (!on) {
                EXPECT_EQ(*d.knob_outline, ImGui::GetColorU32(text));
                continue;
            }
            const ImVec4 fill = ImGui::GetStyleColorVec4(ImGuiCol_CheckMark);
            const ImVec4 outline = ImGui::ColorConvertU32ToFloat4(*d.knob_outline);
            EXPECT_NE(*d.knob_outline, ImGui::GetColorU32(text));
            EXPECT_EQ(*d.knob_outline, ui::selection_stroke());
            for (int c = 0; c < 3; ++c) {
                const float channel = (&outline.x)[c];
                EXPECT_GE(channel, std::min((&text.x)[c], (&fill.x)[c]) - 0.01f);
                EXPECT_LE(channel, std::max((&text.x)[c], (&fill.x)[c]) + 0.01f);
                // Much nearer the text colour than the fill, so that it reads on the fill.
                EXPECT_LT(std::abs(channel - (&text.x)[c]),
                          std::abs(channel - (&fill.x)[c]) + 0.01f);
            }
        }
    }
}

TEST(Toggle, OneClickFlipsAtOnceAndReportsOnceAfterTheKnobComesToRest) {
    Switch s;
    s.ui.frames(2);
    s.click();
    const int click_frame = s.frame - 1;  // the release frame reports the click
    EXPECT_TRUE(s.value);
    EXPECT_TRUE(s.widget().selected);
    EXPECT_TRUE(s.reports.empty());

    // The knob slides over one animation period and the loop is asked for frames meanwhile.
    const ImRect rect = s.widget().rect;
    const float r = 0.5f * rect.GetHeight();
    s.ui.frame();
    EXPECT_TRUE(s.ui.host().repaint_requested);
    const float moving = knob_centre_x(s.ui, rect, true);
    EXPECT_GT(moving, rect.Min.x + r + 0.5f);
    EXPECT_LT(moving, rect.Max.x - r - 0.5f);

    s.ui.advance(1.0f);
    EXPECT_NEAR(knob_centre_x(s.ui, rect, true), rect.Max.x - r, 0.01f);
    EXPECT_FALSE(s.ui.host().repaint_requested);
    ASSERT_EQ(s.reports, std::vector<bool>{true});
    const float delay = static_cast<float>(s.report_frames[0] - click_frame) * s.ui.delta_time;
    EXPECT_GE(delay, ui::animation_period);
    EXPECT_LE(delay, ui::animation_period + 3.0f * s.ui.delta_time);
}

TEST(Toggle, TwoQuickClicksReportOnceOnTheValueTheyEndOn) {
    Switch s;
    s.ui.frames(2);
    s.click();
    s.click();  // two frames later: well within one animation period
    EXPECT_FALSE(s.value);
    s.ui.advance(1.0f);
    EXPECT_EQ(s.reports, std::vector<bool>{false});
}

TEST(Toggle, DisabledSwitchNeitherFlipsNorArmsButShowsItsHoverText) {
    Switch s;
    s.disabled = true;
    s.hover_text = "Enable/disable monitor";
    s.ui.frames(2);
    EXPECT_FALSE(s.widget().enabled);
    EXPECT_EQ(s.widget().hover_text, "Enable/disable monitor");
    s.click();
    s.ui.advance(1.0f);
    EXPECT_FALSE(s.value);
    EXPECT_TRUE(s.reports.empty());

    s.ui.move_mouse(s.widget().rect.GetCenter());
    s.ui.frames(2);
    const ImGuiWindow* tooltip = s.ui.window("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->Active);
}

// The trigger fed with click flags directly, frame by frame.
struct Trigger {
    std::vector<int> clicks;  // frames with a click
    int frame = 0;
    std::vector<int> reports;
    harness::HeadlessUi ui{[this] {
        ImGui::Begin("Trigger");
        const bool clicked = std::find(clicks.begin(), clicks.end(), frame) != clicks.end();
        if (ui::clicked_after_animation(ImGui::GetID("trigger"), clicked)) reports.push_back(frame);
        ImGui::End();
        ++frame;
    }};
};

std::vector<int> reports_for(std::vector<int> clicks) {
    Trigger t;
    t.clicks = std::move(clicks);
    t.ui.frames(60);
    return t.reports;
}

TEST(ChangeTrigger, ReportsOncePerClickOrQuickSeries) {
    const float period_frames = ui::animation_period * 60.0f;  // the harness runs at 60 Hz
    const std::vector<int> single = reports_for({0});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_GE(single[0], period_frames);
    EXPECT_LE(single[0], period_frames + 3);

    EXPECT_TRUE(reports_for({}).empty());  // nothing pending: never, not even in frame 0

    // A click during the animation starts it anew: one report, a period after the last click.
    const std::vector<int> series = reports_for({0, 2, 4});
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0], single[0] + 4);

    // A click in the very frame the earlier animation comes to rest only arms again.
    EXPECT_EQ(reports_for({0, single[0]}), std::vector<int>{2 * single[0]});

    // Clicks apart give a report each.
    EXPECT_EQ(reports_for({0, 30}), (std::vector<int>{single[0], 30 + single[0]}));
}

TEST(AnimateBool, TurnsRoundWhereItStandsAndTakesOnePeriodFromThere) {
    bool value = false;
    std::vector<float> seen;
    harness::HeadlessUi ui([&] {
        ImGui::Begin("Animation");
        const ImGuiID id = ImGui::GetID("a");
        seen.push_back(ui::animate_bool(id, value));
        ui::animate_bool(id, value);  // a second call in the same frame does not advance it
        ImGui::End();
    });
    ui.delta_time = ui::animation_period / 4.0f;
    ui.frame();
    EXPECT_EQ(seen.back(), 0.0f);
    value = true;
    ui.frames(2);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-5f);
    value = false;  // from 0.5 back to 0 over a whole period: no jump
    ui.frame();
    EXPECT_NEAR(seen.back(), 0.375f, 1e-5f);
    ui.frames(2);
    EXPECT_NEAR(seen.back(), 0.125f, 1e-5f);
    ui.frame();
    EXPECT_EQ(seen.back(), 0.0f);
}

} // namespace
