#include <windows.h>

#include "app/platform/Platform.h"

namespace {

ScreenRect fromRect(const RECT& rect) {
    return ScreenRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

// A Windows desktop is always there for a program that the player started.
bool displayAvailable() {
    return true;
}

// The monitor's rectangle less the taskbar and any docked bars.
ScreenRect workArea(sf::WindowHandle window) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    if (monitor != nullptr && GetMonitorInfoA(monitor, &info)) {
        return fromRect(info.rcWork);
    }
    RECT area;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        return fromRect(area);
    }
    return ScreenRect();
}

// The window's outer rectangle around its inside (client area), in screen pixels.
FrameExtents frameExtents(sf::WindowHandle window) {
    RECT outer;
    RECT inside;
    POINT origin = {0, 0};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &inside) ||
        !ClientToScreen(window, &origin)) {
        return FrameExtents();
    }
    return FrameExtents{origin.x - outer.left, outer.right - (origin.x + inside.right),
                        origin.y - outer.top, outer.bottom - (origin.y + inside.bottom)};
}

// Windows moves a window wherever the program asks, at any time.
bool placeNextWindow(sf::Vector2i, sf::Vector2u) {
    return false;
}
