#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

SystemError system_error_from_code(long long code) {
    // "No such file or directory (os error 2)": the text with its number.
    return {code, std::string(std::strerror(static_cast<int>(code))) + " (os error " +
                      std::to_string(code) + ")"};
}

SystemError last_system_error() { return system_error_from_code(errno); }

} // namespace platform
