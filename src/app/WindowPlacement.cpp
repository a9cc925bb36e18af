#include "app/WindowPlacement.h"

namespace {

int startIn(int areaStart, int areaLength, int windowLength) {
    return areaLength > windowLength ? areaStart + (areaLength - windowLength) / 2 : areaStart;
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
    if (count / 4 <= desktop) {
        desktop = 0;
    }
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
