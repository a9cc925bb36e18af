#!/usr/bin/env python3
"""The game on a desktop players use: a virtual screen of the given size with a
window manager (openbox, xfwm4; each with a panel along the bottom edge that
the work area leaves out), with none, or headless Weston with Xwayland.

On each: the window wholly inside the work area, frame and all (at the work
area's corner where it is larger); the title drawn; a game started, a scoring
slide, the pause menu, Quit writing the save; full screen from the menu
filling the screen, a click there taking the entry under the pointer (not the
highlighted one), back to a window placed inside the work area again; under
Weston the window maximised (its manager ignores the fixed size) and still
playable; the close request with the save; "-f" filling the screen; then
CLOSES starts, each closed by a request sent as soon as the window is there,
each of which must end the game with status 0 and a save written.

With "monitors" in place of the size, the desktops of several monitors on one
screen (two 1920x1080 side by side, a 2560x1440 beside a 1920x1080 whose top
is 360 lower, two stacked), each started with the pointer on each monitor: the
window wholly on one monitor's share of the work area; with no window manager
(where the game's own place stands, in a work area the test spans over all
monitors) exactly centred in that of the pointer's monitor. Side by side also
(but under mutter, which fits a full-screen window to Xvfb's one output):
full screen by "-f" and from the menu filling exactly one monitor, and back in
a window, whole on one monitor again.

usage: desktop_test.py BRIMVEX REPO KIND WIDTHxHEIGHT [SCALE [CLOSES]]
       desktop_test.py BRIMVEX REPO KIND monitors"""

import os
import sys

import Xlib.protocol.event
from Xlib import X, Xatom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_desktop import PANEL, closed_at_once, start_desktop  # noqa: E402
from brimvex_e2e import (Brimvex, GameWindow, StepFailed, fail, fresh_workdir,  # noqa: E402
                         main_guard, read_save, step, wait_for)
from brimvex_play import quit_to_title, scoring_slide, wait_highlight, wait_title  # noqa: E402
from brimvex_screen import GROUP_POINTS, TileKinds  # noqa: E402

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
KIND = sys.argv[3]
MONITORS = sys.argv[4] == "monitors"
WIDTH, HEIGHT = (0, 0) if MONITORS else (int(v) for v in sys.argv[4].split("x"))
SCALE = int(sys.argv[5]) if len(sys.argv) > 5 else 1
CLOSES = int(sys.argv[6]) if len(sys.argv) > 6 else 30
ENTRY = {0: (160, 106), 1: (160, 120), 2: (160, 134), 3: (160, 148), 4: (160, 162)}
SILENT = {"ALSOFT_DRIVERS": "null"}


def check_placed(x, window_id, what):
    """The window, frame and all, inside the work area; where it is larger
    than the work area, at its top-left corner."""
    geometry = x.settled_geometry(window_id)
    left, top, width, height = x.frame_of(window_id)
    al, at, aw, ah = x.work_area()
    print(f"   {what}: frame {left},{top} {width}x{height} (inside at {geometry[0]},"
          f"{geometry[1]}); work area {al},{at} {aw}x{ah}", flush=True)
    inside_x = al <= left and left + width <= al + aw
    inside_y = at <= top and top + height <= at + ah
    if not inside_x and not (width > aw and left == al):
        fail(f"{what}: the window reaches past the work area's sides: frame {left}..{left + width}"
             f", work area {al}..{al + aw}")
    if not inside_y and not (height > ah and top == at):
        fail(f"{what}: the window reaches past the work area's top or bottom: frame "
             f"{top}..{top + height}, work area {at}..{at + ah}")
    # The title bar must be on the screen, where the pointer can reach it.
    if top < 0 or left + width <= 0:
        fail(f"{what}: the title bar is off the screen at {left},{top}")
    return geometry


def window_of(x, game, size=None, exclude=(), focus=True):
    def find():
        game.check_alive("the game's window")
        for window, geometry in x.search():
            if window in exclude:
                continue
            if (size is None and geometry[2] >= 640) or (geometry[2], geometry[3]) == size:
                return window, geometry
        return None
    window, _ = wait_for("the game's window", find, timeout=20)
    geometry = x.settled_geometry(window)
    if focus:
        x.focus(window)
    return GameWindow(x, window, geometry, game)


def full_screen(x, game, old, what):
    """The full-screen window, which must cover the whole X screen."""
    screen = x.screen_size()
    window = window_of(x, game, size=screen, exclude=(old,), focus=KIND != "weston")
    if (window.left, window.top) != (0, 0):
        fail(f"{what}: the full-screen window is at {window.left},{window.top}, not 0,0")
    print(f"   {what}: {window.width}x{window.height} at 0,0 on a {screen[0]}x{screen[1]} screen",
          flush=True)
    return window


def maximised_and_playable(x, game, window):
    """Weston's window manager lets the fixed-size window be maximised: the
    game stretches its view, and the pointer still picks what it is over."""
    message = Xlib.protocol.event.ClientMessage(
        window=x.window(window.id), client_type=x.atom("_NET_WM_STATE"),
        data=(32, [1, x.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                   x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
    x.root.send_event(message, event_mask=X.SubstructureNotifyMask | X.SubstructureRedirectMask)
    x.display.sync()
    before = (window.width, window.height)
    wait_for("the window to be maximised", lambda: (lambda g: g and g[2:] != before)(
        x.geometry(window.id)), timeout=5)
    geometry = x.settled_geometry(window.id)
    stretched = GameWindow(x, window.id, geometry, game)
    print(f"   maximised to {geometry[2]}x{geometry[3]} at {geometry[0]},{geometry[1]}",
          flush=True)
    # The title read through the window's new scale: the view fills the window.
    wait_title(stretched, "the title stretched over the maximised window")
    return stretched


def weston_played(x, workdir):
    """Headless Weston's seat has no keyboard, so a game in a window never has
    the input focus that its controls wait for; full screen takes input
    without it. So there: the window placed, the title, full screen by "-f"
    with a click taking the entry under the pointer, back to a window placed
    again, maximised with its view stretched, and the close request."""
    game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
    try:
        with step(f"Weston {WIDTH}x{HEIGHT} at scale {SCALE}: the window inside the output"):
            window = window_of(x, game, focus=False)
            check_placed(x, window.id, "the new window")
            wait_title(window, "the title menu")
        with step("maximised, the window's view stretches over it"):
            maximised_and_playable(x, game, window)
        with step("the close request ends the game with status 0 and writes the save"):
            close_expecting_success(x, game, window)
            if read_save(os.path.join(workdir, "savegame.dat")) is None:
                fail("no save written")
    finally:
        game.kill()
    game = Brimvex(x, BINARY, workdir, args=["-f"], extra_env=SILENT)
    try:
        with step('"-f" covers the screen; a click takes the entry under the pointer'):
            full = full_screen(x, game, None, '"-f"')
            wait_title(full, "the title in full screen")
            x.move(*full.screen(*ENTRY[3]))
            wait_highlight(full, 3, 'the pointer over "Credits"')
            x.click(*full.screen(*ENTRY[2]))
        with step("back in a window, placed inside the screen"):
            window = window_of(x, game, exclude=(full.id,), focus=False)
            wait_for("the full-screen window to go", lambda: not [
                w for w, g in x.search() if (g[2], g[3]) == x.screen_size()], timeout=10)
            check_placed(x, window.id, "the window after full screen")
            wait_title(window, "the title back in a window")
            close_expecting_success(x, game, window)
    finally:
        game.kill()


def played(x, workdir, kinds):
    game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
    save = os.path.join(workdir, "savegame.dat")
    try:
        with step(f"{KIND} {WIDTH}x{HEIGHT}: the window inside the work area, frame and all"):
            window = window_of(x, game)
            if (window.width, window.height) != (960, 720) and KIND != "weston":
                fail(f"the window is {window.width}x{window.height}, not 960x720")
            check_placed(x, window.id, "the new window")
            if x.title_of(window.id) != "Brimvex!":
                fail(f"the window is titled {x.title_of(window.id)!r}")

        with step("the title is drawn"):
            wait_title(window, "the title menu")
            wait_highlight(window, 0, '"Start Game" highlighted')

        with step("a game: a scoring slide, the pause menu, Quit writing the save"):
            x.key("Return")
            n, _ = scoring_slide(x, window, kinds)
            # The slide leaves the pointer where it ended, maybe where a title
            # entry will be, which the title would highlight at its first update.
            x.move(*window.screen(300, 5))
            quit_to_title(x, window)
            saved = read_save(save)
            if saved is None or saved[:2] != (GROUP_POINTS[n], 1):
                fail(f"savegame.dat holds {saved}, expected {GROUP_POINTS[n]} at level 1")

        with step("full screen from the menu covers the screen; a click takes the entry "
                  "under the pointer"):
            full = menu_to_full_screen(x, game, window, full_screen)
            wait_title(full, "the title in full screen")
            x.key("Down")
            wait_highlight(full, 3, '"Credits" highlighted by a key')
            x.click(*full.screen(*ENTRY[2]))

        with step("back in a window, placed inside the work area again"):
            window = window_of(x, game, size=None, exclude=(full.id,))
            check_placed(x, window.id, "the window after full screen")
            wait_title(window, "the title back in a window")

        with step("the close request ends the game with status 0 and keeps the save"):
            x.request_close(window.id)
            status = game.wait_exit("the close request", timeout=30)
            if status != 0:
                fail(f"exit status {status}")
            if read_save(save)[:2] != saved[:2]:
                fail(f"savegame.dat now holds {read_save(save)}")
    finally:
        game.kill()

    game = Brimvex(x, BINARY, workdir, args=["-f"], extra_env=SILENT)
    closed_in_full_screen(x, game, full_screen,
                          '"-f" starts full screen, covering the screen; the close request ends it')


LAYOUTS = [  # what, the screen, its monitors
    ("two 1920x1080 side by side", (3840, 1080), [(0, 0, 1920, 1080), (1920, 0, 1920, 1080)]),
    ("a 2560x1440 beside a 1920x1080 whose top is 360 lower", (4480, 1440),
     [(0, 0, 2560, 1440), (2560, 360, 1920, 1080)]),
    ("two 1920x1080 stacked", (1920, 2160), [(0, 0, 1920, 1080), (0, 1080, 1920, 1080)]),
]


def inside(outer, area):
    left, top, width, height = outer
    al, at, aw, ah = area
    return al <= left and left + width <= al + aw and at <= top and top + height <= at + ah


def check_on_one_monitor(x, window_id, what):
    """The window, frame and all, wholly inside one monitor's share of the
    work area; the index of that monitor."""
    geometry = x.settled_geometry(window_id)
    outer = x.frame_of(window_id)
    shares = [x.share(m) for m in x.monitors]
    on = [i for i, share in enumerate(shares) if inside(outer, share)]
    print(f"   {what}: frame {outer[0]},{outer[1]} {outer[2]}x{outer[3]} (inside at "
          f"{geometry[0]},{geometry[1]}); monitors' shares {shares}", flush=True)
    if not on:
        fail(f"{what}: the window is not wholly on one monitor: frame {outer}, shares {shares}")
    return on[0]


def menu_to_full_screen(x, game, window, enter):
    """From the title in a window, the keys take the display-mode entry;
    `enter` waits for the full-screen window and checks it."""
    x.move(*window.screen(300, 5))  # off the entries: the keys steer
    x.key("Down")
    x.key("Down")
    wait_highlight(window, 2, "the display-mode entry highlighted")
    x.key("Return")
    return enter(x, game, window.id, "full screen from the menu")


def close_expecting_success(x, game, window):
    """The close request to `window` ends the game with status 0."""
    x.request_close(window.id)
    if game.wait_exit("the close request", timeout=30) != 0:
        fail("non-zero exit status")


def closed_in_full_screen(x, game, enter, what):
    """A game started with "-f": `enter` checks its full-screen window, the
    title is drawn there, and the close request ends the game with status 0."""
    try:
        with step(what):
            full = enter(x, game, None, '"-f"')
            wait_title(full, "the title in full screen")
            close_expecting_success(x, game, full)
    finally:
        game.kill()


def full_on_one_monitor(x, game, old, what):
    """The full-screen window, which must fill exactly one monitor."""
    seen = []

    def filling():
        game.check_alive("the full-screen window")
        for window, geometry in x.search():
            if window != old and geometry[2] >= 640:
                seen.append(geometry)
                settled = x.settled_geometry(window)
                if settled in x.monitors:
                    return window, settled
        return None
    try:
        window, geometry = wait_for(f"{what}: a window filling one monitor", filling, timeout=20)
    except StepFailed:
        fail(f"{what}: no window fills one monitor; the last seen: {seen[-1:]}")
    print(f"   {what}: {geometry[2]}x{geometry[3]} at {geometry[0]},{geometry[1]}", flush=True)
    x.focus(window)
    return GameWindow(x, window, geometry, game)


def on_monitors(x, workdir, layout):
    what, _, monitors = layout
    for number, (left, top, width, height) in enumerate(monitors):
        pointer = (left + width // 2, top + 40)
        with step(f"{KIND}, {what}: the pointer on monitor {number}"):
            game = Brimvex(x, BINARY, workdir, extra_env=SILENT, pointer=pointer)
            try:
                window = window_of(x, game, focus=False)
                on = check_on_one_monitor(x, window.id, "the new window")
                if KIND == "none":
                    sl, st, sw, sh = x.share(monitors[number])
                    expected = (sl + (sw - 960) // 2, st + (sh - 720) // 2)
                    if on != number or (window.left, window.top) != expected:
                        fail(f"the window is at {window.left},{window.top} on monitor {on}, not "
                             f"centred on the pointer's monitor {number} at {expected}")
            finally:
                game.kill()


def full_screen_on_two(x, workdir):
    """Full screen on two monitors fills exactly one, by "-f" and from the
    menu; back in a window, the window is whole on one monitor."""
    right = x.monitors[1]
    game = Brimvex(x, BINARY, workdir, args=["-f"], extra_env=SILENT,
                   pointer=(right[0] + 100, right[1] + 100))
    closed_in_full_screen(x, game, full_on_one_monitor, '"-f" on two monitors fills exactly one')
    game = Brimvex(x, BINARY, workdir, extra_env=SILENT, pointer=(100, 100))
    try:
        with step("full screen from the menu fills exactly one monitor"):
            window = window_of(x, game)
            wait_title(window, "the title menu")
            full = menu_to_full_screen(x, game, window, full_on_one_monitor)
            wait_title(full, "the title in full screen")
            x.click(*full.screen(*ENTRY[2]))
        with step("back in a window, whole on one monitor"):
            window = window_of(x, game, exclude=(full.id,))
            check_on_one_monitor(x, window.id, "the window after full screen")
            wait_title(window, "the title back in a window")
    finally:
        game.kill()


def monitors_main():
    workdir = fresh_workdir(REPO, prefix="brimvex-desktop-")
    for layout in LAYOUTS:
        _, (width, height), monitors = layout
        x = start_desktop(KIND, width, height, monitors=monitors)
        try:
            if KIND == "none":
                # One work area over all the monitors, less a strip along the
                # screen's bottom, as X's window managers set it.
                x.root.change_property(x.atom("_NET_WORKAREA"), Xatom.CARDINAL, 32,
                                       [0, 0, width, height - PANEL])
                x.display.sync()
            on_monitors(x, workdir, layout)
            # Xvfb has one output however many monitors it lists, and mutter
            # fits a full-screen window to its outputs: there it spans both.
            if KIND != "mutter" and layout is LAYOUTS[0]:
                full_screen_on_two(x, workdir)
        finally:
            x.close()


def main():
    if MONITORS:
        monitors_main()
        return
    x = start_desktop(KIND, WIDTH, HEIGHT, SCALE)
    try:
        workdir = fresh_workdir(REPO, prefix="brimvex-desktop-")
        kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
        if KIND == "weston":
            weston_played(x, workdir)
        else:
            played(x, workdir, kinds)
        with step(f"{CLOSES} starts, each closed at once: every request honoured, "
                  "status 0, the save written"):
            closed_at_once(x, lambda: Brimvex(x, BINARY, workdir, extra_env=SILENT),
                           os.path.join(workdir, "savegame.dat"), CLOSES)
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
