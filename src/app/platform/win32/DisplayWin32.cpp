#include <windows.h>

#include <vector>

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

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
            Monitor{fromRect(info.rcMonitor), fromRect(info.rcWork),
                    (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

}  // namespace

// Every monitor of the desktop with its own work area: its rectangle less the
// taskbar and any docked bars on it.
DesktopLayout desktopLayout() {
    DesktopLayout layout;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&layout.monitors));
    if (layout.monitors.empty()) {
        RECT area;
        if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
            layout.monitors.push_back(Monitor{fromRect(area), fromRect(area), true});
        }
    }
    POINT cursor;
    layout.pointerKnown = GetCursorPos(&cursor) != 0;
    layout.pointer = layout.pointerKnown ? sf::Vector2i(cursor.x, cursor.y) : sf::Vector2i();
    return layout;
}

ScreenRect windowFrame(sf::WindowHandle window) {
    RECT outer;
    return GetWindowRect(window, &outer) ? fromRect(outer) : ScreenRect();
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

void fillMonitor(sf::WindowHandle, const ScreenRect&) {}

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

// The graphics library makes its window visible at once, centred on the
// primary monitor; moved only afterwards, it would show there first and then
// jump. So it is moved while it is being made, before it is shown, to the
// monitor holding the cursor: its frame is known by then.
LRESULT CALLBACK placeWhileMade(int code, WPARAM wparam, LPARAM lparam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_CREATE && GetParent(call->hwnd) == nullptr &&
        insideIs(call->hwnd, placedSize)) {
        unhookCreation();
        const DesktopLayout layout = desktopLayout();
        if (!layout.monitors.empty()) {
            const sf::Vector2i at = placeOnDesktop(layout, frameExtents(call->hwnd), placedSize);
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
