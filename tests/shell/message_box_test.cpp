// The Linux error box: a window of its own on the display, or standard error without one.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/virtual_display.h"
#include "support/process.h"

namespace {

// Shows a box on this thread while `user` acts on it from another; returns once it closed.
void show_box_with_user(const std::string& caption, const std::string& text,
                        const std::function<void(XClient&, XClient::WindowId)>& user) {
    // show_error_box blocks until the box closes, so the user must already be running on another
    // thread. The jthread joins when this function ends, which keeps the captured references valid
    // for as long as that thread uses them.
    const std::jthread user_thread = act_on_window(caption, [&](XClient& x, XClient::WindowId box) {
        // It takes the keyboard, as a system box does, also without a window manager.
        EXPECT_TRUE(eventually([&] { return x.input_focus() == box; }));
        user(x, box);
    });
    platform::show_error_box(caption, text);
}

// Gives each test a display of its own and the path of xdotool, and skips the test when either
// cannot be had. A skip in SetUp keeps the test body from running, so the bodies and xdotool() use
// both optionals without checking them.
class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        display_ = VirtualDisplay::start(why_not, 1280, 1024);
        if (!display_) GTEST_SKIP() << why_not;
        xdotool_ = find_program("xdotool");
        if (!xdotool_) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    }

public:
    // Public because the closures in the case table call it through an ErrorBox reference, which
    // protected access would not allow from a derived test class. The keys go to whichever window
    // has the focus, hence the wait for the focus in show_box_with_user.
    void xdotool(const std::vector<std::string>& arguments) {
        EXPECT_EQ(run_child(*xdotool_, arguments).exit_status, 0);
    }

protected:
    std::optional<VirtualDisplay> display_;
    std::optional<std::filesystem::path> xdotool_;
};

TEST_F(ErrorBox, IsADialogTitledWithTheCaptionAndClosedByEachOfItsWays) {
    struct Case {
        const char* how;
        std::function<void(ErrorBox&, XClient&, XClient::WindowId)> close;
    };
    const Case cases[] = {
        {"Return",
         [](ErrorBox& t, XClient&, XClient::WindowId) {
             t.xdotool({"key", "Return"});
         }},
        {"keypad Enter",
         [](ErrorBox& t, XClient&, XClient::WindowId) {
             t.xdotool({"key", "KP_Enter"});
         }},
        {"Escape",
         [](ErrorBox& t, XClient&, XClient::WindowId) {
             t.xdotool({"key", "Escape"});
         }},
        {"the window's close",
         [](ErrorBox&, XClient& x, XClient::WindowId box) { x.request_close(box); }},
        {"OK",
         [](ErrorBox& t, XClient& x, XClient::WindowId box) {
             // A click elsewhere does nothing; the OK button sits at the bottom right.
             const XClient::Geometry g = *x.geometry(box);
             // The box's own position is added because mousemove takes screen coordinates. This
             // first click lands 20 pixels in from the top left corner, away from the button.
             t.xdotool(
                 {"mousemove", std::to_string(g.x + 20), std::to_string(g.y + 20), "click", "1"});
             // Leaves time for a wrong close to take effect; checked at once, the box could still
             // exist although the click had ended it.
             std::this_thread::sleep_for(200ms);
             EXPECT_TRUE(x.exists(box));
             t.xdotool({"mousemove", std::to_string(g.x + g.width - 40),
                        std::to_string(g.y + g.height - 25), "click", "1"});
         }},
    };
    for (const Case& c : cases) {
        // Each case has its own caption, so a search by title cannot find the box of another case.
        const std::string caption = std::string("Oh no :( ") + c.how;
        show_box_with_user(caption, "Fatal error at app.cpp:1:2:\nthe message",
                           [&](XClient& x, XClient::WindowId box) {
                               // Both title properties are checked: _NET_WM_NAME is the UTF-8 one
                               // of newer window managers, WM_NAME the one that older programs
                               // read.
                               EXPECT_EQ(x.text_property(box, "_NET_WM_NAME"), caption);
                               EXPECT_EQ(x.text_property(box, "WM_NAME"), caption);
                               EXPECT_EQ(x.atom_property(box, "_NET_WM_WINDOW_TYPE"),
                                         std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
                               c.close(*this, x, box);
                           });
        // Returned: the box is gone.
        EXPECT_FALSE(XClient().find_window(caption)) << c.how;
    }
}

TEST_F(ErrorBox, IsOwnedByAndModalToTheActiveWindowOfThisProcess) {
    // This connection is opened by the test process itself, so its focused window counts as one of
    // this process. It must outlive the box, which names that window as its owner.
    XClient main_window_client;
    const XClient::WindowId main_window = main_window_client.create_focused_window("main");
    show_box_with_user("Oh no :(", "text", [&](XClient& x, XClient::WindowId box) {
        EXPECT_EQ(x.transient_for(box), main_window);
        EXPECT_EQ(x.atom_property(box, "_NET_WM_STATE"),
                  std::vector<std::string>{"_NET_WM_STATE_MODAL"});
        xdotool({"key", "Return"});
    });
}

TEST_F(ErrorBox, WithoutAnActiveWindowOfThisProcessItHasNoOwner) {
    show_box_with_user("connection failure",
                       "Failed to read config to string. Is the config correct?",
                       [&](XClient& x, XClient::WindowId box) {
                           EXPECT_EQ(x.transient_for(box), std::nullopt);
                           // Without an owner there is nothing to be modal to, so the state list
                           // stays empty.
                           EXPECT_TRUE(x.atom_property(box, "_NET_WM_STATE").empty());
                           xdotool({"key", "Escape"});
                       });
}

TEST_F(ErrorBox, TakesEmptyLongAndInvalidTexts) {
    // 400 letters without a space cannot be wrapped between words; the line has to be broken
    // inside the word to fit.
    const std::string long_path = "/" + std::string(400, 'x') + "/app.cpp";
    // The third text holds a broken UTF-8 sequence, since 0xC3 needs a continuation byte and 0x28
    // is none, followed by an empty line and valid multi-byte characters.
    for (const std::string& text :
         {std::string(), "a " + long_path + " b " + std::string(300, ' '),
          std::string("bad \xC3\x28 bytes\n\n\xE2\x9A\xA0\xEF\xB8\x8F")}) {
        show_box_with_user("", text, [&](XClient& x, XClient::WindowId box) {
            const XClient::Geometry g = *x.geometry(box);
            // 1280 is the width of the fixture's display, so a box within it fits the screen.
            EXPECT_LE(g.width, 1280) << "long lines wrap";
            EXPECT_GT(g.width, 0);
            xdotool({"key", "Return"});
        });
    }
}

// Uses no fixture and no user thread: with an empty DISPLAY no window can open, so the call has to
// return by itself.
TEST(ErrorBoxWithoutDisplay, WritesCaptionAndTextToStandardError) {
    ::setenv("DISPLAY", "", 1);
    testing::internal::CaptureStderr();
    platform::show_error_box("connection failure",
                             "Failed to deserialize config. Is the config correct?");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "connection failure: Failed to deserialize config. Is the config correct?\n");
}

} // namespace
