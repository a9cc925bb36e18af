#!/usr/bin/env python3
"""Where the real binary puts its window, read exactly, on a screen whose
desktop properties the test sets itself, as a window manager would (there is
none, so nothing moves the window after the game has put it): centred on the
whole screen where there is no work area; in the current desktop's work area
where each desktop has its own (a panel shown on some desktops only); in the
first desktop's where no desktop is said to be current; on the whole screen
where the work area reaches past the screen's edge. The window's size
hints, which some window managers read instead, carry the same place and a
size that does not change.

usage: workarea_test.py BRIMVEX REPO"""

import os
import sys

from Xlib import Xatom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import Brimvex, XServer, fail, fresh_workdir, main_guard, step

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SCREEN = (1920, 1080)
# The second desktop's area is an odd number of pixels wider than the window,
# and its top is below a panel.
AREAS = [0, 0, 1920, 1080, 101, 50, 1701, 1000]
CASES = [  # what, _NET_WORKAREA, _NET_CURRENT_DESKTOP, where the window goes
    ("no work area: the whole screen", None, None, (480, 180)),
    ("the second desktop current, with an area of its own", AREAS, 1,
     (101 + (1701 - 960) // 2, 50 + (1000 - 720) // 2)),
    ("no desktop said to be current: the first desktop's", AREAS, None, (480, 180)),
    # Left behind by a window manager that ended on a screen since made smaller.
    ("a work area larger than the screen: the whole screen", [0, 0, 3840, 2160], 0, (480, 180)),
    ("a work area reaching past the screen's edge: the whole screen", [960, 540, 1920, 1080], 0,
     (480, 180)),
]


def set_cardinals(x, name, values):
    atom = x.atom(name)
    if values is None:
        x.root.delete_property(atom)
    else:
        x.root.change_property(atom, Xatom.CARDINAL, 32, values)
    x.display.sync()


US_POSITION, P_POSITION, P_MIN_SIZE, P_MAX_SIZE = 1, 4, 16, 32


def check_size_hints(x, window, place):
    """The window's size hints, which some window managers read instead of
    the window's own place: that same place, and a size that stays 960x720."""
    prop = x.window(window).get_full_property(Xatom.WM_NORMAL_HINTS, Xatom.WM_SIZE_HINTS)
    if prop is None or len(prop.value) < 9:
        fail("the window has no size hints")
    flags, hx, hy, _, _, min_w, min_h, max_w, max_h = prop.value[:9]
    if not flags & (US_POSITION | P_POSITION) or (hx, hy) != place:
        fail(f"the size hints place the window at {hx},{hy} (flags {flags:#x})")
    if (not flags & P_MIN_SIZE or not flags & P_MAX_SIZE or
            (min_w, min_h, max_w, max_h) != (960, 720, 960, 720)):
        fail(f"the size hints let the window change size: flags {flags:#x}, "
             f"least {min_w}x{min_h}, most {max_w}x{max_h}")


def main():
    x = XServer(screen=f"{SCREEN[0]}x{SCREEN[1]}")
    try:
        workdir = fresh_workdir(REPO)
        for what, areas, current, expected in CASES:
            with step(f"{what}: the window at {expected[0]},{expected[1]}"):
                set_cardinals(x, "_NET_WORKAREA", areas)
                set_cardinals(x, "_NET_CURRENT_DESKTOP", None if current is None else [current])
                game = Brimvex(x, BINARY, workdir, extra_env={"ALSOFT_DRIVERS": "null"})
                try:
                    window = game.game_window()
                    place = x.settled_geometry(window.id)[:2]
                    if place != expected:
                        fail(f"the window is at {place[0]},{place[1]}")
                    check_size_hints(x, window.id, expected)
                finally:
                    game.kill()
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
