#!/usr/bin/env python3
"""What the session does to the game, on the real binary:
  bare       the game as the only client of an X server that resets when its
             last client leaves: started and ended many times, never an abort;
  display    the X server goes away during a game: the best score of the game
             in progress is saved, status 1 and one line on standard error;
  signals    SIGTERM, SIGHUP and SIGINT during a game: saved, status 0;
  readonly   a read-only directory holding a writable "savegame.dat": the new
             best score is written into the file in place;
  link       "savegame.dat" a symbolic link: the file it points to gets the new
             best score and the link stays a link.

usage: session_test.py BRIMVEX REPO [bare|display|signals|readonly|link]..."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import (Brimvex, XServer, copied_workdir, fail, fresh_workdir, main_guard,
                         read_save, start_xvfb, step, wait_for)
from brimvex_screen import TileKinds
from brimvex_play import scoring_slide, wait_title

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PARTS = sys.argv[3:] or ["bare", "display", "signals", "readonly", "link"]
SILENT = {"ALSOFT_DRIVERS": "null"}
BARE_STARTS = int(os.environ.get("BRIMVEX_BARE_STARTS", "50"))
NOBODY = 65534


def kinds():
    return TileKinds(os.path.join(REPO, "data", "tiles.png"))


def score_in_a_game(x, game):
    """Starts a game from the title and makes one scoring group; returns the window."""
    window = game.game_window()
    wait_title(window, "the title")
    x.key("Return")
    scoring_slide(x, window, kinds())
    return window


def expect_new_best(path, what):
    record = read_save(path)
    if record is None:
        fail(f"no valid save file after {what}")
    if record[0] <= 0 or record[1] < 1:
        fail(f"the save holds score {record[0]} at level {record[1]} after {what}; "
             "the game's score is lost")
    return record


class BareXServer:
    """An Xvfb that resets whenever its last client leaves, with no client of ours.
    It shares one processor with the game at the lowest priority, so it handles
    a client leaving only once the game waits for it: the moment a loaded
    machine gives, every time."""

    def __init__(self):
        self.cpu = str(max(os.sched_getaffinity(0)))
        self.process, self.name = start_xvfb(["taskset", "-c", self.cpu, "nice", "-n", "19"])

    def env(self, **extra):
        env = dict(os.environ, DISPLAY=self.name)
        env.update(extra)
        return env

    def close(self):
        self.process.terminate()
        self.process.wait(10)


def bare():
    server = BareXServer()
    workdir = fresh_workdir(REPO)
    aborted, ended = [], 0
    try:
        with step(f"{BARE_STARTS} starts as the X server's only client"):
            for run in range(BARE_STARTS):
                game = Brimvex(server, "/usr/bin/taskset", workdir,
                               args=["-c", server.cpu, BINARY], extra_env=SILENT)
                # The window is made last at start-up, and the graphics library
                # says once, while making it, that the virtual display cannot
                # sync; soon after, the loop runs. Nothing here connects to the
                # server, so it would reset between the game's own connections.
                wait_for("the window to be made or the game to end",
                         lambda: not game.alive() or "vertical sync" in game.stderr(), 20)
                if game.alive():
                    time.sleep(0.3)
                    game.process.send_signal(signal.SIGTERM)
                status = game.wait_exit("SIGTERM")
                if status != 0 or "Failed to open X11 display" in game.stderr():
                    aborted.append((run, status, game.stderr().strip()))
                else:
                    ended += 1
            if aborted:
                fail(f"{len(aborted)} of {BARE_STARTS} starts failed: {aborted[:3]}")
        print(f"bare X server: {ended} starts, each ended by SIGTERM with status 0, no abort")
    finally:
        server.close()


def display():
    x = XServer()
    workdir = fresh_workdir(REPO)
    game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
    try:
        with step("a scoring game in progress"):
            score_in_a_game(x, game)
        with step("the X server goes away: the game's best score is saved, status 1"):
            x.process.kill()
            x.process.wait()
            # Our own connection died with the server; closing it would only fail.
            x.display = None
            status = game.wait_exit("the display going away")
            if status != 1:
                fail(f"exit status {status}, expected 1; stderr {game.stderr()!r}")
            lines = [line for line in game.stderr().splitlines()
                     if "connection to the display" in line]
            # The last thing the game writes, a whole line: nothing more, not
            # even the string's terminating zero.
            if (lines != ["Lost the connection to the display"] or
                    not game.stderr().endswith("Lost the connection to the display\n")):
                fail(f"stderr {game.stderr()!r} lacks the one-line message at its end")
            record = expect_new_best(os.path.join(workdir, "savegame.dat"), "the display went")
            print(f"display lost: saved score {record[0]} at level {record[1]}, status 1")
    finally:
        game.kill()
        x.close()


def signals():
    x = XServer()
    try:
        for name in ("SIGTERM", "SIGHUP", "SIGINT"):
            with step(f"{name} during a game: saved, status 0"):
                workdir = fresh_workdir(REPO)
                game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
                try:
                    score_in_a_game(x, game)
                    game.process.send_signal(getattr(signal, name))
                    status = game.wait_exit(name)
                    if status != 0:
                        fail(f"exit status {status}, expected 0")
                    record = expect_new_best(os.path.join(workdir, "savegame.dat"), name)
                    print(f"   saved score {record[0]} at level {record[1]}", flush=True)
                finally:
                    game.kill()
    finally:
        x.close()


def close_after_scoring(x, game):
    window = score_in_a_game(x, game)
    x.request_close(window.id)
    status = game.wait_exit("the close request")
    if status != 0:
        fail(f"exit status {status} after the close request")


def readonly():
    x = XServer()
    workdir = copied_workdir(REPO, prefix="brimvex-ro-")
    save = os.path.join(workdir, "savegame.dat")
    binary = os.path.join(workdir, "brimvex")
    subprocess.run(["cp", BINARY, binary], check=True)
    with open(save, "wb") as f:
        f.write(b"BvX!" + bytes(8) + (0x5A3C96E1).to_bytes(4, "little"))
    try:
        os.chown(save, NOBODY, NOBODY)
        os.chmod(save, 0o644)
        for root, dirs, files in os.walk(workdir):
            os.chmod(root, 0o555)
        with step("the player may write the save but not the directory"):
            probe = Brimvex(None, "/usr/bin/touch", workdir, args=["scratch"], user=NOBODY)
            if probe.wait_exit("the probe") == 0:
                fail("the directory is writable after all")
        with step("a read-only directory with a writable save: the new best score is kept"):
            game = Brimvex(x, binary, workdir, extra_env=SILENT, user=NOBODY)
            try:
                close_after_scoring(x, game)
            finally:
                game.kill()
            record = expect_new_best(save, "the close request")
            leftovers = sorted(set(os.listdir(workdir)) - {"data", "brimvex", "savegame.dat",
                                                           ".stderr", ".stdout"})
            if leftovers:
                fail(f"files left behind: {leftovers}")
            print(f"read-only directory: score {record[0]} written in place")
    finally:
        for root, dirs, files in os.walk(workdir):
            os.chmod(root, 0o755)
        x.close()


def link():
    x = XServer()
    workdir = fresh_workdir(REPO)
    elsewhere = fresh_workdir(REPO, prefix="brimvex-scores-")
    target = os.path.join(elsewhere, "best.dat")
    with open(target, "wb") as f:
        f.write(b"BvX!" + bytes(8) + (0x5A3C96E1).to_bytes(4, "little"))
    save = os.path.join(workdir, "savegame.dat")
    os.symlink(target, save)
    try:
        with step("savegame.dat a symbolic link: the file it points to gets the score"):
            game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
            try:
                close_after_scoring(x, game)
            finally:
                game.kill()
            if not os.path.islink(save) or os.readlink(save) != target:
                fail("savegame.dat is no longer the link it was")
            record = expect_new_best(target, "the close request")
            if sorted(os.listdir(elsewhere)) != ["best.dat", "data"]:
                fail(f"the target's folder holds {sorted(os.listdir(elsewhere))}")
            print(f"symbolic link: score {record[0]} in the link's target, the link kept")
    finally:
        x.close()


def main():
    for part in PARTS:
        {"bare": bare, "display": display, "signals": signals, "readonly": readonly,
         "link": link}[part]()


if __name__ == "__main__":
    main_guard(main)
