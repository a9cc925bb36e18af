/*
 * Reads single pixels of a window over its own connection to the X server. Without a connection or
 * an image the answer is Transparent, which no real pixel gives, as those come back opaque.
 */
#include "support/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

WindowPixels::WindowPixels(const sf::Window& window)
    : display(XOpenDisplay(nullptr)), window(window.getSystemHandle()) {
    if (display != nullptr) {
        XCompositeRedirectWindow(display, this->window, CompositeRedirectAutomatic);
        // Waits until the server has carried out the redirection.
        XSync(display, False);
    }
}

WindowPixels::~WindowPixels() {
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

sf::Color WindowPixels::at(int x, int y) const {
    if (display == nullptr) {
        return sf::Color::Transparent;
    }
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return sf::Color::Transparent;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Each cast keeps the low byte: 0x123456 gives red 0x12, green 0x34, blue 0x56.
    return sf::Color(static_cast<sf::Uint8>(pixel >> 16), static_cast<sf::Uint8>(pixel >> 8),
                     static_cast<sf::Uint8>(pixel));
}
