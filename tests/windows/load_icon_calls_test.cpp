// The system calls that load_icon makes, watched through this program's import table: their
// order, their arguments, and what is released on each road. A call can be made to fail,
// to see load_icon's message for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "fatal/fatal.h"
#include "load_icon/load_icon.h"

namespace {

// One call as it was made: its name, its arguments and its result, as numbers.
struct Call {
    std::string name;
    std::vector<std::uintptr_t> arguments;
    std::uintptr_t result;

    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.name << "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
        out << (i ? ", " : "") << "0x" << std::hex << call.arguments[i] << std::dec;
    return out << ") -> 0x" << std::hex << call.result << std::dec;
}

// What the watched calls saw. Only this test's main thread calls them while they are watched.
struct Watch {
    std::vector<Call> calls;
    std::string failing;  // the call that fails instead of reaching the system
    BITMAPINFOHEADER header_given{};
    RGBQUAD colour_table_given{};
    bool bitmap_record_zeroed = false;
    ICONINFO icon_info{};
    LONG reported_size_image = -1;  // GetDIBits' biSizeImage is replaced by it when >= 0
};
Watch g_watch;

template <class T>
std::uintptr_t number(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(value);
    else
        return static_cast<std::uintptr_t>(value);
}

template <class Result, class... Arguments>
Result record(const char* name, Result result, Arguments... arguments) {
    g_watch.calls.push_back({name, {number(arguments)...}, number(result)});
    return result;
}

// The real functions, as the import table held them.
decltype(&GetModuleHandleW) real_GetModuleHandleW;
decltype(&LoadImageW) real_LoadImageW;
decltype(&GetIconInfo) real_GetIconInfo;
decltype(&GetObjectA) real_GetObjectA;
decltype(&CreateCompatibleDC) real_CreateCompatibleDC;
decltype(&SelectObject) real_SelectObject;
decltype(&GetDIBits) real_GetDIBits;
decltype(&DeleteDC) real_DeleteDC;
decltype(&DeleteObject) real_DeleteObject;
decltype(&DestroyIcon) real_DestroyIcon;

bool fails(const char* name) { return g_watch.failing == name; }

// LoadImageW's resource name as recorded: "quorvex", or any other text.
constexpr std::uintptr_t kNamedQuorvex = 0x9001;
constexpr std::uintptr_t kNamedOtherwise = 0x9002;

HMODULE WINAPI watch_GetModuleHandleW(LPCWSTR name) {
    if (fails("GetModuleHandleW")) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return record("GetModuleHandleW", HMODULE{}, name);
    }
    return record("GetModuleHandleW", real_GetModuleHandleW(name), name);
}

HANDLE WINAPI watch_LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height,
                               UINT flags) {
    // The name's text stands in for its address, so that the calls compare as values.
    const std::uintptr_t shown = IS_INTRESOURCE(name)               ? number(name)
                                 : std::wstring(name) == L"quorvex" ? kNamedQuorvex
                                                                    : kNamedOtherwise;
    HANDLE result = nullptr;
    if (fails("LoadImageW"))
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    else
        result = real_LoadImageW(module, name, type, width, height, flags);
    g_watch.calls.push_back({"LoadImageW",
                             {number(module), shown, type, number(width), number(height), flags},
                             number(result)});
    return result;
}

BOOL WINAPI watch_GetIconInfo(HICON icon, PICONINFO info) {
    if (fails("GetIconInfo")) return record("GetIconInfo", BOOL{FALSE}, icon);
    const BOOL result = real_GetIconInfo(icon, info);
    g_watch.icon_info = *info;
    return record("GetIconInfo", result, icon);
}

int WINAPI watch_GetObjectA(HANDLE object, int size, LPVOID buffer) {
    const std::vector<char> zero(static_cast<std::size_t>(size));
    g_watch.bitmap_record_zeroed = std::memcmp(buffer, zero.data(), zero.size()) == 0;
    return record("GetObjectA", real_GetObjectA(object, size, buffer), object, size);
}

HDC WINAPI watch_CreateCompatibleDC(HDC dc) {
    return record("CreateCompatibleDC", real_CreateCompatibleDC(dc), dc);
}

HGDIOBJ WINAPI watch_SelectObject(HDC dc, HGDIOBJ object) {
    return record("SelectObject", real_SelectObject(dc, object), dc, object);
}

int WINAPI watch_GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                           LPBITMAPINFO info, UINT usage) {
    g_watch.header_given = info->bmiHeader;
    g_watch.colour_table_given = info->bmiColors[0];
    int result = 0;
    if (!fails("GetDIBits")) result = real_GetDIBits(dc, bitmap, start, lines, bits, info, usage);
    if (g_watch.reported_size_image >= 0)
        info->bmiHeader.biSizeImage = static_cast<DWORD>(g_watch.reported_size_image);
    // The buffer's address differs from run to run: recorded as whether there is one.
    return record("GetDIBits", result, dc, bitmap, start, lines, bits != nullptr, usage);
}

BOOL WINAPI watch_DeleteDC(HDC dc) { return record("DeleteDC", real_DeleteDC(dc), dc); }

BOOL WINAPI watch_DeleteObject(HGDIOBJ object) {
    return record("DeleteObject", real_DeleteObject(object), object);
}

BOOL WINAPI watch_DestroyIcon(HICON icon) {
    return record("DestroyIcon", real_DestroyIcon(icon), icon);
}

// This program's image, as the linker names it (not through GetModuleHandleW, which may
// be watched already).
extern "C" unsigned char __ImageBase[];

// The slot of `function` (imported from `dll`) in this program's import address table.
void** import_slot(const char* dll, const char* function) {
    unsigned char* const base = __ImageBase;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto* entry =
        reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Points one import at a watcher for the length of a scope.
class Redirect {
public:
    template <class F>
    Redirect(const char* dll, const char* function, F& real, F watcher)
        : slot_(import_slot(dll, function)) {
        if (!slot_) {
            ADD_FAILURE() << function << " is not imported from " << dll;
            return;
        }
        real = reinterpret_cast<F>(*slot_);
        original_ = *slot_;
        write(reinterpret_cast<void*>(watcher));
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;
    ~Redirect() {
        if (slot_) write(original_);
    }

private:
    void write(void* target) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = target;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }
    void** slot_;
    void* original_ = nullptr;
};

// load_icon with every call it makes watched, `failing` made to fail.
class WatchedLoadIcon : public testing::Test {
protected:
    void SetUp() override { g_watch = {}; }

    // The calls of one load_icon; the fatal error it raised, if any.
    std::optional<FatalError> run() {
        const Redirect redirects[] = {
            {"kernel32.dll", "GetModuleHandleW", real_GetModuleHandleW, &watch_GetModuleHandleW},
            {"user32.dll", "LoadImageW", real_LoadImageW, &watch_LoadImageW},
            {"user32.dll", "GetIconInfo", real_GetIconInfo, &watch_GetIconInfo},
            {"gdi32.dll", "GetObjectA", real_GetObjectA, &watch_GetObjectA},
            {"gdi32.dll", "CreateCompatibleDC", real_CreateCompatibleDC, &watch_CreateCompatibleDC},
            {"gdi32.dll", "SelectObject", real_SelectObject, &watch_SelectObject},
            {"gdi32.dll", "GetDIBits", real_GetDIBits, &watch_GetDIBits},
            {"gdi32.dll", "DeleteDC", real_DeleteDC, &watch_DeleteDC},
            {"gdi32.dll", "DeleteObject", real_DeleteObject, &watch_DeleteObject},
            {"user32.dll", "DestroyIcon", real_DestroyIcon, &watch_DestroyIcon},
        };
        try {
            icon_ = load_icon();
        } catch (const FatalError& error) {
            return error;
        }
        return std::nullopt;
    }

    // A result of a call by its position.
    std::uintptr_t result(std::size_t index) const {
        return index < g_watch.calls.size() ? g_watch.calls[index].result : 0;
    }

    // The calls of a load that gets as far as reading the bits: the module, the icon, its two
    // bitmaps, the DC and what the DC held before, as the calls returned them.
    std::vector<Call> full_road(int bits_result) const {
        const std::uintptr_t module = result(0), icon = result(1), dc = result(4),
                             previous = result(5);
        const auto colour = number(g_watch.icon_info.hbmColor);
        const auto mask = number(g_watch.icon_info.hbmMask);
        return {
            {"GetModuleHandleW", {0}, module},
            {"LoadImageW", {module, kNamedQuorvex, IMAGE_ICON, 512, 512, LR_DEFAULTCOLOR}, icon},
            {"GetIconInfo", {icon}, TRUE},
            {"GetObjectA", {colour, sizeof(BITMAP)}, sizeof(BITMAP)},
            {"CreateCompatibleDC", {0}, dc},
            {"SelectObject", {dc, colour}, previous},
            {"GetDIBits", {dc, colour, 0, 512, 1, DIB_RGB_COLORS}, number(bits_result)},
            {"SelectObject", {dc, previous}, colour},
            {"DeleteDC", {dc}, TRUE},
            {"DeleteObject", {colour}, TRUE},
            {"DeleteObject", {mask}, TRUE},
            {"DestroyIcon", {icon}, TRUE},
        };
    }

    std::optional<WindowIcon> icon_;
};

TEST_F(WatchedLoadIcon, MakesItsCallsInOrderAndReleasesEverythingItCreated) {
    const std::optional<FatalError> error = run();
    ASSERT_FALSE(error) << error->message;
    ASSERT_GE(g_watch.calls.size(), 6u);
    EXPECT_NE(result(0), 0u);
    EXPECT_NE(result(1), 0u);
    EXPECT_NE(result(4), 0u);
    EXPECT_NE(result(5), 0u);
    EXPECT_EQ(g_watch.calls, full_road(512));

    EXPECT_TRUE(g_watch.bitmap_record_zeroed);
    const BITMAPINFOHEADER& header = g_watch.header_given;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 512);
    EXPECT_EQ(header.biHeight, 512);  // positive: the rows come bottom-up
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 0u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
    const RGBQUAD zero{};
    EXPECT_EQ(std::memcmp(&g_watch.colour_table_given, &zero, sizeof zero), 0);

    ASSERT_TRUE(icon_);
    EXPECT_EQ(icon_->rgba.size(), 1'048'576u);
}

TEST_F(WatchedLoadIcon, EachFailureHasItsMessageAndReleasesWhatWasCreated) {
    enum class Released { nothing, icon, everything };
    struct Case {
        const char* failing;
        std::string message;  // its beginning, when the system's error follows (": ")
        std::size_t calls;    // the calls up to the failing one, releases not counted
        Released released;
    };
    const Case cases[] = {
        {"GetModuleHandleW", "Failed to get HINSTANCE: ", 1, Released::nothing},
        {"LoadImageW", "Failed to load icon: ", 2, Released::nothing},
        {"GetIconInfo", "Failed to load icon info", 3, Released::icon},
        {"GetDIBits", "Failed to get RGB DI bits", 7, Released::everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        g_watch = {};
        g_watch.failing = c.failing;
        const std::optional<FatalError> error = run();
        ASSERT_TRUE(error);
        if (c.message.ends_with(": ")) {
            // The system's description and its code follow.
            EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << error->message;
            EXPECT_NE(error->message.find("(HRESULT 0x8007"), std::string::npos) << error->message;
        } else {
            EXPECT_EQ(error->message, c.message);
        }

        std::vector<Call> expected = full_road(0);
        if (c.released != Released::everything) {
            expected.resize(c.calls);
            expected.back().result = 0;
            if (c.released == Released::icon)
                expected.push_back({"DestroyIcon", {result(1)}, TRUE});
        }
        EXPECT_EQ(g_watch.calls, expected);
    }
}

TEST_F(WatchedLoadIcon, ASizeOtherThanTheBuffersIsReportedAfterEverythingWasReleased) {
    g_watch.reported_size_image = 1'048'572;
    const std::optional<FatalError> error = run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message,
              "equality check failed: returned biSizeImage must equal to b_size\n"
              "  biSizeImage: 1048572\n"
              "  b_size: 1048576");
    EXPECT_EQ(g_watch.calls, full_road(512));
}

} // namespace
