#!/usr/bin/env python3
"""The Windows build under Wine on a 1366x768 screen: with no window manager,
where a window is shown the moment it is made; then where its window does not
fit beside the panel, with openbox and a 40-pixel panel along the top and then
along the bottom (Wine takes the work area from the window manager's
_NET_WORKAREA when it starts, as Windows takes it from the taskbar); and on a
1920x1080 screen with a dock down the left, where it fits.

  placed   the window shown where it stays (never first elsewhere), frame
           and all at the work area's top edge, centred across it: its title
           bar never under the panel; where it fits, centred in the work area
           both ways;
  closed   STARTS starts, each closed by one close request sent as soon as the
           window is there (no second request): each must end the game with
           status 0 and a valid save.

usage: wine_desktop_test.py UNZIPPED_DIR REPO WINE_DIR [STARTS]"""

import contextlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from brimvex_wine import Wine  # noqa: E402
from brimvex_desktop import Desktop, closed_at_once  # noqa: E402
from brimvex_e2e import Brimvex, fail, fresh_workdir, main_guard, step, wait_for  # noqa: E402

GAME_DIR, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
WINE_DIR = os.path.abspath(sys.argv[3])
STARTS = int(sys.argv[4]) if len(sys.argv) > 4 else 40
EXE = os.path.join(GAME_DIR, "brimvex.exe")
SILENT = {"ALSOFT_DRIVERS": "null"}
WIDTH, HEIGHT = 1366, 768
# Wine reckons a window's frame from Windows' metrics and puts the inside where
# that frame would have it; openbox's own title bar is a little lower, so its
# frame starts up to this many pixels below the place the game asked for.
FRAME_SLACK = 4


def shown_window(x, game):
    """The game's window as soon as it is shown, and where it was shown."""
    def find():
        game.check_alive("its window")
        found = [(w, g) for w, g in x.search() if g[2] >= 640]
        return found[0] if found else None
    return wait_for("the game's window", find, timeout=60, interval=0.002)


def check_stays(x, window, first, what):
    """Shown where it stays, not first elsewhere and then moved."""
    settled = x.settled_geometry(window)
    if settled[:2] != first[:2]:
        fail(f"{what}: the window was shown at {first[0]},{first[1]} and then moved to "
             f"{settled[0]},{settled[1]}")
    return settled


def check_at_top(x, window, first, what):
    """Shown where it stays; the frame at the work area's top (the window is
    higher than the work area), centred across it."""
    check_stays(x, window, first, what)
    left, top, width, height = x.frame_of(window)
    al, at, aw, ah = x.work_area()
    print(f"   {what}: frame {left},{top} {width}x{height}; work area {al},{at} {aw}x{ah}",
          flush=True)
    if height <= ah:
        fail(f"{what}: the window fits the work area; this desktop is meant to be too low")
    if not at <= top <= at + FRAME_SLACK:
        fail(f"{what}: the frame's top is at {top}, not at the work area's top {at}: "
             + ("the title bar is under the panel" if top < at else "its bottom is cut off"))
    if abs((left - al) - (al + aw - left - width)) > 2 * FRAME_SLACK:
        fail(f"{what}: not centred across the work area: frame {left}..{left + width}, "
             f"work area {al}..{al + aw}")


def check_centred(x, window, first, what):
    """Shown where it stays; the frame in the middle of the work area, both ways."""
    check_stays(x, window, first, what)
    left, top, width, height = x.frame_of(window)
    al, at, aw, ah = x.work_area()
    print(f"   {what}: frame {left},{top} {width}x{height}; work area {al},{at} {aw}x{ah}",
          flush=True)
    for axis, start, length, area_start, area_length in (
            ("across", left, width, al, aw), ("down", top, height, at, ah)):
        before, after = start - area_start, area_start + area_length - start - length
        if before < 0 or after < 0 or abs(before - after) > 2 * FRAME_SLACK:
            fail(f"{what}: not centred {axis} the work area: {before} pixels before the "
                 f"frame, {after} after")


def placed(x, wine, launcher, what, check=check_at_top):
    workdir = fresh_workdir(GAME_DIR, prefix="brimvex-wine-")
    game = Brimvex(x, launcher, workdir, extra_env=wine.env(**SILENT))
    try:
        window, first = shown_window(x, game)
        check(x, window, first, what)
        x.request_close(window)
        if game.wait_exit("the close request", timeout=30) != 0:
            fail("non-zero exit status after the close request")
    finally:
        game.kill()


@contextlib.contextmanager
def desktop(wine, what, *args, **kwargs):
    """A desktop of its own, the Wine prefix ready on it; both stopped after."""
    x = Desktop(*args, **kwargs)
    try:
        with step(f"{what}: the Wine prefix is ready"):
            wine.boot(x)
        yield x
    finally:
        wine.stop()
        x.close()


def main():
    wine = Wine(WINE_DIR)
    launcher = wine.launcher(EXE)
    # With no window manager the window is shown the moment it is made, so a
    # window placed only afterwards would be seen jumping there.
    with desktop(wine, f"no window manager at {WIDTH}x{HEIGHT}", "none", WIDTH, HEIGHT) as x:
        with step("the window is shown where it stays, not first elsewhere"):
            placed(x, wine, launcher, "no window manager", check=check_stays)
    for edge in ("top", "bottom"):
        # Wine reads the work area when it starts: the panel is there first.
        with desktop(wine, f"openbox at {WIDTH}x{HEIGHT}, a panel along the {edge}", "openbox",
                     WIDTH, HEIGHT, panel_at=edge) as x:
            with step(f"the window at the work area's top, centred across it (panel along "
                      f"the {edge})"):
                placed(x, wine, launcher, f"panel along the {edge}")
            if edge == "top":
                with step(f"{STARTS} starts, each closed by one request as soon as the window "
                          "is there: status 0 and a valid save every time"):
                    workdir = fresh_workdir(GAME_DIR, prefix="brimvex-wine-")
                    closed_at_once(
                        x, lambda: Brimvex(x, launcher, workdir, extra_env=wine.env(**SILENT)),
                        os.path.join(workdir, "savegame.dat"), STARTS, timeout=60)
    with desktop(wine, "openbox at 1920x1080, a dock down the left", "openbox", 1920, 1080,
                 panel_at="left") as x:
        with step("the window in the middle of the work area (a dock down the left)"):
            placed(x, wine, launcher, "dock down the left", check=check_centred)


if __name__ == "__main__":
    main_guard(main)
