// The application shell with a real window, on a private X server.
#include "shell/shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "main/fatal_error_hook.h"
#include "support/virtual_display.h"
#include "support/fatal_capture.h"
#include "support/process.h"
#include "ui/host.h"

namespace {

// The user thread finds the window by this title, so shell::run and act_on_window must be given
// the same one.
const std::string kTitle = "Quorvex Control";

// What the application object saw, shared with the thread that plays the user.
struct Probe {
    // The counters and the flag are atomic because the application changes them on the main thread
    // while the user thread polls them. The callbacks and the clear colour are plain members, so
    // they are set before the shell starts.
    std::atomic<int> creates{0};
    std::atomic<int> updates{0};
    std::atomic<int> close_requests{0};
    std::atomic<bool> destroyed{false};
    std::function<void(int frame)> on_update;  // on the main thread
    // The request number starts at 1, because the counter is raised before the call. By default
    // every request is granted.
    std::function<bool(int request)> answer_close = [](int) { return true; };
    std::optional<ImVec4> clear;
};

// Holds only a reference to the probe: the application is destroyed inside shell::run, while the
// tests read the probe after it.
class ProbeApp : public shell::AppInterface {
public:
    explicit ProbeApp(Probe& probe) : probe_(probe) {}
    ~ProbeApp() override { probe_.destroyed = true; }

    void update() override {
        // The count is raised only at the end of update, so on_update sees 0 in the first frame,
        // and another thread that reads a count above 0 knows that one whole update has run. An
        // update left by a fatal error is not counted.
        const int frame = probe_.updates;
        if (probe_.on_update) probe_.on_update(frame);
        ImGui::Begin("Probe");
        ImGui::Text("frame %d", frame);
        ImGui::End();
        ++probe_.updates;
    }
    bool on_close_request() override { return probe_.answer_close(++probe_.close_requests); }
    ImVec4 clear_colour(const ImGuiStyle& style) const override {
        // Without a colour of its own the probe falls back to the interface's default, which lets
        // a test check that default too.
        return probe_.clear ? *probe_.clear : AppInterface::clear_colour(style);
    }

private:
    Probe& probe_;
};

// The returned factory keeps a reference, so the probe must outlive the run.
shell::CreateApp create_probe(Probe& probe) {
    return [&probe](const shell::CreationContext&) {
        ++probe.creates;
        return std::make_unique<ProbeApp>(probe);
    };
}

// Runs the shell on this thread while `user` acts on its window from another one; `user`
// ends by letting the window close.
platform::Result<void, shell::ShellError>
run_with_user(const shell::WindowOptions& options, const shell::CreateApp& create,
              const std::function<void(XClient&, XClient::WindowId)>& user) {
    // Joined also when a FatalError leaves shell::run.
    const std::jthread user_thread = act_on_window(kTitle, user);
    return shell::run(kTitle, options, create);
}

// Waits for a complete update before asking to close; otherwise the window could go before
// on_update had recorded what the test wants to see.
void close_after_first_frame(Probe& probe, XClient& x, XClient::WindowId window) {
    EXPECT_TRUE(eventually([&] { return probe.updates > 0; }));
    x.request_close(window);
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test
// itself. It declares the display in the test's scope, so the display lasts until the test ends,
// and it also declares why_not, so it can stand only once in a scope.
#define START_DISPLAY(name, ...)                                                                   \
    std::string why_not;                                                                           \
    std::optional<VirtualDisplay> name = VirtualDisplay::start(why_not, __VA_ARGS__);              \
    if (!name) GTEST_SKIP() << why_not

TEST(Shell, OpensTheWindowCentredAtItsSizeCreatesOnceAndClosesOnRequest) {
    START_DISPLAY(display, 1280, 1024);
    Probe probe;
    shell::CreationContext context{};
    const ui::UiHost* host = nullptr;
    std::optional<XClient::Geometry> geometry;
    auto result = run_with_user(
        shell::WindowOptions{},
        [&](const shell::CreationContext& given) {
            // Kept for the checks after the run. By then the objects behind these pointers may be
            // gone, so the pointers are only compared with null.
            context = given;
            host = ui::host();
            return create_probe(probe)(given);
        },
        [&](XClient& x, XClient::WindowId window) {
            // Read before the close request, while the window still exists.
            geometry = x.geometry(window);
            close_after_first_frame(probe, x, window);
        });

    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(probe.creates, 1);
    EXPECT_EQ(probe.close_requests, 1);
    EXPECT_TRUE(probe.destroyed);
    EXPECT_NE(context.imgui, nullptr);
    EXPECT_EQ(context.pixels_per_point, 1.0f);
    ASSERT_NE(host, nullptr);  // the UiHost in io.UserData while the app was created
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 1000);
    EXPECT_EQ(geometry->height, 800);
    // The free space is split evenly: 280 / 2 = 140 to the left and 224 / 2 = 112 above.
    EXPECT_EQ(geometry->x, (1280 - 1000) / 2);
    EXPECT_EQ(geometry->y, (1024 - 800) / 2);
    // Everything was torn down: no ImGui context left, no window left.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_FALSE(XClient().find_window(kTitle));
}

TEST(Shell, ACloseHookThatRefusesKeepsTheWindowOpenAndDrawing) {
    START_DISPLAY(display, 1280, 1024);
    Probe probe;
    // Refuses request 1 and grants request 2, so the test needs exactly two requests to end.
    probe.answer_close = [](int request) { return request >= 2; };
    auto result = run_with_user(
        shell::WindowOptions{}, create_probe(probe), [&](XClient& x, XClient::WindowId window) {
            ASSERT_TRUE(eventually([&] { return probe.updates > 0; }));
            x.request_close(window);
            ASSERT_TRUE(eventually([&] { return probe.close_requests == 1; }));
            // close_requests rises before the hook's refusal reaches the shell, so a further frame
            // is awaited as proof that the loop went on after it.
            const int frames = probe.updates;
            EXPECT_TRUE(eventually([&] { return probe.updates > frames; }));
            EXPECT_TRUE(x.find_window(kTitle));
            EXPECT_FALSE(probe.destroyed);
            x.request_close(window);
        });
    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(probe.close_requests, 2);
    EXPECT_TRUE(probe.destroyed);
}

TEST(Shell, ScalesTheWindowAndTheStyleByTheMonitorsContentScale) {
    START_DISPLAY(display, 2560, 2048, 192);  // Xft.dpi 192: content scale 2
    Probe probe;
    float padding_at_creation = 0.0f;
    float padding_in_frames = 0.0f;
    float host_scale = 0.0f;
    // Reads the style inside a frame, to be compared with the value the factory saw.
    probe.on_update = [&](int) { padding_in_frames = ImGui::GetStyle().FramePadding.x; };
    std::optional<XClient::Geometry> geometry;
    auto result = run_with_user(
        shell::WindowOptions{},
        [&](const shell::CreationContext& context) {
            EXPECT_EQ(context.pixels_per_point, 2.0f);
            host_scale = ui::host()->pixels_per_point;
            padding_at_creation = ImGui::GetStyle().FramePadding.x;
            return create_probe(probe)(context);
        },
        [&](XClient& x, XClient::WindowId window) {
            geometry = x.geometry(window);
            close_after_first_frame(probe, x, window);
        });
    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(host_scale, 2.0f);
    // The style is still unscaled while the application is created, so whatever the application
    // sets there is scaled along with the rest: a padding of 4 at creation would be 8 in the
    // frames.
    EXPECT_EQ(padding_in_frames, 2.0f * padding_at_creation);
    ASSERT_TRUE(geometry);
    // The default 1000 x 800 doubled; centring then leaves 280 pixels to the left and 224 above.
    EXPECT_EQ(geometry->width, 2000);
    EXPECT_EQ(geometry->height, 1600);
    EXPECT_EQ(geometry->x, (2560 - 2000) / 2);
    EXPECT_EQ(geometry->y, (2048 - 1600) / 2);
}

TEST(Shell, ClearsEachFrameToThePremultipliedClearColourBeforeUpdate) {
    START_DISPLAY(display, 1280, 1024);
    struct Case {
        bool transparent;
        std::optional<ImVec4> clear;  // empty: the interface's default
        int rgba[4];
    };
    // Premultiplied, each colour channel is multiplied by alpha: 9 * 180 / 255 is about 6.4, read
    // back as 6, and 0.5 * 0.5 * 255 is about 63.8, read back as 64.
    const Case cases[] = {
        {true, std::nullopt, {6, 6, 6, 180}},  // (9, 9, 9) at 180/255
        {true, ImVec4(1.0f, 0.5f, 0.0f, 0.5f), {128, 64, 0, 128}},
        {false, std::nullopt, {9, 9, 9, 255}},  // opaque: the colour itself
    };
    for (const Case& c : cases) {
        Probe probe;
        probe.clear = c.clear;
        unsigned char pixel[4] = {};
        probe.on_update = [&](int frame) {
            // on_update runs before the probe draws anything, so in frame 0 the corner pixel holds
            // the clear colour alone. The read works only on the main thread, where the window's
            // GL context is current.
            if (frame == 0) glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        };
        shell::WindowOptions options;
        options.transparent = c.transparent;
        auto result =
            run_with_user(options, create_probe(probe), [&](XClient& x, XClient::WindowId window) {
                close_after_first_frame(probe, x, window);
            });
        ASSERT_TRUE(result.ok()) << result.error().description;
        // A difference of 1 is allowed for rounding: 0.5 * 255 is 127.5, which may become 127 or
        // 128.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.rgba[i], 1)
                << "channel " << i << (c.transparent ? ", transparent" : "");
    }
}

TEST(Shell, DrawsWhileRepaintsAreRequestedAtMostAtTheRefreshRateAndIdlesOtherwise) {
    START_DISPLAY(display, 1280, 1024);
    Probe probe;
    constexpr int kAnimated = 30;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point last;
    probe.on_update = [&](int frame) {
        if (frame == 0) first = std::chrono::steady_clock::now();
        // From first to last there are 29 frame periods, about 483 ms at 60 Hz. The bound checked
        // at the end is 1000 * 29 / 120 = 241 ms, while an uncapped loop at 500 Hz would need only
        // some 58 ms.
        if (frame == kAnimated - 1) last = std::chrono::steady_clock::now();
        // Frames 0 to 29 each ask for the next one; after that nothing does, and the loop should
        // come to rest.
        if (frame < kAnimated) ui::request_repaint();
    };
    int idle_frames = -1;
    auto result = run_with_user(
        shell::WindowOptions{}, create_probe(probe), [&](XClient& x, XClient::WindowId window) {
            // No input at all: the repaint requests alone keep frames coming.
            ASSERT_TRUE(eventually([&] { return probe.updates >= kAnimated; }));
            // Lets the frames still owed after the last request be drawn before the idle count
            // starts.
            std::this_thread::sleep_for(300ms);
            const int settled = probe.updates;
            std::this_thread::sleep_for(500ms);
            idle_frames = probe.updates - settled;
            x.request_close(window);
        });
    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_LE(idle_frames, 1) << "frames were drawn with nothing to draw";
    // Vertical sync does not throttle under Xvfb: the loop's own cap at the display's rate
    // (60 Hz here) does. Far below that rate, and far above the ~500 Hz of an uncapped loop.
    EXPECT_GE(last - first, std::chrono::milliseconds(1000 * (kAnimated - 1) / 120));
}

TEST(Shell, AFatalErrorShowsOneBoxOverTheWindowThenLeavesThroughTheShell) {
    START_DISPLAY(display, 1280, 1024);
    const std::optional<std::filesystem::path> xdotool = find_program("xdotool");
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";

    // Static so that the hook's lambda can use it without a capture. It outlives each case, so the
    // loop sets it back to 0.
    static std::atomic<int> boxes_shown;
    // Counts the call and then hands over to the application's real hook, which shows the box.
    set_fatal_hook([](const FatalError& error) {
        ++boxes_shown;
        fatal_error_hook(error);
    });
    struct Case {
        const char* where;
        bool in_close_hook;
    };
    for (const Case c : {Case{"in update", false}, Case{"in the close hook", true}}) {
        boxes_shown = 0;
        Probe probe;
        if (c.in_close_hook)
            probe.answer_close = [](int) -> bool { fatal("the save failed"); };
        else
            probe.on_update = [](int frame) {
                // Raised in the third frame, when earlier frames have already gone through the
                // whole loop.
                if (frame == 2) fatal("the frame failed");
            };
        std::optional<XClient::WindowId> owner;
        // The error travels out of shell::run and through run_with_user, which joins the user
        // thread on the way, so owner and probe are no longer in use by that thread when
        // expect_fatal returns.
        const FatalError error = expect_fatal([&] {
            (void)run_with_user(
                shell::WindowOptions{}, create_probe(probe),
                [&](XClient& x, XClient::WindowId window) {
                    // Only the close hook needs a request to be reached; in the other case the
                    // third update raises the error unasked.
                    if (c.in_close_hook) close_after_first_frame(probe, x, window);
                    const std::optional<XClient::WindowId> box = x.wait_for_window("Oh no :(");
                    ASSERT_TRUE(box);
                    owner = x.transient_for(*box);
                    EXPECT_EQ(owner, window) << "the box is owned by the active main window";
                    // The key press goes to the focused window, so without this wait Return could
                    // reach the main window and leave the box open.
                    ASSERT_TRUE(eventually([&] { return x.input_focus() == *box; }));
                    EXPECT_EQ(run_child(*xdotool, {"key", "Return"}).exit_status, 0);
                });
        });
        EXPECT_EQ(error.message, c.in_close_hook ? "the save failed" : "the frame failed")
            << c.where;
        // The error passes through the shell after the hook has run, and must not be reported a
        // second time there.
        EXPECT_EQ(boxes_shown, 1) << c.where;
        EXPECT_TRUE(probe.destroyed) << c.where;
        EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << c.where;
    }
    // The hook holds for the whole process, so it is taken out before the shell runs again and
    // before other tests.
    set_fatal_hook(nullptr);

    // Torn down cleanly: the shell starts again in the same process.
    Probe probe;
    auto result = run_with_user(
        shell::WindowOptions{}, create_probe(probe),
        [&](XClient& x, XClient::WindowId window) { close_after_first_frame(probe, x, window); });
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(probe.creates, 1);
}

TEST(Shell, WithoutADisplayRunFailsWithADescriptionAndCreatesNothing) {
    ::unsetenv("DISPLAY");
    Probe probe;
    // Calls the shell directly, because no window will appear for a user thread to find.
    const auto result = shell::run(kTitle, shell::WindowOptions{}, create_probe(probe));
    ASSERT_FALSE(result.ok());
    // rfind from position 0 finds the text only at the very start, so this is a test for the
    // prefix. The length check after it demands that a reason follows.
    EXPECT_EQ(result.error().description.rfind("could not start GLFW: ", 0), 0u)
        << result.error().description;
    EXPECT_GT(result.error().description.size(), std::string("could not start GLFW: ").size());
    EXPECT_EQ(probe.creates, 0);
}

TEST(Shell, AnIconOfTheWrongSizeIsAnError) {
    START_DISPLAY(display, 1280, 1024);
    Probe probe;
    shell::WindowOptions options;
    // 2 x 2 pixels of 4 bytes need 16 bytes, so this icon is one short. The size is checked before
    // the application is created, hence no creation is counted.
    options.icon = WindowIcon{std::vector<std::uint8_t>(15), 2, 2};
    const auto result = shell::run(kTitle, options, create_probe(probe));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description, "the window icon holds 15 bytes, not 2 x 2 x 4");
    EXPECT_EQ(probe.creates, 0);
}

} // namespace
