// For tests that open windows: a private X server (Xvfb) of their own, so they run the same
// with or without a desktop, and the few X requests a user or a window manager would make.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

using namespace std::chrono_literals;

// The full path of a program found in PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

// An Xvfb server that this process started; DISPLAY points at it while it lives.
class VirtualDisplay {
public:
    // Starts a server with one screen of width x height pixels, 24 bits deep. `xft_dpi`, when
    // given, is published as the Xft.dpi resource, from which toolkits take the content scale.
    // Empty, with `why_not` set, when Xvfb is missing or does not start.
    static std::optional<VirtualDisplay> start(std::string& why_not, int width, int height,
                                               std::optional<int> xft_dpi = std::nullopt);

    VirtualDisplay(VirtualDisplay&& other) noexcept;
    VirtualDisplay& operator=(VirtualDisplay&& other) noexcept;
    ~VirtualDisplay();

    const std::string& name() const { return name_; }

private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

// Checks `condition` every few milliseconds until it holds or `timeout` has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// A connection of its own to the display in DISPLAY, for one thread.
class XClient {
public:
    using WindowId = unsigned long;

    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // A viewable top-level window titled `title` (WM_NAME or _NET_WM_NAME).
    std::optional<WindowId> find_window(const std::string& title);
    std::optional<WindowId> wait_for_window(const std::string& title,
                                            std::chrono::milliseconds timeout = 10s);
    bool exists(WindowId window);

    struct Geometry {
        int x, y, width, height;  // the inner area, in root coordinates
    };
    std::optional<Geometry> geometry(WindowId window);

    // The text of a string property (WM_NAME, _NET_WM_NAME), or empty when absent.
    std::optional<std::string> text_property(WindowId window, const std::string& property);
    // The atom names of an ATOM[] property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE).
    std::vector<std::string> atom_property(WindowId window, const std::string& property);
    std::optional<WindowId> transient_for(WindowId window);

    // What the window shows, 0xRRGGBB per pixel, rows top-down; empty when it cannot be read
    // (gone, or not viewable).
    std::vector<std::uint32_t> pixels(WindowId window);
    WindowId input_focus();

    // What a window manager sends when the user closes a window: WM_DELETE_WINDOW.
    void request_close(WindowId window);

    // A plain mapped window of this process (_NET_WM_PID), which takes the input focus:
    // stands in for the main window of the program under test.
    WindowId create_focused_window(const std::string& title);

private:
    void* display_;  // Display*
};

// On a thread and display connection of its own, waits for the window titled `title` and
// hands it to `user`; a test failure when it does not appear. The thread is joined when the
// returned object is destroyed, so `user` may refer to the caller's locals.
std::jthread act_on_window(std::string title,
                           std::function<void(XClient&, XClient::WindowId)> user);
