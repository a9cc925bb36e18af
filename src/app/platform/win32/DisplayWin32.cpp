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

namespace {

HHOOK creationHook = nullptr;
sf::Vector2u placedSize;

void unhookCreation() {
    if (creationHook != nullptr) {
        UnhookWindowsHookEx(creationHook);
        creationHook = nullptr;
    }
}

bool insideIs(HWND window, sf::Vector2u size) {
    RECT inside;
    return GetClientRect(window, &inside) && inside.right == static_cast<LONG>(size.x) &&
           inside.bottom == static_cast<LONG>(size.y);
}

// The graphics library makes its window visible at once, centred on the whole
// screen; moved only afterwards, it would show there first and then jump. So
// it is moved while it is being made, before it is shown: its frame is known
// by then.
LRESULT CALLBACK placeWhileMade(int code, WPARAM wparam, LPARAM lparam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_CREATE && GetParent(call->hwnd) == nullptr &&
        insideIs(call->hwnd, placedSize)) {
        unhookCreation();
        const ScreenRect area = workArea(call->hwnd);
        if (area.width > 0 && area.height > 0) {
            const sf::Vector2i at = placeInWorkArea(area, frameExtents(call->hwnd), placedSize);
            SetWindowPos(call->hwnd, nullptr, at.x, at.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

// Watches this thread's next top-level window with an inside of that size being made.
bool placeNextWindow(sf::Vector2i, sf::Vector2u size) {
    unhookCreation();
    placedSize = size;
    creationHook = SetWindowsHookExW(WH_CALLWNDPROC, placeWhileMade, nullptr, GetCurrentThreadId());
    return creationHook != nullptr;
}
