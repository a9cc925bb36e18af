#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "app/platform/Platform.h"

namespace {

// Kept open for the whole run and never used: while it is there, the X server
// always has a client, so it never resets under the game's own connections.
Display* held = nullptr;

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
