/*
 * Runs small ImGui windows in the headless harness and checks the widgets by what they report and
 * draw: their described rectangles, their responses and their vertex colours. Each test hands the
 * harness a draw callback, runs frames until the layout has settled, and then measures or clicks.
 * Positions come from the described rectangles, not from fixed screen coordinates.
 */
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include "harness/headless_ui.h"

namespace {

using ui::WidgetKind;

TEST(Header, AColumnFittedToItsContentShowsTheWholeLabel) {
    harness::HeadlessUi ui([] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Headers", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        if (ui::begin_grid("grid", 2, {})) {
            ImGui::TableNextRow();
            ui::grid_cell();
            ui::label("left");
            ui::grid_cell();
            ui::header("Refresh rates", "header");
            ui::end_grid();
        }
        ImGui::End();
    });
    // Set before the first frame, so the column is fitted with this margin; the three margins in
    // the sum below then come to 30 pixels.
    ImGui::GetStyle().FramePadding = ImVec2(10, 5);  // the program's button margin
    ui.frames(3);
    const ui::WidgetDescription header = ui.find({.window = "Headers", .label = "Refresh rates"});
    EXPECT_FALSE(header.selected);
    // Where ImGui draws a framed header's label: past the arrow, three margins in.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The label's right end is rebuilt from the header's left edge: the small inset taken from the
    // window padding, the arrow's width of one font size, the margins, then the text itself.
    const float label_end = header.rect.Min.x + IM_FLOOR(style.WindowPadding.x * 0.5f - 1.0f) +
                            ImGui::GetFontSize() + 3.0f * style.FramePadding.x +
                            ImGui::CalcTextSize("Refresh rates").x;
    EXPECT_LT(label_end, header.rect.Max.x);
}

TEST(RowArea, SensesClicksOverItsRectangleAndTakesNoRoom) {
    ui::AreaResponse area;
    int clicks = 0;
    harness::HeadlessUi ui([&] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Rows");
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The area starts at the cursor, where the label after it would also go. If the area took
        // up room, the label would be pushed down and its top would no longer equal the area's.
        area = ui::row_area(ImGui::GetID("row"), ImRect(at, at + ImVec2(200, 40)));
        if (area.clicked) ++clicks;
        ui::label("below");
        ImGui::End();
    });
    ui.frames(2);
    const ui::WidgetDescription described = ui.find({.window = "Rows", .label = "", .kind = WidgetKind::row_area});
    EXPECT_EQ(described.rect.GetWidth(), 200.0f);
    EXPECT_EQ(ui.find({.window = "Rows", .label = "below"}).rect.Min.y, described.rect.Min.y);

    ui.move_mouse(described.rect.GetCenter());
    ui.frame();
    EXPECT_TRUE(area.hovered);
    // Near the lower right corner but inside the 200 by 40 area, so the whole rectangle has to
    // react, not just its middle.
    ui.click_at(described.rect.Min + ImVec2(190, 35));
    EXPECT_EQ(clicks, 1);
    // Five pixels past the corner on both axes: the count must stay at 1.
    ui.click_at(described.rect.Max + ImVec2(5, 5));
    EXPECT_EQ(clicks, 1);
}

TEST(Button, AFilledButtonsLabelReadsOnItsFillInEitherTheme) {
    harness::HeadlessUi ui([] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Buttons", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ui::button("-", {.fill = ui::delete_fill, .rounding = ui::delete_rounding});
        ImGui::End();
    });
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light) ImGui::StyleColorsLight();
        else ImGui::StyleColorsDark();
        // The theme is switched between frames, so the button has to be drawn again before its
        // vertices are read.
        ui.frames(2);
        const ui::WidgetDescription minus = ui.find({.window = "Buttons", .label = "-"});
        // The glyph's vertices are the ones that are neither the fill nor transparent.
        bool glyph_seen = false;
        for (const ImDrawVert& v : ui.vertices_in(minus.rect)) {
            if (v.col == ui::delete_fill || (v.col & IM_COL32_A_MASK) == 0) continue;
            EXPECT_EQ(v.col, IM_COL32_WHITE);
            glyph_seen = true;
        }
        // Without this the test would pass if no label were drawn, since the loop would then
        // compare nothing.
        EXPECT_TRUE(glyph_seen);
    }
}

} // namespace
