/*
 * Gives window tests a private X server and a client to inspect and steer what opens on it.
 * VirtualDisplay::start runs Xvfb as a child, learns its display number through a pipe and sets
 * DISPLAY. An XClient reads DISPLAY when it connects, so the server has to be up first. Waiting
 * for windows is done by polling with eventually. act_on_window plays the user on a second thread
 * with its own connection, which leaves the test's thread free to run the code that opens the
 * window.
 */
#include "support/virtual_display.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

// A window property's items as Xlib hands them (32-bit items as longs), freed with it.
struct Property {
    unsigned long count = 0;
    std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, XFree};
};

// The property `name` of `window` when it exists with the type asked for.
std::optional<Property> read_property(Display* display, Window window, const std::string& name,
                                      Atom wanted_type) {
    Atom type = None;
    int format = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    Property property;
    // The length counts four-byte units, so 1 << 16 reads up to 256 KiB from the start of the
    // property.
    const int status =
        XGetWindowProperty(display, window, XInternAtom(display, name.c_str(), False), 0, 1 << 16,
                           False, wanted_type, &type, &format, &property.count, &remaining, &data);
    // Taken over before the checks, so that the early return frees it too.
    property.data.reset(data);
    if (status != Success || type == None || !data) return std::nullopt;
    return property;
}

// GLFW and Mesa load these at run time and unload them again; what they leak then shows in
// the sanitizer build's leak check without a module name, so tests/shell/lsan.supp could
// not tell it from ours. Loaded once more and never unloaded, they keep their names.
void keep_system_libraries_loaded() {
    for (const char* library :
         {"libGLX_mesa.so.0", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXinerama.so.1",
          "libXxf86vm.so.1", "libX11-xcb.so.1"})
        ::dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    // The software renderer sits in the drivers folder beside Mesa's GLX library.
    if (void* mesa = ::dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        Dl_info info{};
        // The address of a symbol leads to the file its library was loaded from:
        // /a/libGLX_mesa.so.0 gives /a/dri/swrast_dri.so.
        if (::dladdr(::dlsym(mesa, "__glx_Main"), &info) && info.dli_fname) {
            const auto driver =
                std::filesystem::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
            ::dlopen(driver.c_str(), RTLD_LAZY | RTLD_NODELETE);
        }
    }
}

} // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // For "/a:/b", of size 5, start is 0, then 3, then 6, which ends the loop. With <= an empty
    // PATH still gets one round, whose candidate is the bare name in the current folder.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<VirtualDisplay> VirtualDisplay::start(std::string& why_not, int width, int height,
                                                    std::optional<int> xft_dpi) {
    // The tests talk to the display from two threads, each on its own connection; Xlib's
    // shared state needs its locks for that, set up before the first connection.
    XInitThreads();
    keep_system_libraries_loaded();
    const std::optional<std::filesystem::path> xvfb = find_program("Xvfb");
    if (!xvfb) {
        why_not = "Xvfb is not installed (Debian package xvfb); this test needs a display";
        return std::nullopt;
    }
    // Xvfb picks a free display number itself and writes it to the descriptor we give it.
    int number_pipe[2];
    if (::pipe(number_pipe) != 0) {
        why_not = "pipe failed";
        return std::nullopt;
    }
    // 1280 by 720 gives "1280x720x24", the form that -screen takes.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Both texts are built before the fork. In a process with several threads the child should not
    // allocate, as another thread may have held the allocator's lock at that moment.
    const std::string fd = std::to_string(number_pipe[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server goes with the test, also when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(number_pipe[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // -noreset: keep the root window's properties when the last client disconnects.
        ::execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(number_pipe[1]);
    std::string number;
    // The parent has closed its writing end, so a server that exits early ends the pipe: read
    // returns 0 and the loop stops without waiting out the 10 seconds.
    pollfd ready{number_pipe[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
        // The number may arrive in pieces, so they are collected until the line break shows that
        // it is complete.
        char buffer[16];
        const ssize_t got = ::read(number_pipe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(number_pipe[0]);
    if (number.find('\n') == std::string::npos) {
        why_not = "Xvfb did not start";
        // pid is -1 when the fork failed, and kill with -1 would signal every process this user
        // may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        return std::nullopt;
    }
    // "99\n" becomes ":99". From here on the object owns the server and stops it on whatever way
    // out is taken.
    VirtualDisplay display(pid, ":" + number.substr(0, number.find('\n')));
    ::setenv("DISPLAY", display.name_.c_str(), 1);
    if (xft_dpi) {
        // A short connection is enough: the property belongs to the root window and stays there
        // after the connection closes, thanks to -noreset.
        Display* x = XOpenDisplay(nullptr);
        const std::string resources = "Xft.dpi:\t" + std::to_string(*xft_dpi) + "\n";
        XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XCloseDisplay(x);
    }
    return display;
}

VirtualDisplay::VirtualDisplay(VirtualDisplay&& other) noexcept
    : pid_(other.pid_), name_(std::move(other.name_)) {
    // Leaves the source without a server, so its destructor stops nothing. start relies on this
    // when it moves its local object into the returned optional.
    other.pid_ = 0;
}

VirtualDisplay& VirtualDisplay::operator=(VirtualDisplay&& other) noexcept {
    // The server held so far passes to `other`, whose destructor stops it.
    std::swap(pid_, other.pid_);
    std::swap(name_, other.name_);
    return *this;
}

VirtualDisplay::~VirtualDisplay() {
    // 0 marks a moved-from object. It must not reach kill, which would take 0 as the whole process
    // group of the test.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::unsetenv("DISPLAY");
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Checked before the clock, so the condition runs at least once, even with a timeout of
        // zero, and once more after the last sleep.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

XClient::XClient() : display_(XOpenDisplay(nullptr)) {
    if (!display_) std::abort();  // the test started the display; without it nothing goes on
}

XClient::~XClient() { XCloseDisplay(as_display(display_)); }

std::optional<std::string> XClient::text_property(WindowId window, const std::string& property) {
    // Any type is accepted because titles come as STRING in WM_NAME and usually as UTF8_STRING in
    // _NET_WM_NAME. Both have 8-bit items, so the count is the length in bytes.
    const auto found = read_property(as_display(display_), window, property, AnyPropertyType);
    if (!found) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(found->data.get()), found->count);
}

std::vector<std::string> XClient::atom_property(WindowId window, const std::string& property) {
    Display* display = as_display(display_);
    std::vector<std::string> names;
    // An absent property gives the same empty list as one without atoms.
    if (const auto found = read_property(display, window, property, XA_ATOM)) {
        const auto* atoms = reinterpret_cast<const Atom*>(found->data.get());
        for (unsigned long i = 0; i < found->count; ++i) {
            char* atom_name = XGetAtomName(display, atoms[i]);
            names.emplace_back(atom_name);
            XFree(atom_name);
        }
    }
    return names;
}

// Looks only at the direct children of the root. That fits a server without a window manager; one
// that puts frames around windows would move the titled windows a level down.
std::optional<XClient::WindowId> XClient::find_window(const std::string& title) {
    Display* display = as_display(display_);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<WindowId> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        // Windows that are not shown are passed over, so a program's hidden helper window with the
        // same title is not taken for the real one.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        // An absent property compares unequal to every title, even an empty one.
        if (text_property(children[i], "_NET_WM_NAME") == title ||
            text_property(children[i], "WM_NAME") == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

std::optional<XClient::WindowId> XClient::wait_for_window(const std::string& title,
                                                          std::chrono::milliseconds timeout) {
    std::optional<WindowId> found;
    // The condition stores what it finds, so the window of the successful check is the one
    // returned; after a timeout the last failed check has left it empty.
    eventually([&] { return (found = find_window(title)).has_value(); }, timeout);
    return found;
}

// Searches the root's list of children instead of asking about the window itself, because a
// request on a destroyed window raises an X error. An unmapped window still counts as existing.
bool XClient::exists(WindowId window) {
    Display* display = as_display(display_);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    bool seen = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) seen = seen || children[i] == window;
        if (children) XFree(children);
    }
    return seen;
}

std::optional<XClient::Geometry> XClient::geometry(WindowId window) {
    Display* display = as_display(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    // The x and y in the attributes are relative to the parent and include the border's corner.
    // Translating the inner corner (0, 0) gives the position of the content on the screen.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return Geometry{x, y, attributes.width, attributes.height};
}

std::optional<XClient::WindowId> XClient::transient_for(WindowId window) {
    Window owner = None;
    if (!XGetTransientForHint(as_display(display_), window, &owner)) return std::nullopt;
    return owner;
}

std::vector<std::uint32_t> XClient::pixels(WindowId window) {
    Display* display = as_display(display_);
    std::vector<std::uint32_t> pixels;
    // A window that went away makes XGetImage fail with an X error, which Xlib's default
    // handler would turn into an exit of the test.
    XSync(display, False);
    // The handler is process-wide and runs when an error is read, not when the request is made.
    // The sync before it delivers earlier errors to the old handler, and the sync after the
    // capture brings in the capture's own errors before the old handler returns.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
        image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return pixels;
    pixels.reserve(static_cast<std::size_t>(attributes.width) * attributes.height);
    // Row by row, so pixel (x, y) lands at y * width + x: in a window 400 wide, (5, 2) is at 805.
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

// The result can also be None or PointerRoot, which are not windows.
XClient::WindowId XClient::input_focus() {
    Window focus = None;
    int revert_to = 0;
    XGetInputFocus(as_display(display_), &focus, &revert_to);
    return focus;
}

void XClient::request_close(WindowId window) {
    Display* display = as_display(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The receiving program decides what to do with this message; the window is not destroyed
    // here. With an empty event mask the server sends it to the client that created the window.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // No reply is awaited, so without the flush the message could stay in Xlib's buffer.
    XFlush(display);
}

// The window lives as long as this XClient: closing the connection destroys it.
XClient::WindowId XClient::create_focused_window(const std::string& title) {
    Display* display = as_display(display_);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 400, 300, 0, 0, 0);
    XStoreName(display, window, title.c_str());
    // Xlib reads 32-bit items from longs, so the address of a pid_t, which is smaller, would not
    // do.
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XSync(display, False);
    // Focusing a window that is not yet viewable is an X error, so the mapping has to take effect
    // first.
    eventually([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) &&
               attributes.map_state == IsViewable;
    });
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Returns once the server has handled the focus change, so other connections see it too.
    XSync(display, False);
    return window;
}

std::jthread act_on_window(std::string title,
                           std::function<void(XClient&, XClient::WindowId)> user) {
    return std::jthread([title = std::move(title), user = std::move(user)] {
        // Made inside the thread, so the connection is used by this thread alone. DISPLAY must
        // already be set, or the constructor aborts the test.
        XClient x;
        const std::optional<XClient::WindowId> window = x.wait_for_window(title);
        if (!window) {
            ADD_FAILURE() << "no window \"" << title << "\" appeared";
            return;
        }
        user(x, *window);
    });
}
