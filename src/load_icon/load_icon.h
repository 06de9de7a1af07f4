// The main window's icon, read from the executable's icon group "quorvex".
#pragma once

#include "platform/icon_resource.h"
#include "shell/window_icon.h"

// Loads the group at 512 x 512 and returns its pixels as top-down RGBA. Every failure is
// fatal: there is no fallback icon.
WindowIcon load_icon();

// The second half of load_icon, on pixels as GDI reads them (BGRA, bottom-up): checks the
// reported size, then turns them into top-down RGBA in place.
WindowIcon to_window_icon(platform::IconBits bits);
