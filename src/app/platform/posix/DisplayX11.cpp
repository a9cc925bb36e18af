#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/platform/Platform.h"

namespace {

// Kept open for the whole run: while it is there, the X server always has a
// client, so it never resets under the game's own connections. The work area
// and the window's frame are read through it.
Display* held = nullptr;

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// The items of a property of 32-bit cardinals (Xlib hands each as a long):
// none where the property is missing or of another kind. A window that went
// away meanwhile is no error that ends the game.
std::vector<long> cardinals(Display* display, Window window, const char* name) {
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return values;
    }
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return values;
}

Display* connection() {
    if (held == nullptr) {
        displayAvailable();
    }
    return held;
}

}  // namespace

bool displayAvailable() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    if (held != nullptr && std::strcmp(DisplayString(held), name) == 0) {
        return true;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return false;
    }
    // The new connection is made before the old one goes, so there is always one.
    if (held != nullptr) {
        XCloseDisplay(held);
    }
    held = display;
    return true;
}

namespace {

// The monitors as RandR 1.5 lists them (what `xrandr --setmonitor` and the
// desktop's display settings make); none where the server cannot tell.
std::vector<Monitor> randrMonitors(Display* display, Window root) {
    std::vector<Monitor> monitors;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = listed[i];
        Monitor monitor;
        monitor.whole = ScreenRect{m.x, m.y, m.width, m.height};
        monitor.primary = m.primary != 0;
        monitors.push_back(monitor);
    }
    if (listed != nullptr) {
        XRRFreeMonitors(listed);
    }
    return monitors;
}

ScreenRect currentWorkArea(Display* display, Window root, const ScreenRect& screen) {
    const std::vector<long> areas = cardinals(display, root, "_NET_WORKAREA");
    const std::vector<long> current = cardinals(display, root, "_NET_CURRENT_DESKTOP");
    return chooseWorkArea(areas.data(), areas.size(), current.empty() ? 0 : current[0], screen);
}

}  // namespace

DesktopLayout desktopLayout() {
    DesktopLayout layout;
    Display* display = connection();
    if (display == nullptr) {
        return layout;
    }
    const int screen = DefaultScreen(display);
    const ScreenRect whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const Window root = RootWindow(display, screen);
    layout.monitors = randrMonitors(display, root);
    if (layout.monitors.empty()) {
        layout.monitors.push_back(Monitor{whole, whole, true});
    }
    const ScreenRect area = currentWorkArea(display, root, whole);
    for (Monitor& monitor : layout.monitors) {
        monitor.area = shareOfWorkArea(area, monitor.whole, whole);
    }
    Window shown = None;
    Window child = None;
    int x = 0;
    int y = 0;
    int inChild = 0;
    unsigned int buttons = 0;
    layout.pointerKnown =
        XQueryPointer(display, root, &shown, &child, &x, &y, &inChild, &inChild, &buttons) != 0;
    layout.pointer = sf::Vector2i(x, y);
    return layout;
}

ScreenRect windowFrame(sf::WindowHandle window) {
    Display* display = connection();
    if (display == nullptr) {
        return ScreenRect();
    }
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    const bool known =
        XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!known) {
        return ScreenRect();
    }
    const FrameExtents frame = frameExtents(window);
    return ScreenRect{x - frame.left, y - frame.top,
                      static_cast<int>(width) + frame.left + frame.right,
                      static_cast<int>(height) + frame.top + frame.bottom};
}

FrameExtents frameExtents(sf::WindowHandle window) {
    Display* display = connection();
    if (display == nullptr) {
        return FrameExtents();
    }
    const std::vector<long> extents = cardinals(display, window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 4) {
        return FrameExtents();
    }
    return FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                        static_cast<int>(extents[2]), static_cast<int>(extents[3])};
}

namespace {

void askFullScreen(Display* display, Window window, bool on) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // asked by the program itself
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

}  // namespace

// The window manager takes the three requests in the order they are made:
// all through one connection.
void fillMonitor(sf::WindowHandle window, const ScreenRect& monitor) {
    Display* display = connection();
    if (display == nullptr) {
        return;
    }
    askFullScreen(display, window, false);
    XMoveResizeWindow(display, window, monitor.left, monitor.top,
                      static_cast<unsigned int>(monitor.width),
                      static_cast<unsigned int>(monitor.height));
    askFullScreen(display, window, true);
    XFlush(display);
}
