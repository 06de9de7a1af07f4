#include "save/save_settings.h"

#include <string>
#include <vector>

#include "fatal/fatal.h"
#include "ipc/driver_messages.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/utf16.h"
#include "settings/config_json.h"
#include "settings/pending.h"

void save_settings(const App& app) {
    // What is saved: a copy without pending entries. Its client is empty, so dropping the
    // copy closes nothing.
    App saved;
    saved.enabled = app.enabled;
    saved.monitors = app.monitors;
    for (MonitorState& monitor : saved.monitors) monitor.discard_pending();
    saved.config_path = app.config_path;
    const std::string config = write_config(saved);

    // A folder that cannot be made shows as the failure to create config.json in it.
    const std::filesystem::path folder = saved.config_path.parent_path();
    if (!platform::metadata_readable(folder)) (void)platform::create_folders(folder);
    or_fatal(platform::replace_file(saved.config_path, config));

    platform::RegistryKey key = or_fatal(platform::RegistryKey::open_local_machine(kDriverKey));
    std::string value = "[]";
    if (saved.enabled) {
        // Every monitor, whatever its own switch: the driver's list mirrors config.json.
        std::vector<DriverMonitor> monitors;
        monitors.reserve(saved.monitors.size());
        for (const MonitorState& monitor : saved.monitors)
            monitors.push_back(to_driver_monitor(monitor.monitor));
        value.clear();
        write_driver_monitors(monitors, value);
    }
    or_fatal(key.set_string(kDriverValue, platform::to_utf16(value)));
}
