// The program with a map of its widgets, for scripts that play the user
// (scripts/screenshots, bench/program_figures). As each frame begins, the file named by the
// only argument is replaced whole by what the frame before it drew (empty in the first
// frame), one widget a line, fields separated by tabs: kind, window, label, left, top, right,
// bottom (pixels in the window's inner area), enabled, selected. A reader never sees half a
// frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "main/fatal_error_hook.h"
#include "main/run_program.h"
#include "ui/widget_description.h"

namespace {

const char* kind_name(ui::WidgetKind kind) {
    switch (kind) {
    case ui::WidgetKind::button: return "button";
    case ui::WidgetKind::toggle: return "toggle";
    case ui::WidgetKind::text_field: return "text_field";
    case ui::WidgetKind::header: return "header";
    case ui::WidgetKind::row_area: return "row_area";
    case ui::WidgetKind::label: return "label";
    case ui::WidgetKind::window: return "window";
    }
    return "?";
}

// Tabs and line breaks would split a record.
std::string one_field(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

class WidgetMap {
public:
    explicit WidgetMap(std::filesystem::path path) : path_(std::move(path)) {}

    void add(const ui::WidgetDescription& d) {
        // Every frame begins with the main window.
        if (d.kind == ui::WidgetKind::window && d.window == "Monitor Settings") flush();
        frame_ << kind_name(d.kind) << '\t' << one_field(d.window) << '\t' << one_field(d.label)
               << '\t' << d.rect.Min.x << '\t' << d.rect.Min.y << '\t' << d.rect.Max.x << '\t'
               << d.rect.Max.y << '\t' << d.enabled << '\t' << d.selected << '\n';
    }

private:
    void flush() {
        const std::string text = frame_.str();
        frame_.str({});
        std::filesystem::path partial = path_;
        partial += ".partial";
        std::ofstream(partial, std::ios::binary | std::ios::trunc) << text;
        std::error_code ignored;
        std::filesystem::rename(partial, path_, ignored);
    }

    std::filesystem::path path_;
    std::ostringstream frame_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MAP-FILE\n", argv[0]);
        return 2;
    }
    WidgetMap map(argv[1]);
    ui::set_widget_listener([&map](const ui::WidgetDescription& d) { map.add(d); });
    return run_with_fatal_hook(run_program);
}
