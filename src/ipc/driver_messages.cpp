/*
 * Builds the driver's JSON by appending to one string owned by the caller, so nested lists need no
 * texts of their own. For an Add, command_text passes its text to write_driver_monitors, which
 * calls write_mode for each mode. Nothing here clears the buffer, so whatever it already holds
 * stays in front.
 */
#include "ipc/driver_messages.h"

#include "ipc/json_number.h"

namespace {

void write_mode(const DriverMode& mode, std::string& buffer) {
    buffer += "{\"width\":";
    append_u32(mode.width, buffer);
    buffer += ",\"height\":";
    append_u32(mode.height, buffer);
    buffer += ",\"refresh_rate\":";
    append_u32(mode.refresh_rate, buffer);
    buffer += '}';
}

} // namespace

// The texts are ASCII only: fixed keys and decimal numbers, so nothing needs escaping.
void write_driver_monitors(const std::vector<DriverMonitor>& monitors, std::string& buffer) {
    buffer += '[';
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The comma goes before each element but the first, so an empty list gives [] and no comma
        // trails.
        if (i != 0) buffer += ',';
        buffer += "{\"id\":";
        append_u32(monitors[i].id, buffer);
        buffer += ",\"modes\":[";
        for (std::size_t k = 0; k < monitors[i].modes.size(); ++k) {
            if (k != 0) buffer += ',';
            write_mode(monitors[i].modes[k], buffer);
        }
        buffer += "]}";
    }
    buffer += ']';
}

std::string command_text(const DriverCommand& command) {
    struct Writer {
        std::string text;
        void operator()(const driver_command::Add& add) {
            text += "{\"Add\":";
            write_driver_monitors(add.monitors, text);
            text += '}';
        }
        void operator()(const driver_command::Remove& remove) {
            text += "{\"Remove\":[";
            for (std::size_t i = 0; i < remove.ids.size(); ++i) {
                if (i != 0) text += ',';
                append_u32(remove.ids[i], text);
            }
            text += "]}";
        }
        void operator()(const driver_command::RemoveAll&) { text += "\"RemoveAll\""; }
    } writer;
    std::visit(writer, command);
    // A member of a local is not moved implicitly on return; without std::move the text would be
    // copied.
    return std::move(writer.text);
}
