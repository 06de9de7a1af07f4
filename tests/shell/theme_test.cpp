/*
 * Checks that platform::system_theme follows the user's light or dark setting on Windows and
 * reports none elsewhere. The Windows test changes the real registry value of the current user, so
 * a guard object saves it first and puts it back as each case ends.
 */
#include "platform/theme.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32

const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets (or, with no value, deletes) the user's setting for the length of a test.
class AppsUseLightTheme {
public:
    explicit AppsUseLightTheme(std::optional<DWORD> value) {
        // RegGetValueW reads the buffer's size from this variable and writes the data's size back,
        // so it must be set before the call.
        saved_size_ = sizeof saved_;
        // A value that does not exist makes the call fail; the destructor then deletes the value
        // instead of writing one back.
        had_value_ =
            RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                         nullptr, &saved_, &saved_size_) == ERROR_SUCCESS;
        set(value);
    }
    ~AppsUseLightTheme() { set(had_value_ ? std::optional<DWORD>(saved_) : std::nullopt); }

private:
    static void set(std::optional<DWORD> value) {
        if (value)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD,
                            &*value, sizeof *value);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }
    DWORD saved_ = 0;
    DWORD saved_size_ = 0;
    bool had_value_ = false;
};

TEST(SystemTheme, FollowsTheUsersAppsUseLightThemeSetting) {
    struct Case {
        std::optional<DWORD> value;
        std::optional<platform::Theme> theme;
    };
    const Case cases[] = {
        {1, platform::Theme::light},
        {0, platform::Theme::dark},
        {std::nullopt, std::nullopt},  // not set: none reported
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the user's setting is restored before the next case
        // saves it again.
        AppsUseLightTheme setting(c.value);
        EXPECT_EQ(platform::system_theme(), c.theme)
            << (c.value ? static_cast<long>(*c.value) : -1L);
    }
}

#else

TEST(SystemTheme, TheLinuxStandInReportsNone) { EXPECT_EQ(platform::system_theme(), std::nullopt); }

#endif

} // namespace
