#include "platform/message_box.h"

#include <windows.h>

#include "platform/utf16.h"
#include "platform/win32/wide.h"

namespace platform {

void show_error_box(std::string_view caption, std::string_view text) {
    const std::u16string wide_caption = to_utf16(caption);
    const std::u16string wide_text = to_utf16(text);
    // Task-modal only with an owner; the result (a failure to show included) is ignored.
    if (const HWND owner = GetActiveWindow())
        MessageBoxW(owner, wide(wide_text), wide(wide_caption), MB_TASKMODAL | MB_ICONERROR);
    else
        MessageBoxW(nullptr, wide(wide_text), wide(wide_caption), MB_ICONERROR);
}

} // namespace platform
