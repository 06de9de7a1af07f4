/*
 * Draws widgets in a headless ImGui host and checks what came out, through the widget descriptions
 * the harness finds by window and label or through the colours and positions of the drawn
 * vertices. A test hands its drawing lambda to the harness, runs a few frames so that layout
 * settles, then reads the last frame's results. Pointer input goes in between frames and shows in
 * the widgets' responses once a further frame has run. Style changes come after the harness is
 * constructed and before the frames that are measured.
 */
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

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
    // Set before the first frame, so the column is fitted with these margins; at 10 the three
    // margins take 30 units of the header's width.
    ImGui::GetStyle().FramePadding = ImVec2(10, 5);  // the program's button margin
    ui.frames(3);
    const ui::WidgetDescription header = ui.find({.window = "Headers", .label = "Refresh rates"});
    EXPECT_FALSE(header.selected);
    // Where ImGui draws a framed header's label: past the arrow, three margins in.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The frame begins left of the layout cursor by half the window padding less one, rounded
    // down, so that is added back first: a padding of 8 gives 3.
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
        area = ui::row_area(ImGui::GetID("row"), ImRect(at, at + ImVec2(200, 40)));
        if (area.clicked) ++clicks;
        ui::label("below");
        ImGui::End();
    });
    ui.frames(2);
    const ui::WidgetDescription described = ui.find({.window = "Rows", .label = "", .kind = WidgetKind::row_area});
    EXPECT_EQ(described.rect.GetWidth(), 200.0f);
    // Equal tops show that the row area left the layout cursor where it was.
    EXPECT_EQ(ui.find({.window = "Rows", .label = "below"}).rect.Min.y, described.rect.Min.y);

    ui.move_mouse(described.rect.GetCenter());
    ui.frame();
    EXPECT_TRUE(area.hovered);
    // The area is 200 by 40, so this point lies just inside its far corner; the later click, 5
    // past that corner, must leave the count at 1.
    ui.click_at(described.rect.Min + ImVec2(190, 35));
    EXPECT_EQ(clicks, 1);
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
        ui.frames(2);
        const ui::WidgetDescription minus = ui.find({.window = "Buttons", .label = "-"});
        // The glyph's vertices are the ones that are neither the fill nor transparent.
        bool glyph_seen = false;
        for (const ImDrawVert& v : ui.vertices_in(minus.rect)) {
            if (v.col == ui::delete_fill || (v.col & IM_COL32_A_MASK) == 0) continue;
            // ImGui's light theme has black text, so white in both passes shows that the label
            // does not simply take the theme's text colour.
            EXPECT_EQ(v.col, IM_COL32_WHITE);
            glyph_seen = true;
        }
        // Without this, a button that drew no label would pass, since the loop would have compared
        // nothing.
        EXPECT_TRUE(glyph_seen);
    }
}

// A window whose content reaches past the display's edges, with a bar in each direction.
TEST(Window, ScrollBarsStand10PointsOffTheContentAnd5OffTheWindowsEdge) {
    harness::HeadlessUi ui(
        [] {
            ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
            ui::begin_window("Bars", {}, nullptr, 0);
            ui::label(std::string(80, 'w'));
            for (int row = 0; row < 40; ++row) ui::label("row " + std::to_string(row));
            ImGui::End();
        },
        ImVec2(400, 300));
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // ScaleAllSizes multiplies the sizes already in the style, so the restart comes before it
        // to keep the passes from compounding.
        ui.restart();
        ui.host().pixels_per_point = scale;
        ImGui::GetStyle().ScaleAllSizes(scale);
        ui.frames(3);
        // A reference to the live window, so the scroll offset read after the drag is the current
        // one.
        const ImGuiWindow& window = *ui.window("Bars");
        ASSERT_TRUE(window.ScrollbarX);
        ASSERT_TRUE(window.ScrollbarY);

        // Each bar's track, and the grab on it.
        const ImVec2 content_end = window.InnerRect.Max - window.WindowPadding;
        const ImVec2 edge = window.Pos + window.Size;
        const ImRect right(ImVec2(window.InnerRect.Max.x, window.Pos.y), edge);
        // Stops at the inner rectangle's right edge, which keeps the corner and the vertical bar
        // out of the horizontal bar's measurement.
        const ImRect below(ImVec2(window.Pos.x, window.InnerRect.Max.y),
                           ImVec2(window.InnerRect.Max.x, edge.y));
        const auto bounds = [&](const ImRect& area, ImGuiCol colour) {
            // Starts inside out, so the first matching vertex sets both corners.
            ImRect found(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
            for (const ImDrawVert& v : ui.vertices_in(area))
                if (v.col == ImGui::GetColorU32(colour)) found.Add(v.pos);
            found.Expand(0.5f);  // the anti-aliased fringe, drawn transparent
            return found;
        };
        const ImRect vertical = bounds(right, ImGuiCol_ScrollbarBg);
        const ImRect horizontal = bounds(below, ImGuiCol_ScrollbarBg);
        // At scale 2 the gaps are 20 to the content and 10 to the window's edge.
        EXPECT_NEAR(vertical.Min.x, content_end.x + 10.0f * scale, 0.01f);
        EXPECT_NEAR(vertical.Max.x, edge.x - 5.0f * scale, 0.01f);
        EXPECT_NEAR(vertical.GetWidth(), ImGui::GetStyle().ScrollbarSize, 0.01f);
        EXPECT_NEAR(horizontal.Min.y, content_end.y + 10.0f * scale, 0.01f);
        EXPECT_NEAR(horizontal.Max.y, edge.y - 5.0f * scale, 0.01f);
        const ImRect grab = bounds(right, ImGuiCol_ScrollbarGrab);
        EXPECT_TRUE(vertical.Contains(grab));
        EXPECT_TRUE(horizontal.Contains(bounds(below, ImGuiCol_ScrollbarGrab)));

        // Its grab takes the pointer where it shows: dragged down, the window scrolls down.
        ImGuiIO& io = ImGui::GetIO();
        // Hover, press, move and release get a frame apiece, so ImGui sees the pointer on the grab
        // before the button goes down.
        io.MousePos = grab.GetCenter();
        ui.frame();
        io.MouseDown[0] = true;
        ui.frame();
        io.MousePos.y += 50.0f;
        ui.frame();
        io.MouseDown[0] = false;
        ui.frame();
        // The grab has other colours while hovered or held; moving away restores the resting
        // colour that the last measurement looks for.
        ui.move_mouse(ImVec2(0, 0));
        ui.frame();
        EXPECT_GT(window.Scroll.y, 0.0f);
        EXPECT_NEAR(bounds(right, ImGuiCol_ScrollbarGrab).Min.y, grab.Min.y + 50.0f, 1.0f);
    }
}

} // namespace
