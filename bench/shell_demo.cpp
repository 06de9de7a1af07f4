// A small window for measuring the application shell (bench/shell_idle).
//
//   shell_demo            the shell, idle unless the "Animate" box is ticked
//   shell_demo --animate  the shell with the animation running from the start
//   shell_demo --poll     the same window in a poll-and-swap loop, for comparison
//
// It prints "first-frame <unix time in ns>" when its first frame starts and, while frames
// are drawn, "fps <n>" once a second.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "shell/shell.h"
#include "ui/host.h"

namespace {

// Reports the first frame and the frame rate on standard output.
class FrameCounter {
public:
    void frame() {
        // Intervals use the steady clock, which adjustments of the system time cannot disturb; the
        // first-frame line uses the system clock, so that another process can compare it with its
        // own start time.
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            started_ = true;
            const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
            std::printf(
                "first-frame %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count()));
            // Output to a pipe is buffered in blocks; without the flush a reading process would
            // get the line late.
            std::fflush(stdout);
            // The first interval starts here. Left at its default, the start would be the clock's
            // epoch, and the first frame would already print a rate.
            second_start_ = now;
        }
        ++frames_;
        // Tested only when a frame is drawn, so an interval lasts one second or more. After an
        // idle stretch the next line counts the frames since the previous line, not those of the
        // last second.
        if (now - second_start_ >= std::chrono::seconds(1)) {
            std::printf("fps %d\n", frames_);
            std::fflush(stdout);
            frames_ = 0;
            second_start_ = now;
        }
    }

private:
    bool started_ = false;
    int frames_ = 0;
    std::chrono::steady_clock::time_point second_start_;
};

// ImGui keeps no values for its widgets: they edit these fields in place through pointers, so the
// state has to outlive the frame.
struct DemoState {
    bool animate = false;
    float volume = 0.5f;
    int clicks = 0;
    char name[64] = "Virtual monitor";
};

void draw_demo(DemoState& state) {
    ImGui::Begin("Shell demo", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted("An event-driven window: idle, it draws nothing.");
    ImGui::InputText("Name", state.name, sizeof state.name);
    ImGui::SliderFloat("Level", &state.volume, 0.0f, 1.0f);
    if (ImGui::Button("Click me")) ++state.clicks;
    ImGui::SameLine();
    ImGui::Text("%d clicks", state.clicks);
    ImGui::Checkbox("Animate", &state.animate);
    // Runs from 0 to 1 every two seconds: at 3.5 s the remainder is 1.5 and the bar stands at
    // 0.75.
    const float phase =
        state.animate ? static_cast<float>(std::fmod(ImGui::GetTime(), 2.0) / 2.0) : 0.0f;
    ImGui::ProgressBar(phase, ImVec2(ui::points(300), 0));
    // The event-driven shell would otherwise wait for the next input and the bar would stand
    // still; each animated frame asks for its successor.
    if (state.animate) ui::request_repaint();
    ImGui::End();
}

// Counts before it draws, so the first-frame time is taken before any widget is built.
class DemoApp : public shell::AppInterface {
public:
    explicit DemoApp(bool animate) { state_.animate = animate; }
    void update() override {
        counter_.frame();
        draw_demo(state_);
    }

private:
    DemoState state_;
    FrameCounter counter_;
};

// The comparison: the same window, polled and swapped as fast as the system lets it.
int run_poll_loop() {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, GLFW_TRUE);
    GLFWwindow* window =
        glfwCreateWindow(1000, 800, "Quorvex Control (poll loop)", nullptr, nullptr);
    if (!window) return 1;
    // The context must be current before the swap interval is set and before the OpenGL backend
    // starts, as both act on the current context.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    ImGui::CreateContext();
    // Without a file name ImGui neither loads nor saves window positions, so each run starts with
    // the same layout.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init(nullptr);
    DemoState state;
    FrameCounter counter;
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        // Both backends go before ImGui::NewFrame, which reads the display size, time and input
        // that the GLFW one supplies.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        counter.frame();
        draw_demo(state);
        ImGui::Render();
        int width = 0;
        int height = 0;
        // The viewport is in pixels, which can differ from the window's size on a scaled display.
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.025f, 0.025f, 0.025f, 0.706f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
    }
    // Reverse order of the set-up: the backends release their resources while the ImGui and OpenGL
    // contexts still exist.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--poll") return run_poll_loop();
    const bool animate = mode == "--animate";
    const auto result = shell::run("Quorvex Control", shell::WindowOptions{},
                                   [&](const shell::CreationContext& context) {
                                       ImGuiIO& io = ImGui::GetIO();
                                       ImFontConfig font;
                                       // The font is rasterised at its final pixel size: at 1.5
                                       // pixels per point, 19.5 pixels.
                                       font.SizePixels = 13.0f * context.pixels_per_point;
                                       io.Fonts->AddFontDefault(&font);
                                       return std::make_unique<DemoApp>(animate);
                                   });
    if (!result) {
        // Errors go to standard error, which leaves standard output to the measurements.
        std::fprintf(stderr, "Error: %s\n", result.error().description.c_str());
        return 1;
    }
    return 0;
}
