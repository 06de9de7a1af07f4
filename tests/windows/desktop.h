// What the tests see of the desktop: top-level windows and the message boxes among them.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// The top-level windows, visible or not, that belong to `thread` (or, with 0, to
// `process`).
std::vector<HWND> top_level_windows(DWORD process, DWORD thread = 0);

std::wstring window_text(HWND window);

// Polls `find` until it returns a window or `timeout` has passed.
HWND wait_for_window(const std::function<HWND()>& find, std::chrono::milliseconds timeout = 30s);

// A message box as it is shown.
struct BoxSeen {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    HICON icon = nullptr;  // a handle of the showing process
    std::vector<int> buttons;  // the ids of its buttons
};

// The message box (a dialog of class "#32770") among `windows`, read; nothing when none is.
std::optional<BoxSeen> find_box(const std::vector<HWND>& windows);

// Presses the box's OK button.
void press_ok(const BoxSeen& box);

// UTF-8 for test messages.
std::string narrow(const std::wstring& text);
