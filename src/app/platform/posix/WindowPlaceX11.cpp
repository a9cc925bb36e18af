#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include "app/platform/Platform.h"

// The graphics library makes and maps its window in one call, at a place of
// its own reckoning (centred with the screen's width for both directions, so
// that on any screen wider than high the window hangs off its bottom). A
// window manager that keeps the place asked for at the first map, as Weston's
// does, never takes a later move; so the place is put right where the window
// is made. The game's own definitions of the two Xlib calls below stand in for
// Xlib's for the whole process and pass everything else on unchanged.

namespace {

bool expected = false;
sf::Vector2i expectedAt;
sf::Vector2u expectedSize;
Window made = 0;

template <typename Call>
Call xlib(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

bool placeNextWindow(sf::Vector2i position, sf::Vector2u size) {
    expected = true;
    expectedAt = position;
    expectedSize = size;
    made = 0;
    return true;
}

extern "C" Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width,
                                unsigned int height, unsigned int border, int depth,
                                unsigned int windowClass, Visual* visual, unsigned long mask,
                                XSetWindowAttributes* attributes) {
    using Create = Window (*)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int,
                              int, unsigned int, Visual*, unsigned long, XSetWindowAttributes*);
    static const Create create = xlib<Create>("XCreateWindow");
    const bool game = expected && parent == DefaultRootWindow(display) && width == expectedSize.x &&
                      height == expectedSize.y;
    if (game) {
        x = expectedAt.x;
        y = expectedAt.y;
        expected = false;
    }
    const Window window = create(display, parent, x, y, width, height, border, depth, windowClass,
                                 visual, mask, attributes);
    if (game) {
        made = window;
    }
    return window;
}

// The same place in the window's size hints, which some window managers read
// instead of the window's own position.
extern "C" void XSetWMNormalHints(Display* display, Window window, XSizeHints* hints) {
    using Set = void (*)(Display*, Window, XSizeHints*);
    static const Set set = xlib<Set>("XSetWMNormalHints");
    if (window != 0 && window == made && hints != nullptr &&
        (hints->flags & (USPosition | PPosition)) != 0) {
        XSizeHints placed = *hints;
        placed.x = expectedAt.x;
        placed.y = expectedAt.y;
        set(display, window, &placed);
        return;
    }
    set(display, window, hints);
}
