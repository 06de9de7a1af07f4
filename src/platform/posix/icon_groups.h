// Linux stand-in for an executable's icon group resources: each group that an executable
// carries is one record in the section "quorvex_icon_groups", put there by the source that
// cmake/resources.cmake generates for it. A section whose name is a C identifier gets the
// linker-defined symbols __start_<name> and __stop_<name> around its records.
#pragma once

namespace platform::posix {

struct EmbeddedIconGroup {
    const char* name;            // as given to the build; matched without regard to case
    const unsigned char* begin;  // the bytes of the .ico file
    const unsigned char* end;
};

} // namespace platform::posix
