// quorvex-control.exe itself, started as a user starts it, on a display, against a fake
// driver serving the program's own pipe. It writes the user's config.json, the machine's
// registry and the system's font folder, so it runs only under Wine, in a prefix of its own
// (tests/windows/wine-display-ctest).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fake_driver/fake_driver.h"
#include "support/process.h"
#include "support/program_cases.h"
#include "windows/desktop.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = test_program_folder() / QUORVEX_PROGRAM_RELATIVE;
const fs::path kEmojiFont = "C:/Windows/Fonts/seguiemj.ttf";
// Wine has no emoji font; this one holds the warning sign the panel shows.
const fs::path kStandInFont = QUORVEX_STAND_IN_FONT;
const wchar_t kTitle[] = L"Quorvex Control";
constexpr std::chrono::milliseconds kTimeout = 30s;

bool under_wine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

fs::path roaming_folder() {
    PWSTR path = nullptr;
    fs::path folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The type and bytes of HKEY_LOCAL_MACHINE\SOFTWARE\Quorvex "data", exactly as stored.
struct RegistryValue {
    DWORD type;
    std::string bytes;
    bool operator==(const RegistryValue&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RegistryValue& value) {
    return out << "type " << value.type << ", " << value.bytes.size() << " bytes";
}

std::optional<RegistryValue> driver_value() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorvex", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value{};
    DWORD size = 0;
    std::optional<RegistryValue> result;
    if (RegQueryValueExW(key, L"data", nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        if (RegQueryValueExW(key, L"data", nullptr, &value.type,
                             reinterpret_cast<BYTE*>(value.bytes.data()), &size) == ERROR_SUCCESS)
            result = value;
    }
    RegCloseKey(key);
    return result;
}

// REG_SZ of an ASCII text: its UTF-16LE units and a NUL unit, 2n + 2 bytes.
RegistryValue reg_sz(std::string_view text) {
    std::string bytes;
    for (const char c : text) bytes += {c, '\0'};
    return {REG_SZ, bytes + std::string(2, '\0')};
}

// The program running, its standard error going to a file. Ended on destruction when it
// still runs.
class RunningProgram {
public:
    RunningProgram(const fs::path& program, const fs::path& standard_error)
        : standard_error_(standard_error) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE error_file =
            CreateFileW(standard_error.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = error_file;
        std::wstring command = L"\"" + program.wstring() + L"\"";
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &startup, &info_))
            ADD_FAILURE() << "CreateProcessW: error " << GetLastError();
        CloseHandle(error_file);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram() {
        if (!info_.hProcess) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 255);
            WaitForSingleObject(info_.hProcess, INFINITE);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }

    DWORD id() const { return info_.dwProcessId; }

    // Its exit status, or nothing when it still runs after `timeout`.
    std::optional<DWORD> wait(std::chrono::milliseconds timeout) const {
        const auto milliseconds = static_cast<DWORD>(timeout.count());
        if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD status = 0;
        GetExitCodeProcess(info_.hProcess, &status);
        return status;
    }

    std::string standard_error() const { return read_file(standard_error_).value_or(""); }

    // Its visible top-level window titled `title`, or nullptr.
    HWND visible_window(const wchar_t* title) const {
        for (const HWND window : top_level_windows(id()))
            if (IsWindowVisible(window) && window_text(window) == title) return window;
        return nullptr;
    }

    std::optional<BoxSeen> box() const { return find_box(top_level_windows(id())); }

    // Waits for its message box.
    std::optional<BoxSeen> wait_for_box() const {
        std::optional<BoxSeen> seen;
        wait_for_window([&] {
            seen = box();
            return seen ? seen->window : nullptr;
        }, kTimeout);
        return seen;
    }

private:
    PROCESS_INFORMATION info_{};
    fs::path standard_error_;
};

class Program : public testing::Test {
protected:
    void SetUp() override {
        if (!under_wine()) GTEST_SKIP() << "it changes the machine's settings: Wine only";
        roaming_ = roaming_folder();
        ASSERT_FALSE(roaming_.empty()) << "no roaming folder";
        if (!fs::exists(kEmojiFont)) {
            fs::copy_file(kStandInFont, kEmojiFont);
            placed_font_ = true;
        }
        fresh_user();
    }
    void TearDown() override {
        if (placed_font_) fs::remove(kEmojiFont);
        if (!roaming_.empty()) fresh_user();
    }

    fs::path config_path() const { return roaming_ / "Quorvex" / "config" / "config.json"; }

    // A user who has never run the program, with `config` as config.json when given.
    void fresh_user(const std::optional<std::string>& config = std::nullopt) const {
        fs::remove_all(roaming_ / "Quorvex");
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorvex");
        if (config) write_file(config_path(), *config);
    }

    std::unique_ptr<RunningProgram> start() const {
        return std::make_unique<RunningProgram>(kProgram,
                                                fs::temp_directory_path() / "quorvex-stderr");
    }

    // File not found, the same on Windows as under Wine whatever the system's wording.
    static constexpr const char* kFileNotFound = "(HRESULT 0x80070002)";

    // Its "Oh no :(" box: the location, then the message that begins with `lead` and ends
    // with `ending`.
    static void expect_fatal_box(const BoxSeen& box, const std::string& lead,
                                 const std::string& ending = kFileNotFound) {
        EXPECT_EQ(box.caption, L"Oh no :(");
        const std::string text = narrow(box.text);
        EXPECT_TRUE(std::regex_match(text, std::regex("Fatal error at [^\n]+:[0-9]+:[0-9]+:\n.*")))
            << text;
        EXPECT_NE(text.find(":\n" + lead), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(ending)) << text;
    }

    fs::path roaming_;
    bool placed_font_ = false;
};

TEST_F(Program, ClosingTheWindowSavesBothCopiesAndEndsWithStatus0) {
    FakeDriver driver("quorvex");
    for (const program_cases::Close& c : program_cases::kCloses) {
        SCOPED_TRACE(c.name);
        fresh_user(c.config);
        const std::unique_ptr<RunningProgram> program = start();
        const HWND window = wait_for_window([&] { return program->visible_window(kTitle); });
        ASSERT_TRUE(window) << program->standard_error();

        // 1000 x 800 at 96 DPI, centred on the primary monitor.
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 1000);
        EXPECT_EQ(client.bottom, 800);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        EXPECT_EQ(origin.x, (GetSystemMetrics(SM_CXSCREEN) - 1000) / 2);
        EXPECT_EQ(origin.y, (GetSystemMetrics(SM_CYSCREEN) - 800) / 2);

        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program->wait(kTimeout), 0u);
        EXPECT_EQ(read_file(config_path()), c.saved);
        EXPECT_EQ(driver_value(), reg_sz(c.driver_list));
        EXPECT_EQ(program->standard_error(), "");
    }
    // Closing tells the driver nothing: it keeps its monitors.
    EXPECT_TRUE(driver.messages().empty());
}

// The user's setting for applications' light or dark mode, for the length of a scope.
class AppsUseLightTheme {
public:
    explicit AppsUseLightTheme(std::optional<DWORD> value) {
        if (value)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD,
                            &*value, sizeof *value);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }
    ~AppsUseLightTheme() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }

private:
    static constexpr wchar_t kPersonalize[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
};

// The colour of one pixel of the window's client area, as the screen shows it.
COLORREF client_pixel(HWND window, POINT point) {
    ClientToScreen(window, &point);
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST_F(Program, FollowsTheUsersLightOrDarkSettingAndIsDarkWithoutOne) {
    FakeDriver driver("quorvex");
    // The background of "Monitor Settings", which Dear ImGui first places at (60, 60): light
    // grey in the light style; in the dark one near black over the translucent clear colour
    // (the clear colour alone is darker still).
    const auto light = [](COLORREF c) {
        return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
    };
    const auto dark = [](COLORREF c) {
        return GetRValue(c) >= 10 && GetRValue(c) <= 30 && GetGValue(c) == GetRValue(c) &&
               GetBValue(c) == GetRValue(c);
    };
    struct Case {
        const char* name;
        std::optional<DWORD> setting;
        bool light;
    };
    const Case cases[] = {
        {"light", 1, true}, {"dark", 0, false}, {"no setting: dark", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppsUseLightTheme setting(c.setting);
        const std::unique_ptr<RunningProgram> program = start();
        const HWND window = wait_for_window([&] { return program->visible_window(kTitle); });
        ASSERT_TRUE(window) << program->standard_error();
        COLORREF seen = CLR_INVALID;
        const bool drawn = wait_for_window([&] {
            seen = client_pixel(window, {64, 100});
            return (c.light ? light(seen) : dark(seen)) ? window : nullptr;
        }, 10s);
        EXPECT_TRUE(drawn) << "the panel's background is " << int(GetRValue(seen)) << " "
                           << int(GetGValue(seen)) << " " << int(GetBValue(seen));
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program->wait(kTimeout), 0u);
    }
}

TEST_F(Program, WithoutADriverOneFatalBoxWithoutOwnerThenStatus101AndNothingWritten) {
    for (const program_cases::NoDriver& c : program_cases::kNoDrivers) {
        SCOPED_TRACE(c.name);
        std::optional<FakeDriver> busy;
        if (c.busy) busy.emplace("quorvex", FakeDriver::Kind::busy);
        fresh_user(c.config);
        const std::unique_ptr<RunningProgram> program = start();
        const std::optional<BoxSeen> box = program->wait_for_box();
        ASSERT_TRUE(box) << program->standard_error();
        expect_fatal_box(*box, "a result held an error: ",
                         c.busy ? "(HRESULT 0x800700E7)" : kFileNotFound);  // ERROR_PIPE_BUSY
        // It fails before its window is shown, so the box has no owner.
        EXPECT_EQ(box->owner, nullptr);
        EXPECT_EQ(program->visible_window(kTitle), nullptr);

        press_ok(*box);
        // A second box would keep it running.
        EXPECT_EQ(program->wait(kTimeout), 101u);
        EXPECT_EQ(read_file(config_path()), c.config);
        EXPECT_EQ(driver_value(), std::nullopt);
        EXPECT_EQ(program->standard_error(), "");  // the box is the only report
    }
}

TEST_F(Program, WithoutAUsableEmojiFontTheBoxNamesItThenStatus101AndNothingWritten) {
    if (!placed_font_) GTEST_SKIP() << "the system has an emoji font of its own";
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: no file
    };
    std::vector<Case> cases = {{"no file", std::nullopt}};
    const std::string font = read_file(kStandInFont).value();
    for (const program_cases::BrokenFont& broken : program_cases::kBrokenFonts)
        cases.push_back({broken.name, broken.bytes(font)});
    const std::string unusable =
        "Windows emoji font not found: " + kEmojiFont.string() + " holds no usable font";

    FakeDriver driver("quorvex");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_user(program_cases::kValid);
        fs::remove(kEmojiFont);
        if (c.bytes) write_file(kEmojiFont, *c.bytes);
        const std::unique_ptr<RunningProgram> program = start();
        const std::optional<BoxSeen> box = program->wait_for_box();
        ASSERT_TRUE(box) << program->standard_error();
        if (c.bytes)
            expect_fatal_box(*box, unusable, unusable);
        else
            expect_fatal_box(*box, "Windows emoji font not found: ");
        EXPECT_EQ(box->owner, nullptr);

        press_ok(*box);
        EXPECT_EQ(program->wait(kTimeout), 101u);
        EXPECT_EQ(read_file(config_path()), program_cases::kValid);
        EXPECT_EQ(driver_value(), std::nullopt);
        EXPECT_EQ(program->standard_error(), "");
    }
    EXPECT_TRUE(driver.messages().empty());
}

TEST_F(Program, ABadConfigShowsItsBoxAndEndsWithStatus1LeavingTheFileAsItWas) {
    FakeDriver driver("quorvex");
    for (const program_cases::BadConfig& c : program_cases::kBadConfigs) {
        SCOPED_TRACE(c.name);
        fresh_user(c.config);
        if (!c.config) fs::create_directories(config_path());
        const std::unique_ptr<RunningProgram> program = start();
        const std::optional<BoxSeen> box = program->wait_for_box();
        ASSERT_TRUE(box) << program->standard_error();
        EXPECT_EQ(box->caption, L"connection failure");
        EXPECT_EQ(box->text, std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
        EXPECT_EQ(box->owner, nullptr);

        press_ok(*box);
        EXPECT_EQ(program->wait(kTimeout), 1u);
        if (c.config) {
            EXPECT_EQ(read_file(config_path()), c.config);
        } else {
            EXPECT_TRUE(fs::is_directory(config_path()));
            EXPECT_TRUE(fs::is_empty(config_path()));
        }
        EXPECT_EQ(driver_value(), std::nullopt);
        EXPECT_EQ(program->standard_error(), "");
    }
    EXPECT_TRUE(driver.messages().empty());
}

} // namespace
