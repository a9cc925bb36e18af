#include "app/MessageBox.h"

#include <SDL2/SDL_messagebox.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

bool displayAvailable() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

// SDL is asked only once a display is known to be there: without one it falls
// back to an external dialog program and may claim success with nothing shown.
void showMessageBox(const std::string& caption, const std::string& text) {
    if (displayAvailable() &&
        SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
