// The last operating-system error of the calling thread, as a SystemError.
#pragma once

#include "platform/result.h"

namespace platform {

// Windows: GetLastError() in its HRESULT_FROM_WIN32 form, with the system's message.
// Linux: errno, with strerror's text.
SystemError last_system_error();

// The description of an error code of this platform (an HRESULT, or an errno value).
SystemError system_error_from_code(long long code);

} // namespace platform
