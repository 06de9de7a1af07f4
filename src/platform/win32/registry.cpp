#include "platform/registry.h"

#include <windows.h>

#include <string>

#include "platform/system_error.h"
#include "platform/utf16.h"
#include "platform/win32/wide.h"

namespace platform {

struct RegistryKey::Handle {
    HKEY key = nullptr;
    ~Handle() {
        if (key) RegCloseKey(key);  // its result is of no use here
    }
};

namespace {

// The registry calls return their error instead of setting the thread's last error.
SystemError registry_error(LSTATUS status) {
    return system_error_from_code(HRESULT_FROM_WIN32(static_cast<DWORD>(status)));
}

} // namespace

RegistryKey::RegistryKey(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

Result<RegistryKey> RegistryKey::open_local_machine(std::string_view subkey) {
    const std::u16string name = to_utf16(subkey);
    auto handle = std::make_unique<Handle>();
    // No view flag: a 64-bit process sees the 64-bit view. Any failure to open, whatever
    // the error, leads to the create call.
    const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(name), 0, KEY_WRITE, &handle->key);
    if (opened != ERROR_SUCCESS) {
        handle->key = nullptr;
        DWORD disposition = 0;  // created or opened: either will do
        const LSTATUS status =
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(name), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &handle->key, &disposition);
        if (status != ERROR_SUCCESS) {
            handle->key = nullptr;
            return registry_error(status);
        }
    }
    return RegistryKey(std::move(handle));
}

Result<void> RegistryKey::set_string(std::string_view name, std::u16string_view text) {
    const std::u16string value_name = to_utf16(name);
    std::u16string data(text);
    data.push_back(u'\0');  // REG_SZ data carry their terminating NUL
    const auto size = static_cast<DWORD>(data.size() * sizeof(char16_t));
    const LSTATUS status = RegSetValueExW(handle_->key, wide(value_name), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(data.data()), size);
    if (status != ERROR_SUCCESS) return registry_error(status);
    return {};
}

} // namespace platform
