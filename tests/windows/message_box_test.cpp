// The error box as the system shows it: a watcher thread reads the box while the test's
// main thread waits inside show_error_box, then presses OK.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "windows/desktop.h"

namespace {

// A plain top-level window of the calling thread.
class TestWindow {
public:
    explicit TestWindow(const wchar_t* title) {
        static const ATOM window_class = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"QuorvexBoxOwner";
            return RegisterClassW(&description);
        }();
        handle = CreateWindowExW(0, MAKEINTATOM(window_class), title,
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() { DestroyWindow(handle); }

    HWND handle;
};

// Shows the box on this thread and returns what the watcher saw of it while it was up,
// and whether `owner` (when given) was disabled then.
struct Shown {
    std::optional<BoxSeen> box;
    bool owner_disabled = false;
};

Shown show_and_watch(std::string_view caption, std::string_view text, HWND owner = nullptr) {
    Shown shown;
    const DWORD thread = GetCurrentThreadId();
    std::thread watcher([&] {
        wait_for_window([&] {
            shown.box = find_box(top_level_windows(0, thread));
            return shown.box ? shown.box->window : nullptr;
        }, 10s);
        if (!shown.box) return;
        shown.owner_disabled = owner && !IsWindowEnabled(owner);
        press_ok(*shown.box);
    });
    platform::show_error_box(caption, text);
    watcher.join();
    return shown;
}

TEST(ErrorBox, IsOwnedByTheActiveWindowWhichItDisablesUntilOk) {
    TestWindow owner(L"owner");
    SetActiveWindow(owner.handle);
    ASSERT_EQ(GetActiveWindow(), owner.handle);

    const Shown shown =
        show_and_watch("Oh no :(", "Fatal error at main.cpp:1:2:\nGröße ⚠️", owner.handle);
    ASSERT_TRUE(shown.box) << "no box appeared";
    EXPECT_EQ(shown.box->owner, owner.handle);
    EXPECT_TRUE(shown.owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner.handle));  // again, once it is closed
    EXPECT_EQ(shown.box->caption, L"Oh no :(");
    EXPECT_EQ(shown.box->text, L"Fatal error at main.cpp:1:2:\nGr\u00f6\u00dfe \u26a0\ufe0f");
    // The system's error sign, not the warning or information one, and OK alone.
    EXPECT_EQ(shown.box->icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(shown.box->buttons, std::vector<int>{IDOK});
}

TEST(ErrorBox, WithoutAnActiveWindowHasNoOwner) {
    // A thread of its own, which has no windows.
    Shown shown;
    std::thread([&] { shown = show_and_watch("connection failure", "Failed"); }).join();
    ASSERT_TRUE(shown.box) << "no box appeared";
    EXPECT_EQ(shown.box->owner, nullptr);
    EXPECT_EQ(shown.box->caption, L"connection failure");
    EXPECT_EQ(shown.box->text, L"Failed");
    EXPECT_EQ(shown.box->icon, LoadIconW(nullptr, IDI_ERROR));
}

TEST(ErrorBox, AnEmptyCaptionAndTextGiveAnEmptyBoxWithItsButton) {
    Shown shown;
    std::thread([&] { shown = show_and_watch("", ""); }).join();
    ASSERT_TRUE(shown.box) << "no box appeared";
    EXPECT_EQ(shown.box->caption, L"");
    EXPECT_EQ(shown.box->text, L"");
    EXPECT_EQ(shown.box->buttons, std::vector<int>{IDOK});
}

} // namespace
