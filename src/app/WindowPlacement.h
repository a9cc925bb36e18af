#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstddef>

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
