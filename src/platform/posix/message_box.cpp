/*
 * Shows an error text with one OK button in a window drawn directly with Xlib and Xft, and blocks
 * until it is closed. show_error_box opens a display connection and a font and builds a Box; when
 * either is missing it writes to standard error instead. The Box wraps and measures its text
 * first, since the window size, the centring and the button position follow from that, and run
 * then maps the window and handles events until one closes it. Teardown goes backwards: the box,
 * then its font, then the connection.
 */
#include "platform/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/extensions/Xrender.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/utf16.h"

// The box is a window of its own on a display connection of its own, so it can be shown
// before the main window exists or in the middle of one of its frames without touching the
// main window's GLFW, GL or ImGui state.

namespace platform {
namespace {

// The fallback when no box can be shown. The message is joined first, so that it goes out in a
// single fwrite.
void write_to_standard_error(std::string_view caption, std::string_view text) {
    const std::string line = std::string(caption) + ": " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

struct Connection {
    // Null when the display could not be opened; the destructor then has nothing to close.
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

// Ignores the X errors of the calls made while it lives (a window going away under a
// query), which Xlib's default handler would turn into an exit of the process.
class IgnoreXErrors {
public:
    // The error handler belongs to the process, not to a connection, so the previous one is kept
    // and put back.
    explicit IgnoreXErrors(Display* display)
        : display_(display), previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {
    }
    ~IgnoreXErrors() {
        // Requests are buffered and their errors arrive later. This round trip collects the
        // outstanding ones while they are still ignored; without it they would reach the restored
        // handler.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }

private:
    Display* display_;
    XErrorHandler previous_;
};

// Compares the process id that the window advertises with this one's. A window without the
// property leaves data null and counts as foreign.
bool belongs_to_this_process(Display* display, Window window) {
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool ours = false;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data) {
        // Xlib hands out format 32 items as C longs, even where a long has 64 bits, hence the cast
        // to unsigned long.
        ours = format == 32 && count == 1 &&
               *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid());
        XFree(data);
    }
    return ours;
}

// The active window when it is one of this process's own (the focus window or one of its
// ancestors), else None: the box's owner.
Window active_window_of_this_process(Display* display) {
    IgnoreXErrors ignore(display);
    Window focus = None;
    int revert_to = 0;
    XGetInputFocus(display, &focus, &revert_to);
    const Window root = DefaultRootWindow(display);
    // The focus may sit on a child window without a process id, so the search climbs from parent
    // to parent up to the root. None and PointerRoot are special focus values, not windows that
    // could be queried.
    for (Window window = focus; window != None && window != PointerRoot && window != root;) {
        if (belongs_to_this_process(display, window)) return window;
        Window root_of_tree = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int child_count = 0;
        if (!XQueryTree(display, window, &root_of_tree, &parent, &children, &child_count)) break;
        if (children) XFree(children);
        window = parent;
    }
    return None;
}

// Returns the advance in pixels, where the next glyph would start, not the extent of the ink.
// Trailing spaces therefore count, which is why wrap_lines strips them before comparing.
int text_width(Display* display, XftFont* font, std::string_view text) {
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    return extents.xOff;
}

std::string_view without_trailing_spaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Splits `text` into lines at its line feeds, and lines wider than `max_width` at spaces,
// or inside a word that alone is too wide.
std::vector<std::string> wrap_lines(Display* display, XftFont* font, std::string_view text,
                                    int max_width) {
    auto fits = [&](std::string_view line) {
        return text_width(display, font, without_trailing_spaces(line)) <= max_width;
    };
    std::vector<std::string> lines;
    // Each pass handles one paragraph and adds at least one line, so "a\n\nb" gives three lines
    // with a blank one between, and an empty text gives one empty line.
    for (;;) {
        const std::size_t line_feed = text.find('\n');
        const std::string_view paragraph = text.substr(0, line_feed);
        std::string line;
        for (std::size_t at = 0; at < paragraph.size();) {
            // The next word with the spaces after it.
            std::size_t end = paragraph.find(' ', at);
            // Keeping the spaces with their word preserves runs of them inside a line: "ab  cd"
            // splits into "ab  " and "cd".
            if (end != std::string_view::npos) end = paragraph.find_first_not_of(' ', end);
            if (end == std::string_view::npos) end = paragraph.size();
            std::string_view word = paragraph.substr(at, end - at);
            at = end;
            if (fits(line + std::string(word))) {
                line += word;
                continue;
            }
            if (!line.empty()) lines.emplace_back(without_trailing_spaces(line));
            // A word wider than a line is cut at character boundaries, a character at least.
            while (!fits(word)) {
                // Drops one character at a time from the end until the piece fits. Bytes of the
                // form 10xxxxxx continue a character and are stepped over: for "a€" (61 E2 82 AC)
                // shorter goes 3, 2, 1, and the piece left is "a".
                std::size_t cut = word.size();
                while (!fits(word.substr(0, cut))) {
                    std::size_t shorter = cut - 1;
                    while (shorter > 0 &&
                           (static_cast<unsigned char>(word[shorter]) & 0xC0) == 0x80)
                        --shorter;
                    // A single character is left. It is taken although too wide, because an empty
                    // piece would keep the outer loop from ever ending.
                    if (shorter == 0) break;
                    cut = shorter;
                }
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            // What remains of the word opens the next line, with its trailing spaces, so that
            // following words can join it.
            line = std::string(word);
        }
        lines.emplace_back(without_trailing_spaces(line));
        if (line_feed == std::string_view::npos) return lines;
        text.remove_prefix(line_feed + 1);
    }
}

// Takes 8-bit channels. Xrender wants 16 bits, and multiplying by 257 repeats the byte: 255
// becomes 65535 and 0x78 becomes 0x7878. ~Box frees the colours obtained here.
XftColor colour(Display* display, int screen, unsigned red, unsigned green, unsigned blue) {
    XftColor result{};
    const XRenderColor value{static_cast<unsigned short>(red * 257),
                             static_cast<unsigned short>(green * 257),
                             static_cast<unsigned short>(blue * 257), 0xFFFF};
    XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                       &value, &result);
    return result;
}

struct Rect {
    int x, y, width, height;
    // The right and bottom edges are outside: with x 148 and width 96, px matches from 148 to 243.
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// The box's contents, measured from the font, so that it follows the display's DPI.
struct Layout {
    std::vector<std::string> lines;
    int line_height = 0;
    int text_x = 0;
    int text_y = 0;
    int bar_y = 0;  // top of the strip that holds the button
    Rect button{};
    int width = 0;
    int height = 0;
};

// Sizes are multiples of the line height. With a line height of 16, a screen 1920 wide, one text
// line of 200 pixels and a narrow label: margin 24, wrapping at 512, bar_y 64, button 96 by 28,
// padding 12, width max(248, 120, 256) = 256, height 116, button at (148, 76).
Layout lay_out(Display* display, int screen, XftFont* font, std::string_view text) {
    Layout layout;
    const int line_height = font->ascent + font->descent;
    const int margin = line_height * 3 / 2;
    const int max_text_width = std::max(
        line_height * 4, std::min(line_height * 32, DisplayWidth(display, screen) * 3 / 4));
    layout.lines = wrap_lines(display, font, text, max_text_width);
    int widest = 0;
    for (const std::string& line : layout.lines)
        widest = std::max(widest, text_width(display, font, line));

    layout.line_height = line_height;
    layout.text_x = margin;
    layout.text_y = margin;
    layout.bar_y = margin * 2 + line_height * static_cast<int>(layout.lines.size());
    const int button_width =
        std::max(line_height * 6, text_width(display, font, "OK") + line_height * 2);
    const int button_height = line_height * 7 / 4;
    const int bar_padding = line_height * 3 / 4;
    layout.width =
        std::max({widest + margin * 2, button_width + bar_padding * 2, line_height * 16});
    layout.height = layout.bar_y + button_height + bar_padding * 2;
    layout.button = {layout.width - bar_padding - button_width, layout.bar_y + bar_padding,
                     button_width, button_height};
    return layout;
}

class Box {
public:
    Box(Display* display, XftFont* font, std::string_view caption, std::string_view text)
        : display_(display), screen_(DefaultScreen(display)), font_(font),
          layout_(lay_out(display, screen_, font, text)),
          background_(colour(display, screen_, 255, 255, 255)),
          bar_(colour(display, screen_, 240, 240, 240)), ink_(colour(display, screen_, 0, 0, 0)),
          button_(colour(display, screen_, 225, 225, 225)),
          button_pressed_(colour(display, screen_, 204, 228, 247)),
          button_border_(colour(display, screen_, 0, 120, 215)) {
        // Looked up before the box is mapped, because run later moves the focus to the box itself.
        const Window owner = active_window_of_this_process(display);
        const Window root = RootWindow(display, screen_);
        int x = (DisplayWidth(display, screen_) - layout_.width) / 2;
        int y = (DisplayHeight(display, screen_) - layout_.height) / 2;
        if (owner != None) {
            // The owner can disappear between the lookup and these queries. Unless both succeed, x
            // and y keep the values that centre the box on the screen.
            IgnoreXErrors ignore(display);
            XWindowAttributes attributes{};
            Window child = None;
            int owner_x = 0;
            int owner_y = 0;
            if (XGetWindowAttributes(display, owner, &attributes) &&
                XTranslateCoordinates(display, owner, root, 0, 0, &owner_x, &owner_y, &child)) {
                // An owner at 100 that is 800 wide puts a box 256 wide at 100 + 544 / 2 = 372.
                x = owner_x + (attributes.width - layout_.width) / 2;
                y = owner_y + (attributes.height - layout_.height) / 2;
            }
        }

        XSetWindowAttributes attributes{};
        attributes.background_pixel = background_.pixel;
        // StructureNotifyMask delivers DestroyNotify. ClientMessage, which carries the close
        // request, needs no mask bit.
        attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                VisibilityChangeMask | StructureNotifyMask;
        window_ =
            XCreateWindow(display, root, x, y, static_cast<unsigned>(layout_.width),
                          static_cast<unsigned>(layout_.height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        // Has to happen before run maps the window, since window managers read these properties at
        // that point.
        describe_to_window_manager(caption, owner, x, y);
        gc_ = XCreateGC(display, window_, 0, nullptr);
        draw_ = XftDrawCreate(display, window_, DefaultVisual(display, screen_),
                              DefaultColormap(display, screen_));
    }

    ~Box() {
        // When the window was destroyed from outside, releasing what was tied to it can raise X
        // errors.
        IgnoreXErrors ignore(display_);
        XftDrawDestroy(draw_);
        XFreeGC(display_, gc_);
        if (!window_destroyed_) XDestroyWindow(display_, window_);
        for (XftColor* c :
             {&background_, &bar_, &ink_, &button_, &button_pressed_, &button_border_})
            XftColorFree(display_, DefaultVisual(display_, screen_),
                         DefaultColormap(display_, screen_), c);
        XFlush(display_);
    }

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // Shows the box and returns once it has been closed.
    void run() {
        XMapRaised(display_, window_);
        bool focused = false;
        bool pressed = false;
        for (;;) {
            XEvent event;
            XNextEvent(display_, &event);
            switch (event.type) {
            case Expose:
                // One uncovering can send several Expose events. count says how many still follow,
                // so the last one triggers a single full repaint.
                if (event.xexpose.count == 0) paint(pressed);
                break;
            case VisibilityNotify:
                // Take the keyboard once viewable, as a system box does, also without a
                // window manager.
                if (!focused) {
                    // Focusing a window that is not viewable is an X error, so this waits for the
                    // first VisibilityNotify. It is done once, so that later visibility changes do
                    // not pull the keyboard back.
                    IgnoreXErrors ignore(display_);
                    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
                    focused = true;
                }
                break;
            case KeyPress: {
                // Index 0 is the key without modifiers, so Shift+Return closes the box too.
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) return;
                break;
            }
            case ButtonPress:
                if (event.xbutton.button == Button1 &&
                    layout_.button.contains(event.xbutton.x, event.xbutton.y)) {
                    // The press only arms the button. A release on it closes the box and a release
                    // elsewhere disarms it, so a press can be taken back by dragging away.
                    pressed = true;
                    paint(pressed);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1 && pressed) {
                    if (layout_.button.contains(event.xbutton.x, event.xbutton.y)) return;
                    pressed = false;
                    paint(pressed);
                }
                break;
            case ClientMessage:
                // The window manager sends this because WM_DELETE_WINDOW was registered. The
                // window still exists then, and ~Box destroys it.
                if (event.xclient.message_type == atom("WM_PROTOCOLS") &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atom("WM_DELETE_WINDOW"))
                    return;
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window_) {
                    // Keeps ~Box from destroying the window a second time.
                    window_destroyed_ = true;
                    return;
                }
                break;
            default:
                break;
            }
        }
    }

private:
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    void set_atoms(const char* property, std::initializer_list<Atom> values) {
        // Format 32 data is passed as an array of longs, which matches Atom, so the list can be
        // handed over as it is.
        const std::vector<Atom> list(values);
        XChangeProperty(display_, window_, atom(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
    }

    void describe_to_window_manager(std::string_view caption, Window owner, int x, int y) {
        const Atom utf8 = atom("UTF8_STRING");
        for (const char* property : {"WM_NAME", "_NET_WM_NAME"})
            XChangeProperty(display_, window_, atom(property), utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(caption.data()),
                            static_cast<int>(caption.size()));
        Atom delete_window = atom("WM_DELETE_WINDOW");
        XSetWMProtocols(display_, window_, &delete_window, 1);
        // An unsigned long for the same reason; belongs_to_this_process reads the property back in
        // that form.
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(display_, window_, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        set_atoms("_NET_WM_WINDOW_TYPE", {atom("_NET_WM_WINDOW_TYPE_DIALOG")});
        if (owner != None) {
            XSetTransientForHint(display_, window_, owner);
            // Writing the state directly works only because the window is not mapped yet;
            // afterwards it is the window manager's to change.
            set_atoms("_NET_WM_STATE", {atom("_NET_WM_STATE_MODAL")});
        }
        // A fixed size at the place chosen above.
        XSizeHints* hints = XAllocSizeHints();
        // Equal minimum and maximum sizes are what make the size fixed.
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = layout_.width;
        hints->min_height = hints->max_height = layout_.height;
        XSetWMNormalHints(display_, window_, hints);
        XFree(hints);
    }

    void fill(const Rect& rect, const XftColor& c) {
        XSetForeground(display_, gc_, c.pixel);
        XFillRectangle(display_, window_, gc_, rect.x, rect.y, static_cast<unsigned>(rect.width),
                       static_cast<unsigned>(rect.height));
    }

    void text(int x, int baseline, std::string_view line) {
        XftDrawStringUtf8(draw_, &ink_, font_, x, baseline,
                          reinterpret_cast<const FcChar8*>(line.data()),
                          static_cast<int>(line.size()));
    }

    // Repaints everything in the order of overlap: each fill covers what lies beneath it, so a
    // text must follow the fill it stands on.
    void paint(bool pressed) {
        if (window_destroyed_) return;
        const Layout& l = layout_;
        fill({0, 0, l.width, l.bar_y}, background_);
        for (std::size_t i = 0; i < l.lines.size(); ++i)
            text(l.text_x, l.text_y + font_->ascent + static_cast<int>(i) * l.line_height,
                 l.lines[i]);
        fill({0, l.bar_y, l.width, l.height - l.bar_y}, bar_);
        // The default button: a frame in the accent colour around its face.
        fill(l.button, button_border_);
        // One pixel smaller on each side, so that the fill before it stays visible as the frame.
        fill({l.button.x + 1, l.button.y + 1, l.button.width - 2, l.button.height - 2},
             pressed ? button_pressed_ : button_);
        const int label_width = text_width(display_, font_, "OK");
        // Centres the font's ascent and descent in the button: with height 28, ascent 12 and
        // descent 4 the baseline is 18 below the top, leaving 6 pixels above and below.
        text(l.button.x + (l.button.width - label_width) / 2,
             l.button.y + (l.button.height + font_->ascent - font_->descent) / 2, "OK");
        XFlush(display_);
    }

    // Members are initialised in this order. layout_ and the colours use screen_, so it must stay
    // ahead of them.
    Display* display_;
    int screen_;
    XftFont* font_;
    Layout layout_;
    XftColor background_, bar_, ink_, button_, button_pressed_, button_border_;
    Window window_ = None;
    GC gc_ = nullptr;
    XftDraw* draw_ = nullptr;
    bool window_destroyed_ = false;
};

} // namespace

void show_error_box(std::string_view caption, std::string_view text) {
    Connection connection;
    if (!connection.display) return write_to_standard_error(caption, text);
    // Xrender first: closing a display runs the newest extension's hook first, so Xft then
    // frees its cached fonts while Xrender still knows the display. The other way round
    // Xrender records the closing display anew and keeps that stale record for the next
    // display opened at the same address (seen as X errors on a second box).
    int render_events = 0;
    int render_errors = 0;
    XRenderQueryExtension(connection.display, &render_events, &render_errors);
    XftFont* font =
        XftFontOpenName(connection.display, DefaultScreen(connection.display), "sans-serif-10");
    // The connection's destructor still closes the display on this path.
    if (!font) return write_to_standard_error(caption, text);
    {
        // Invalid UTF-8 is shown as U+FFFD rather than cutting the text short.
        Box box(connection.display, font, to_utf8(to_utf16(caption)), to_utf8(to_utf16(text)));
        box.run();
    }
    // The box draws with this font, so its scope ends first; the connection closes after both, on
    // return.
    XftFontClose(connection.display, font);
}

} // namespace platform
