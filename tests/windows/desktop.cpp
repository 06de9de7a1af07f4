/*
 * Finds top-level windows by thread or process, waits for one to appear, and reads and answers
 * message boxes through window handles and messages. A list from top_level_windows can go to
 * find_box, which copies what the box shows into a BoxSeen. press_ok works on the handle stored
 * there, so the box must still be open when it is called.
 */
#include "windows/desktop.h"

#include <thread>

namespace {

struct Search {
    DWORD process;
    DWORD thread;
    std::vector<HWND> found;
};

// EnumWindows calls this for each top-level window, with the address of the caller's Search as its
// parameter. A thread other than 0 decides alone and the process is then ignored. Returning TRUE
// keeps the enumeration going.
BOOL CALLBACK collect(HWND window, LPARAM search_address) {
    auto& search = *reinterpret_cast<Search*>(search_address);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (search.thread ? thread == search.thread : process == search.process)
        search.found.push_back(window);
    return TRUE;
}

std::wstring class_name(HWND window) {
    // Zero-filled, so a failed call yields an empty name; a name longer than 63 characters is cut.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The static control that shows a box's icon: the one child of style SS_ICON.
HWND icon_control(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (class_name(child) == L"Static" &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return child;
    return nullptr;
}

// The id that message boxes give the static control holding their text.
constexpr int kBoxTextId = 0xFFFF;

} // namespace

std::vector<HWND> top_level_windows(DWORD process, DWORD thread) {
    Search search{process, thread, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring window_text(HWND window) {
    // One more than the reported length, because GetWindowTextW also writes a terminating null.
    // The reported length can exceed the real one, so the text is then cut to the number of
    // characters copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

HWND wait_for_window(const std::function<HWND()>& find, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tried before the clock is looked at, so even a zero timeout gives one attempt. The
        // return can come later than the timeout by one sleep and the time `find` takes.
        if (const HWND window = find()) return window;
        if (std::chrono::steady_clock::now() > end) return nullptr;
        std::this_thread::sleep_for(20ms);
    }
}

std::optional<BoxSeen> find_box(const std::vector<HWND>& windows) {
    for (const HWND window : windows) {
        // Hidden dialogs are passed over; the first visible one in the list's order is the one
        // read.
        if (class_name(window) != L"#32770" || !IsWindowVisible(window)) continue;
        BoxSeen box;
        box.window = window;
        box.caption = window_text(window);
        box.text = window_text(GetDlgItem(window, kBoxTextId));
        box.owner = GetWindow(window, GW_OWNER);
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (class_name(child) == L"Button" && IsWindowVisible(child))
                box.buttons.push_back(GetDlgCtrlID(child));
        if (const HWND icon = icon_control(window))
            box.icon = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
        return box;
    }
    return std::nullopt;
}

void press_ok(const BoxSeen& box) {
    // Posted, not sent, so the call returns without waiting for the box to handle it. The message
    // is the one a click on the button would give its dialog.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDOK)));
}

std::string narrow(const std::wstring& text) {
    // The first call only measures the UTF-8 size, the second fills the buffer. The length is
    // passed explicitly, so no terminating null is counted, and an empty text gives size 0 and an
    // empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}
