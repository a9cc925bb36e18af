#include <SDL2/SDL_messagebox.h>

#include <cstdio>

#include "app/platform/Platform.h"

// SDL is asked only once a display is known to be there: without one it falls
// back to an external dialog program and may claim success with nothing shown.
// The display check also keeps a connection open while SDL makes and drops its
// own, so the box never leaves the X server without clients.
void showMessageBox(const std::string& caption, const std::string& text) {
    if (displayAvailable() &&
        SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
