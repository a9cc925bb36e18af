/*
 * Works out where a window goes from plain rectangles, without asking the display anything. One
 * work area is picked from the raw list and cut down to each monitor's share; placement then
 * chooses a monitor and centres the frame in that share. Right and bottom edges are exclusive
 * throughout, so monitors side by side have no pixel in common.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace {

// An area of 1920 starting at 100 puts a window of 800 at 100 + 560 = 660; a window of 2000 starts
// at 100.
int startIn(int areaStart, int areaLength, int windowLength) {
    return areaLength > windowLength ? areaStart + (areaLength - windowLength) / 2 : areaStart;
}

int rightOf(const ScreenRect& r) {
    return r.left + r.width;
}

int bottomOf(const ScreenRect& r) {
    return r.top + r.height;
}

bool isEmpty(const ScreenRect& r) {
    return r.width <= 0 || r.height <= 0;
}

// Rectangles that don't meet give a zero or negative size, which isEmpty catches: spans 0 to 100
// and 150 to 250 give a width of -50.
ScreenRect intersection(const ScreenRect& a, const ScreenRect& b) {
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    return ScreenRect{left, top, std::min(rightOf(a), rightOf(b)) - left,
                      std::min(bottomOf(a), bottomOf(b)) - top};
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && rightOf(inner) <= rightOf(outer) && outer.top <= inner.top &&
           bottomOf(inner) <= bottomOf(outer);
}

bool holds(const ScreenRect& r, sf::Vector2i point) {
    return r.left <= point.x && point.x < rightOf(r) && r.top <= point.y && point.y < bottomOf(r);
}

}  // namespace

sf::Vector2i placeInWorkArea(const ScreenRect& workArea, const FrameExtents& frame,
                             sf::Vector2u inside) {
    const int width = static_cast<int>(inside.x) + frame.left + frame.right;
    const int height = static_cast<int>(inside.y) + frame.top + frame.bottom;
    return sf::Vector2i(startIn(workArea.left, workArea.width, width),
                        startIn(workArea.top, workArea.height, height));
}

ScreenRect chooseWorkArea(const long* areas, std::size_t count, long currentDesktop,
                          const ScreenRect& screen) {
    std::size_t desktop = currentDesktop > 0 ? static_cast<std::size_t>(currentDesktop) : 0;
    // Counts whole groups of four, so 8 values serve desktops 0 and 1, and desktop 2 falls back to
    // 0 instead of reading past the end.
    if (count / 4 <= desktop) {
        desktop = 0;
    }
    // Still needed after the fallback, as desktop 0 may have no full group either.
    if (count < 4) {
        return screen;
    }
    const long* area = areas + 4 * desktop;
    if (area[2] <= 0 || area[3] <= 0) {
        return screen;
    }
    return ScreenRect{static_cast<int>(area[0]), static_cast<int>(area[1]),
                      static_cast<int>(area[2]), static_cast<int>(area[3])};
}

ScreenRect shareOfWorkArea(const ScreenRect& workArea, const ScreenRect& monitor,
                           const ScreenRect& screen) {
    const ScreenRect shown = intersection(monitor, screen);
    if (isEmpty(shown)) {
        return screen;
    }
    const ScreenRect share = intersection(workArea, shown);
    // Tests the uncut work area, because the share is already clipped to the screen and could
    // never show an overrun.
    if (isEmpty(share) || !contains(screen, workArea)) {
        return shown;
    }
    return share;
}

std::size_t chooseMonitor(const DesktopLayout& layout) {
    const std::vector<Monitor>& monitors = layout.monitors;
    if (layout.pointerKnown) {
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            // Where mirrored monitors both hold the pointer, the first listed wins.
            if (holds(monitors[i].whole, layout.pointer)) {
                return i;
            }
        }
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary) {
            return i;
        }
    }
    return 0;
}

sf::Vector2i placeOnDesktop(const DesktopLayout& layout, const FrameExtents& frame,
                            sf::Vector2u inside) {
    return placeInWorkArea(layout.monitors[chooseMonitor(layout)].area, frame, inside);
}

bool wholeOnOneMonitor(const ScreenRect& outer, const DesktopLayout& layout) {
    // Without the empty check, a zero-sized rectangle at a monitor's corner would count as
    // contained.
    return !isEmpty(outer) &&
           std::any_of(layout.monitors.begin(), layout.monitors.end(),
                       [&outer](const Monitor& m) { return contains(m.area, outer); });
}

bool fillsOneMonitor(const ScreenRect& outer, const DesktopLayout& layout) {
    // Compares with `whole`, since a window filling the monitor also covers panels that `area` may
    // leave out.
    return std::any_of(layout.monitors.begin(), layout.monitors.end(), [&outer](const Monitor& m) {
        return m.whole.left == outer.left && m.whole.top == outer.top &&
               m.whole.width == outer.width && m.whole.height == outer.height;
    });
}
