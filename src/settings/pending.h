// The rules over a monitor's pending entries: its driver form and whether it requires setup.
#pragma once

#include "ipc/driver_messages.h"
#include "settings/model.h"

// One DriverMode per confirmed refresh rate of every confirmed resolution, resolutions in
// key order and rates in list order; width and height come from the resolution itself.
DriverMonitor to_driver_monitor(Monitor monitor);

// True unless some confirmed resolution holds a confirmed refresh rate, that is exactly
// when to_driver_monitor gives no mode.
bool requires_setup(const MonitorState& monitor);
