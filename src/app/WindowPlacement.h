#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstddef>
#include <vector>

// A rectangle of the screen in pixels, from the screen's top-left corner.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What the desktop draws around a window's inside: its title bar and borders.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// One monitor of the desktop: the whole of it, and the part of it that the
// window may take (its share of the work area).
struct Monitor {
    ScreenRect whole;
    ScreenRect area;
    bool primary = false;
};

// The monitors as the desktop has them, and where the pointer is, if it tells.
struct DesktopLayout {
    std::vector<Monitor> monitors;
    bool pointerKnown = false;
    sf::Vector2i pointer;
};

// Where a window's frame goes (its outer top-left corner) so that the window,
// frame and all, is centred in the work area; where it is larger than the work
// area in a direction, it starts at the work area's edge there, so that its
// title bar stays within reach.
sf::Vector2i placeInWorkArea(const ScreenRect& workArea, const FrameExtents& frame,
                             sf::Vector2u inside);

// The work area for the desktop shown now, from the window manager's list of
// one (left, top, width, height) per virtual desktop (X's _NET_WORKAREA): the
// current desktop's, the first one's where the current one has none, the
// whole screen where the list has none or an empty one.
ScreenRect chooseWorkArea(const long* areas, std::size_t count, long currentDesktop,
                          const ScreenRect& screen);

// A monitor's share of a work area that may span several monitors (X gives
// one for the whole screen): the part of it on the monitor. Where none of it
// is on the monitor, or it reaches past the screen's edge (left behind by a
// window manager for a screen of another size), it says nothing about the
// monitor, and the whole monitor is taken, as far as it is on the screen.
ScreenRect shareOfWorkArea(const ScreenRect& workArea, const ScreenRect& monitor,
                           const ScreenRect& screen);

// The monitor the player is looking at: the one holding the pointer, else the
// primary one, else the first. The layout has at least one monitor.
std::size_t chooseMonitor(const DesktopLayout& layout);

// Where the window's frame goes on the desktop: centred in the chosen
// monitor's share of the work area, as placeInWorkArea puts it.
sf::Vector2i placeOnDesktop(const DesktopLayout& layout, const FrameExtents& frame,
                            sf::Vector2u inside);

// Whether the window's outer rectangle lies wholly inside one monitor's share
// of the work area, where a player sees all of it at once; not for an empty
// one (a frame that could not be read).
bool wholeOnOneMonitor(const ScreenRect& outer, const DesktopLayout& layout);

// Whether the window's outer rectangle is exactly one monitor's whole.
bool fillsOneMonitor(const ScreenRect& outer, const DesktopLayout& layout);
