// Keys and values under HKEY_LOCAL_MACHINE, for the value the driver reads.
// Windows: the registry. Linux stand-in: a folder per key under $QUORVEX_REGISTRY_ROOT (when
// absolute) or /var/lib/quorvex/registry, a file per value holding exactly its bytes.
#pragma once

#include <memory>
#include <string_view>

#include "platform/result.h"

namespace platform {

// An open key; closed when destroyed. Move-only.
class RegistryKey {
public:
    // Opens HKEY_LOCAL_MACHINE\<subkey> (subkey in UTF-8, parts split by backslashes) for
    // writing. When that fails, for whatever reason, creates it with all access, which also
    // opens it when it exists and the rights suffice.
    static Result<RegistryKey> open_local_machine(std::string_view subkey);

    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    ~RegistryKey();

    // Sets the value `name` to REG_SZ data: the UTF-16LE units of `text` and one NUL unit,
    // 2 x (units + 1) bytes. The stand-in replaces the value's file atomically.
    Result<void> set_string(std::string_view name, std::u16string_view text);

private:
    struct Handle;  // the HKEY, or the stand-in's folder
    explicit RegistryKey(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> handle_;
};

} // namespace platform
