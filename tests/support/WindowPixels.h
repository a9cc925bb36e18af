#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Window/Window.hpp>

struct _XDisplay;

// What the X server holds of a window: the frame last shown there, not what
// is being drawn in the back buffer. The window is redirected off screen from
// the start, so that other tests' windows on the shared virtual display, lying
// over it, do not change what it holds.
class WindowPixels {
public:
    explicit WindowPixels(const sf::Window& window);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    sf::Color at(int x, int y) const;

private:
    _XDisplay* display;
    unsigned long window;
};
