#include "platform/icon_resource.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf16.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

// Owners of what the read creates. They are declared in the reverse of the order in which
// they are released: the selection is undone, the DC deleted, the colour bitmap and then
// the mask bitmap deleted, and the icon destroyed last.
struct OwnedIcon {
    HICON handle;
    ~OwnedIcon() { DestroyIcon(handle); }
};

struct OwnedBitmap {
    HBITMAP handle;
    ~OwnedBitmap() { DeleteObject(handle); }
};

struct OwnedDc {
    HDC handle;
    ~OwnedDc() { DeleteDC(handle); }
};

struct Selection {
    HDC dc;
    HGDIOBJ previous;
    ~Selection() { SelectObject(dc, previous); }
};

IconError failed(IconError::Step step) { return {step, std::nullopt}; }
IconError failed_with_system_error(IconError::Step step) { return {step, last_system_error()}; }

} // namespace

Result<IconBits, IconError> read_icon_bits(std::string_view name, int size) {
    const HMODULE module = GetModuleHandleW(nullptr);
    if (!module) return failed_with_system_error(IconError::Step::module);

    // LR_DEFAULTCOLOR without LR_SHARED: the icon is the caller's to destroy. The system
    // picks the group's best-fitting image and scales it to the size asked for.
    const std::u16string wide_name = to_utf16(name);
    const HANDLE loaded = LoadImageW(module, wide(wide_name), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    if (!loaded || loaded == INVALID_HANDLE_VALUE)
        return failed_with_system_error(IconError::Step::load);
    const OwnedIcon icon{static_cast<HICON>(loaded)};

    ICONINFO info{};
    if (!GetIconInfo(icon.handle, &info)) return failed(IconError::Step::icon_info);
    const OwnedBitmap mask{info.hbmMask};
    const OwnedBitmap colour{info.hbmColor};

    // A failed read leaves the size 0, so that no rows are read and the read fails below.
    BITMAP bitmap{};
    GetObjectA(colour.handle, sizeof bitmap, &bitmap);
    IconBits bits;
    bits.width = bitmap.bmWidth > 0 ? static_cast<std::uint32_t>(bitmap.bmWidth) : 0;
    bits.height = bitmap.bmHeight > 0 ? static_cast<std::uint32_t>(bitmap.bmHeight) : 0;
    bits.bgra.resize(std::size_t{bits.width} * bits.height * 4);

    const OwnedDc dc{CreateCompatibleDC(nullptr)};
    const Selection selected{dc.handle, SelectObject(dc.handle, colour.handle)};

    // 32 bits per pixel, uncompressed; a positive height asks for the rows bottom-up.
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = static_cast<LONG>(bits.width);
    request.bmiHeader.biHeight = static_cast<LONG>(bits.height);
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    const int lines = GetDIBits(dc.handle, colour.handle, 0, bits.height, bits.bgra.data(), &request,
                                DIB_RGB_COLORS);
    if (lines == 0) return failed(IconError::Step::bits);
    bits.size_image = request.bmiHeader.biSizeImage;
    return bits;
}

} // namespace platform
