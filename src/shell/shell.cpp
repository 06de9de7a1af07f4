/*
 * Sets up the window, its OpenGL context and ImGui as scope objects, then loops over frames until
 * a close request is accepted. Window callbacks only raise a flag; the loop hands it to
 * FrameSchedule as owed frames, and sleeps in GLFW when none are owed. Each frame clears the
 * surface, lets the application object draw through ImGui, and swaps buffers. The order of
 * declarations in run() matters: each object relies on those declared before it and is destroyed
 * before them.
 */
#include "shell/shell.h"

#include <cmath>
#include <string>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "shell/frame_schedule.h"
#include "ui/host.h"

namespace shell {
namespace {

using Error = platform::Result<void, ShellError>;

// GLFW's last error of this thread, after `what` went wrong.
ShellError glfw_error(const std::string& what) {
    const char* description = nullptr;
    glfwGetError(&description);
    // GLFW owns the text and keeps it only until its next error or termination, so it is copied
    // into the string here. A null description means that no error was recorded.
    return {what + ": " + (description ? description : "no reason given")};
}

// Everything below is torn down in reverse order of creation, also when a FatalError raised
// by the application object unwinds through run().
struct GlfwLibrary {
    bool started = glfwInit() == GLFW_TRUE;
    ~GlfwLibrary() { glfwTerminate(); }
};

struct Window {
    GLFWwindow* handle = nullptr;
    ~Window() {
        if (handle) glfwDestroyWindow(handle);
    }
};

struct ImGuiContextScope {
    ImGuiContext* context = ImGui::CreateContext();
    ~ImGuiContextScope() { ImGui::DestroyContext(context); }
};

struct GlfwBackend {
    bool started;
    // Passing true makes ImGui install its own input callbacks over those already set, so
    // watch_events must have run on the window by then.
    explicit GlfwBackend(GLFWwindow* window)
        : started(ImGui_ImplGlfw_InitForOpenGL(window, true)) {}
    ~GlfwBackend() {
        // Shutdown asserts that the backend was set up, hence the check for a failed start.
        if (started) ImGui_ImplGlfw_Shutdown();
    }
};

struct OpenGlBackend {
    // GLSL 1.30: the shading language of OpenGL 3.0, the version set_window_hints asks for.
    bool started = ImGui_ImplOpenGL3_Init("#version 130");
    ~OpenGlBackend() {
        if (started) ImGui_ImplOpenGL3_Shutdown();
    }
};

// Set by the window's input callbacks; the frame loop turns it into frames. The callbacks
// record and return: nothing of the application runs inside them.
struct EventFlag {
    bool seen = false;
};

// Reads the user pointer unchecked: the flag must be attached before any callback is set and must
// live as long as events are processed for the window.
void mark_event(GLFWwindow* window) {
    static_cast<EventFlag*>(glfwGetWindowUserPointer(window))->seen = true;
}

// Installed before ImGui's backend, which chains to them.
void watch_events(GLFWwindow* window, EventFlag& flag) {
    glfwSetWindowUserPointer(window, &flag);
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { mark_event(w); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { mark_event(w); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { mark_event(w); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { mark_event(w); });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int, int, int, int) { mark_event(w); });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { mark_event(w); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { mark_event(w); });
    // From here on the events are not input but changes to the window itself, which also call for
    // a redraw.
    glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { mark_event(w); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { mark_event(w); });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { mark_event(w); });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int) { mark_event(w); });
    glfwSetWindowMaximizeCallback(window, [](GLFWwindow* w, int) { mark_event(w); });
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow* w, float, float) { mark_event(w); });
}

void set_window_hints(const WindowOptions& options) {
    // Hints persist in GLFW from one window to the next, so they are reset before the ones that
    // matter are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, options.transparent ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, options.decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_MAXIMIZED, GLFW_FALSE);
    glfwWindowHint(GLFW_FLOATING, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    // Shown once placed and once the application object exists.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
}

void apply_theme(const WindowOptions& options) {
    const std::optional<platform::Theme> system =
        options.follow_system_theme ? platform::system_theme() : std::nullopt;
    // The fallback applies both when the system theme is not followed and when it is followed but
    // unknown.
    if (system.value_or(options.fallback_theme) == platform::Theme::light)
        ImGui::StyleColorsLight();
    else
        ImGui::StyleColorsDark();
}

// Compositors blend the framebuffer as premultiplied alpha, and ImGui's blending keeps a
// premultiplied framebuffer premultiplied; so the clear colour is premultiplied too.
void clear_surface(GLFWwindow* window, const ImVec4& colour, bool transparent) {
    int width = 0;
    int height = 0;
    // Asked anew for each frame and in pixels, so the viewport follows a resize or a change of
    // scale.
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    // With the default clear colour, red is 9/255 and alpha 180/255, so about 6.4/255 is written
    // for red. An opaque window ignores the colour's alpha.
    if (transparent)
        glClearColor(colour.x * colour.w, colour.y * colour.w, colour.z * colour.w, colour.w);
    else
        glClearColor(colour.x, colour.y, colour.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

Error run(std::string_view app_name, const WindowOptions& options, const CreateApp& create) {
    GlfwLibrary glfw;
    if (!glfw.started) return glfw_error("could not start GLFW");

    // The first monitor the system lists gives the scale, the centre and the frame rate.
    int monitor_count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&monitor_count);
    // Without a monitor the window still opens: scale 1, frames at 60 Hz, and no centring.
    GLFWmonitor* monitor = monitor_count > 0 ? monitors[0] : nullptr;
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    float pixels_per_point = 1.0f;
    if (monitor) {
        float y_scale = 1.0f;
        glfwGetMonitorContentScale(monitor, &pixels_per_point, &y_scale);
        // Written as a negation so that NaN is replaced too, not just zero and negative scales.
        if (!(pixels_per_point > 0.0f)) pixels_per_point = 1.0f;
    }
    const double refresh_rate = mode && mode->refreshRate > 0 ? mode->refreshRate : 60.0;

    if (options.icon) {
        const WindowIcon& icon = *options.icon;
        // GLFW is given no byte count and reads width x height x 4 bytes, so the size must match
        // exactly. Widening the first factor keeps the product out of 32-bit arithmetic. A 16 x 16
        // icon needs 1024 bytes; an empty one with a zero side passes and is skipped later.
        if (icon.rgba.size() != std::size_t{icon.width} * icon.height * 4)
            return ShellError{"the window icon holds " + std::to_string(icon.rgba.size()) +
                              " bytes, not " + std::to_string(icon.width) + " x " +
                              std::to_string(icon.height) + " x 4"};
    }

    // At a scale of 1.5, a width of 1000 points becomes 1500 pixels.
    const int width = static_cast<int>(std::lround(options.inner_width * pixels_per_point));
    const int height = static_cast<int>(std::lround(options.inner_height * pixels_per_point));
    set_window_hints(options);
    // A string_view need not end in a null character, which GLFW's title must.
    const std::string title(app_name);
    Window window{glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr)};
    if (!window.handle) return glfw_error("could not create the window");

    // The monitor's origin is added because it need not be 0, 0 on a desktop with several. On a
    // 1920 wide monitor, a 1500 wide window starts 210 from its left edge.
    if (options.centred && mode) {
        int monitor_x = 0;
        int monitor_y = 0;
        glfwGetMonitorPos(monitor, &monitor_x, &monitor_y);
        glfwSetWindowPos(window.handle, monitor_x + (mode->width - width) / 2,
                         monitor_y + (mode->height - height) / 2);
    }
    if (options.icon && !options.icon->rgba.empty()) {
        // GLFW copies the pixels; it only reads them despite the non-const pointer.
        const GLFWimage image{static_cast<int>(options.icon->width),
                              static_cast<int>(options.icon->height),
                              const_cast<unsigned char*>(options.icon->rgba.data())};
        glfwSetWindowIcon(window.handle, 1, &image);
    }
    // The swap interval and the renderer's setup both act on the current context, so this comes
    // before them.
    glfwMakeContextCurrent(window.handle);
    glfwSwapInterval(options.vsync ? 1 : 0);

    EventFlag events;
    watch_events(window.handle, events);

    // Declared before the ImGui context, whose io.UserData points to it, so the pointer stays
    // valid until the context is gone.
    ui::UiHost host;
    host.pixels_per_point = pixels_per_point;
    ImGuiContextScope imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.UserData = &host;
    io.IniFilename = nullptr;  // nothing of the windows is kept between runs
    io.LogFilename = nullptr;
    // Frames are drawn on events only, so a blinking cursor would freeze in either phase.
    io.ConfigInputTextCursorBlink = false;
    apply_theme(options);

    GlfwBackend platform_backend(window.handle);
    if (!platform_backend.started) return ShellError{"could not set up ImGui's GLFW backend"};
    OpenGlBackend renderer;
    if (!renderer.started)
        return ShellError{"could not set up ImGui's OpenGL renderer (it needs OpenGL 3.0)"};

    // Destroyed first of all, while the window and ImGui still exist.
    std::unique_ptr<AppInterface> app = create(CreationContext{imgui.context, pixels_per_point});
    if (!app) return ShellError{"the creation callback returned no application"};
    // Scaling multiplies the sizes as they stand, so it must happen just once, after the callback
    // has set its own in points.
    ImGui::GetStyle().ScaleAllSizes(pixels_per_point);
    glfwShowWindow(window.handle);

    FrameSchedule schedule(1.0 / refresh_rate);
    for (;;) {
        if (schedule.frame_owed()) {
            glfwPollEvents();
        } else {
            glfwWaitEvents();
            // Any wake-up counts as an event, even one for which no callback is set.
            events.seen = true;
        }
        // The wait ends early when an event comes, so the clock is checked again until the frame
        // is due. Events handled here still raise the flag. The first frame is due at 0 and does
        // not wait.
        for (double now = glfwGetTime(); now < schedule.next_frame_at(); now = glfwGetTime())
            glfwWaitEventsTimeout(schedule.next_frame_at() - now);

        if (glfwWindowShouldClose(window.handle)) {
            // Lowered before the application is asked; otherwise a refused close would be asked
            // about again on each pass. A refusal counts as an event, so its effects get drawn.
            glfwSetWindowShouldClose(window.handle, GLFW_FALSE);
            if (app->on_close_request()) break;
            events.seen = true;
        }
        // Several events in one pass raise the same flag, and the count is set to three, not added
        // to, so a burst leaves no backlog of frames.
        if (events.seen) {
            schedule.input_arrived();
            events.seen = false;
        }

        // Taken before drawing, so drawing time counts towards the period: at 60 Hz, a frame that
        // takes 5 ms leaves about 11.7 ms to wait.
        const double frame_start = glfwGetTime();
        // The backends go first, as ImGui::NewFrame uses the display size and elapsed time that
        // the GLFW one supplies.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        // Cleared before update(), so that only requests made during this frame keep the loop
        // awake.
        host.repaint_requested = false;
        clear_surface(window.handle, app->clear_colour(ImGui::GetStyle()), options.transparent);
        app->update();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window.handle);
        schedule.frame_drawn(frame_start, host.repaint_requested);
    }
    // Hidden first, so the window does not linger while the application object is destroyed, which
    // happens with the OpenGL and ImGui contexts still alive.
    glfwHideWindow(window.handle);
    app.reset();
    return {};
}

} // namespace shell
