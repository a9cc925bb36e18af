#!/usr/bin/env python3
"""Starts the game of an unpacked Debian package through its launcher under a
private Xvfb, from the current directory, with HOME and XDG_DATA_HOME as
given: the title comes up in the window "Brimvex!", and a close request, as a
window manager sends it, ends the game with status 0 and a valid save file in
the player's directory, whose data link leads into the unpacked tree.

With --display, the game runs on the X server of $DISPLAY (xvfb-run's, in the
package's autopkgtest, where ROOT is / and the game the installed one).

usage: deb_run.py [--display] ROOT PLAYER_DIR SCREENSHOT"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import brimvex_e2e  # noqa: E402
from brimvex_e2e import TITLE, XServer, fail, main_guard, read_save, step, wait_for  # noqa: E402

args = sys.argv[1:]
if args[:1] == ["--display"]:
    args = args[1:]

    class GivenServer:
        """Stands for the Xvfb process when the X server is someone else's:
        never ours to stop."""

        def poll(self):
            return 0

    if not os.environ.get("DISPLAY"):
        sys.exit("deb_run.py: --display, but DISPLAY is not set")
    # The given server's screen is whatever xvfb-run made: the size asked for
    # is not ours to choose.
    brimvex_e2e.start_xvfb = lambda prefix=(), screen=None, options=(): (GivenServer(), os.environ["DISPLAY"])
ROOT, PLAYER_DIR, SCREENSHOT = (os.path.abspath(a) for a in args[:3])
LAUNCHER = os.path.join(ROOT, "usr", "games", "brimvex")
DATA = os.path.join(ROOT, "usr", "share", "games", "brimvex", "data")


def run():
    x = XServer()
    logs = tempfile.TemporaryDirectory(prefix="brimvex-deb-run-")
    err_path = os.path.join(logs.name, "stderr")
    game = None
    try:
        with step("the launcher starts the game and the title comes up"):
            if os.path.exists(PLAYER_DIR):
                fail(f"{PLAYER_DIR} is there before the first start")
            with open(err_path, "w") as err:
                game = subprocess.Popen([LAUNCHER], env=x.env(ALSOFT_DRIVERS="null"),
                                        stdin=subprocess.DEVNULL, stdout=err, stderr=err)

            def window():
                if game.poll() is not None:
                    with open(err_path, errors="replace") as f:
                        fail(f"the game ended with status {game.returncode}: {f.read()!r}")
                found = [(w, g) for w, g in x.search() if g[2:] == (960, 720)]
                return found[0] if found else None

            window_id, (left, top, width, height) = wait_for("a 960x720 window", window, 20)
            if x.title_of(window_id) != TITLE:
                fail(f"the window is titled {x.title_of(window_id)!r}")

            # The title screen is drawn art, not a blank or single-colour window.
            def drawn():
                shot = x.shot(left, top, width, height)
                colours = {shot.rgb(left + px, top + py)
                           for px in range(0, width, 12) for py in range(0, height, 12)}
                return shot if len(colours) >= 8 else None

            wait_for("the title screen to be drawn", drawn, 15).save_png(SCREENSHOT)

        with step("the player's directory links to the unpacked data"):
            link = os.path.join(PLAYER_DIR, "data")
            if not os.path.islink(link):
                fail(f"{link} is not a link")
            if os.path.realpath(link) != os.path.realpath(DATA):
                fail(f"{link} leads to {os.path.realpath(link)}, not {DATA}")

        with step("a close request saves the best score in the player's directory"):
            x.request_close(window_id)
            try:
                status = game.wait(15)
            except subprocess.TimeoutExpired:
                fail("the game did not end after the close request")
            if status != 0:
                fail(f"exit status {status}")
            save = os.path.join(PLAYER_DIR, "savegame.dat")
            if not os.path.isfile(save) or os.path.getsize(save) != 16 or read_save(save) is None:
                fail(f"{save} is not a valid 16-byte save file")
            if sorted(os.listdir(PLAYER_DIR)) != ["data", "savegame.dat"]:
                fail(f"unexpected files in {PLAYER_DIR}: {sorted(os.listdir(PLAYER_DIR))}")
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        x.close()
        logs.cleanup()


main_guard(run)
