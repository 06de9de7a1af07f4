#include "load_icon/load_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/fatal_capture.h"
#include "support/process.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixel_at(const WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &icon.rgba[(std::size_t{y} * icon.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// This executable carries the icon group (quorvex_add_resources).
TEST(LoadIcon, ReadsTheGroupAt512x512AsTopDownRgba) {
    const WindowIcon icon = load_icon();
    ASSERT_EQ(icon.width, 512u);
    ASSERT_EQ(icon.height, 512u);
    ASSERT_EQ(icon.rgba.size(), 1'048'576u);

    // The first 4 bytes are the top-left pixel, the last 4 the bottom-right one: the
    // drawing (resources/make_icon.cpp) leaves both corners transparent.
    const std::vector<std::uint8_t> first(icon.rgba.begin(), icon.rgba.begin() + 4);
    const std::vector<std::uint8_t> last(icon.rgba.end() - 4, icon.rgba.end());
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(last, (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // Points inside areas of one colour, at twice the drawing's 256-pixel coordinates, so
    // that scaling does not change them. The screen is above the stand and neither is
    // grey, so a missing row flip or colour swap shows.
    struct Probe {
        const char* what;
        std::uint32_t x, y;
        Rgba rgba;
    };
    const Probe probes[] = {
        {"screen", 80, 320, {56, 140, 240, 255}},
        {"stand's base", 216, 456, {110, 120, 136, 255}},
    };
    for (const Probe& probe : probes) {
        const Rgba got = pixel_at(icon, probe.x, probe.y);
        EXPECT_EQ(got, probe.rgba) << probe.what << ": " << int(got[0]) << " " << int(got[1]) << " "
                                   << int(got[2]) << " " << int(got[3]);
    }
}

TEST(LoadIcon, FindsTheGroupWhateverTheCaseOfItsName) {
    const auto bits = platform::read_icon_bits("QuorVex", 32);
    ASSERT_TRUE(bits.ok());
    EXPECT_EQ(bits.value().width, 32u);
    EXPECT_EQ(bits.value().size_image, 32u * 32u * 4u);
}

TEST(LoadIcon, AMissingGroupFailsWhileLoadingWithTheSystemsError) {
    const auto bits = platform::read_icon_bits("no-such-group", 512);
    ASSERT_FALSE(bits.ok());
    EXPECT_EQ(bits.error().step, platform::IconError::Step::load);
    ASSERT_TRUE(bits.error().system.has_value());
    EXPECT_FALSE(bits.error().system->description.empty());
}

// Pixels as GDI reads them, bottom row first, each blue green red alpha; the result must
// be top-down red green blue alpha.
TEST(WindowIconConversion, SwapsColoursAndFlipsRows) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::vector<std::uint8_t> bgra_bottom_up, rgba_top_down;
    };
    const Case cases[] = {
        {"odd row count: the middle row stays", 2, 3,
         {1, 2, 3, 4, 5, 6, 7, 8,           // bottom row
          9, 10, 11, 12, 13, 14, 15, 16,    // middle row
          17, 18, 19, 20, 21, 22, 23, 24},  // top row
         {19, 18, 17, 20, 23, 22, 21, 24,   // top row
          11, 10, 9, 12, 15, 14, 13, 16,    // middle row
          3, 2, 1, 4, 7, 6, 5, 8}},         // bottom row
        {"even row count", 1, 4,
         {1, 2, 3, 4, /**/ 5, 6, 7, 8, /**/ 9, 10, 11, 12, /**/ 13, 14, 15, 16},
         {15, 14, 13, 16, /**/ 11, 10, 9, 12, /**/ 7, 6, 5, 8, /**/ 3, 2, 1, 4}},
        {"one row: nothing moves but the colours", 3, 1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}},
    };
    for (const Case& c : cases) {
        const auto size = static_cast<std::uint32_t>(c.bgra_bottom_up.size());
        const WindowIcon icon = to_window_icon({c.bgra_bottom_up, c.width, c.height, size});
        EXPECT_EQ(icon.rgba, c.rgba_top_down) << c.what;
        EXPECT_EQ(icon.width, c.width) << c.what;
        EXPECT_EQ(icon.height, c.height) << c.what;
    }
}

TEST(WindowIconConversion, AReportedSizeOtherThanTheBuffersIsFatal) {
    const FatalError error = expect_fatal([] {
        (void)to_window_icon({std::vector<std::uint8_t>(24), 2, 3, 20});
    });
    EXPECT_EQ(error.message,
              "equality check failed: returned biSizeImage must equal to b_size\n"
              "  biSizeImage: 20\n"
              "  b_size: 24");
}

// A program without the icon group, run with the entry point's fatal-error handling.
TEST(LoadIconExit, WithoutTheGroupTheProgramEndsWithStatus101) {
    const ChildResult child = run_child(test_program_folder() / "load_icon_child" CHILD_SUFFIX);
    EXPECT_EQ(child.exit_status, 101) << child.standard_error;
    EXPECT_NE(child.standard_error.find("fatal error: Failed to load icon: "), std::string::npos)
        << child.standard_error;
}

} // namespace
