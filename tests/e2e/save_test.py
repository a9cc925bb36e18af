#!/usr/bin/env python3
"""Two games at once, on the real binary and the real launcher:
  two       two games in one directory: one scores and is closed, then the
            other, started before it with no score, is ended (by its close
            request, by SIGTERM): the better score stays on disk;
  rounds    two games ended at the same moment, round after round, while a
            reader keeps reading the save as a starting game would: every read
            finds one whole record;
  launcher  the installed launcher started twice at once for a player's first
            start, and twice at once with an old link to refresh: both start
            the game, the link leads to the data, and no link lands inside it.

usage: save_test.py BRIMVEX REPO [two|rounds|launcher]..."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import (Brimvex, GameWindow, XServer, fail, fresh_workdir,  # noqa: E402
                         main_guard, read_save, step, wait_for)
from brimvex_play import scoring_slide, wait_title  # noqa: E402
from brimvex_screen import TileKinds  # noqa: E402

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PARTS = sys.argv[3:] or ["two", "rounds", "launcher"]
SILENT = {"ALSOFT_DRIVERS": "null"}
ROUNDS = int(os.environ.get("BRIMVEX_SAVE_ROUNDS", "20"))
LAUNCHER_PAIRS = int(os.environ.get("BRIMVEX_LAUNCHER_PAIRS", "50"))
NO_SCORE = b"BvX!" + bytes(8) + (0x5A3C96E1).to_bytes(4, "little")


def window_of(game, others=()):
    """The game's own window: the one of the game's size that is not one of `others`."""
    def find():
        game.check_alive("its window")
        for window, geometry in game.x.search():
            if window not in others and geometry[2] >= 640:
                return window, geometry
        return None
    window, geometry = wait_for("the game window", find, 20)
    game.x.focus(window)
    return GameWindow(game.x, window, geometry, game)


def out_of_the_way(x, window):
    """Moves a game's window almost off the screen, so that what the screen
    shows where the next game's window opens is that game's alone."""
    x.window(window.id).configure(x=1270, y=1014)
    x.display.sync()


def leftovers(workdir):
    return sorted(set(os.listdir(workdir)) - {"data", "savegame.dat", ".stderr", ".stdout"})


def two():
    x = XServer()
    kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
    try:
        for how in ("the close request", "SIGTERM"):
            workdir = fresh_workdir(REPO)
            save = os.path.join(workdir, "savegame.dat")
            with open(save, "wb") as f:
                f.write(NO_SCORE)
            games = []
            try:
                with step(f"the second game scores and is closed; the first, ended by {how}, "
                          "keeps that score on disk"):
                    games.append(Brimvex(x, BINARY, workdir, extra_env=SILENT))
                    first, first_window = games[0], window_of(games[0])
                    wait_title(first_window, "the first game's title")
                    out_of_the_way(x, first_window)
                    games.append(Brimvex(x, BINARY, workdir, extra_env=SILENT))
                    second, window = games[1], window_of(games[1], others={first_window.id})
                    wait_title(window, "the second game's title")
                    x.key("Return")
                    scoring_slide(x, window, kinds, label="second game's")
                    x.request_close(window.id)
                    if second.wait_exit("the close request") != 0:
                        fail("the second game ended with a non-zero status")
                    better = read_save(save)
                    if better is None or better[0] <= 0:
                        fail(f"the second game saved {better}, not its score")
                    if how == "SIGTERM":
                        first.process.send_signal(signal.SIGTERM)
                    else:
                        x.request_close(first_window.id)
                    if first.wait_exit(how) != 0:
                        fail("the first game ended with a non-zero status")
                    kept = read_save(save)
                    print(f"   second game saved {better[:2]}; after the first: "
                          f"{kept and kept[:2]}", flush=True)
                    if kept is None or kept[:2] != better[:2]:
                        fail(f"the first game, ended with no score, left {kept} on disk; "
                             f"the second game's {better[:2]} is lost")
                    if leftovers(workdir):
                        fail(f"left behind: {leftovers(workdir)}")
            finally:
                for game in games:
                    game.kill()
    finally:
        x.close()


class Reader(threading.Thread):
    """Reads the save again and again, as a game starting at any moment would."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path, self.reads, self.broken, self.stop = path, 0, [], False

    def run(self):
        while not self.stop:
            try:
                with open(self.path, "rb") as f:
                    data = f.read(64)
            except FileNotFoundError:
                data = b""
            self.reads += 1
            if len(data) != 16 or data[:4] != b"BvX!":
                self.broken.append(len(data))


def rounds():
    x = XServer()
    workdir = fresh_workdir(REPO)
    save = os.path.join(workdir, "savegame.dat")
    with open(save, "wb") as f:
        f.write(NO_SCORE)
    reader = Reader(save)
    reader.start()
    try:
        with step(f"{ROUNDS} rounds of two games ended by SIGTERM at the same moment"):
            for n in range(ROUNDS):
                games = []
                try:
                    # Each on its title: its loop runs, and a termination
                    # request ends it as its close request does.
                    seen = set()
                    for _ in range(2):
                        games.append(Brimvex(x, BINARY, workdir, extra_env=SILENT))
                        window = window_of(games[-1], others=seen)
                        wait_title(window, "the title")
                        out_of_the_way(x, window)
                        seen.add(window.id)
                    for game in games:
                        game.process.send_signal(signal.SIGTERM)
                    for game in games:
                        status = game.wait_exit("SIGTERM")
                        if status != 0:
                            fail(f"round {n}: a game ended with status {status}: "
                                 f"{game.stderr().strip()!r}")
                finally:
                    for game in games:
                        game.kill()
            reader.stop = True
            reader.join()
            print(f"   {ROUNDS} rounds, {reader.reads} reads, {len(reader.broken)} not a whole "
                  "record", flush=True)
            if reader.broken:
                fail(f"{len(reader.broken)} reads found no whole record (lengths "
                     f"{sorted(set(reader.broken))})")
            if read_save(save) is None or leftovers(workdir):
                fail(f"the save holds {read_save(save)}; left behind: {leftovers(workdir)}")
    finally:
        reader.stop = True
        x.close()


def installed_tree(root):
    """The launcher made from its template as an install makes it, the game
    beside it and a data directory the player could write (where a link
    followed by mistake would land)."""
    for d in ("bin", "games", "share/brimvex"):
        os.makedirs(os.path.join(root, d))
    with open(os.path.join(REPO, "packaging", "brimvex.sh.in")) as f:
        text = f.read()
    text = text.replace("@BRIMVEX_BIN_TO_GAME@", "../games/brimvex")
    text = text.replace("@BRIMVEX_BIN_TO_DATA@", "../share/brimvex/data")
    launcher = os.path.join(root, "bin", "brimvex")
    with open(launcher, "w") as f:
        f.write(text)
    os.chmod(launcher, 0o755)
    os.symlink(BINARY, os.path.join(root, "games", "brimvex"))
    data = os.path.join(root, "share", "brimvex", "data")
    shutil.copytree(os.path.join(REPO, "data"), data)
    return launcher, data


def start_pair(launcher, base):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["XDG_DATA_HOME"] = base
    return [subprocess.Popen([launcher, "-v"], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            for _ in range(2)]


def launcher():
    root = tempfile.mkdtemp(prefix="brimvex-launch-")
    try:
        launcher_path, data = installed_tree(root)
        stale = os.path.join(root, "old-data")
        os.makedirs(stale)
        for first_start in (True, False):
            what = "first starts" if first_start else "starts refreshing an old link"
            with step(f"{LAUNCHER_PAIRS} pairs of simultaneous {what}: both start the game"):
                failed = []
                for n in range(LAUNCHER_PAIRS):
                    base = os.path.join(root, f"{'first' if first_start else 'old'}-{n}")
                    if not first_start:
                        os.makedirs(os.path.join(base, "brimvex"))
                        os.symlink(stale, os.path.join(base, "brimvex", "data"))
                    for run in start_pair(launcher_path, base):
                        out, err = run.communicate(timeout=30)
                        if run.returncode != 0 or b"Brimvex! " not in out + err:
                            failed.append((n, run.returncode, err.decode(errors="replace")))
                    link = os.path.join(base, "brimvex", "data")
                    if not os.path.islink(link) or os.path.realpath(link) != data:
                        failed.append((n, "link", os.path.islink(link) and os.readlink(link)))
                    for where in (data, stale):
                        strays = [e for e in os.listdir(where) if os.path.islink(
                            os.path.join(where, e))]
                        if strays:
                            failed.append((n, "stray link in " + where, strays))
                            for e in strays:
                                os.remove(os.path.join(where, e))
                print(f"   {LAUNCHER_PAIRS} pairs, {len(failed)} failures", flush=True)
                if failed:
                    fail(f"{len(failed)} failures, the first: {failed[:3]}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    for part in PARTS:
        {"two": two, "rounds": rounds, "launcher": launcher}[part]()


if __name__ == "__main__":
    main_guard(main)
