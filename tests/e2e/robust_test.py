#!/usr/bin/env python3
"""What a machine does to the game, on the real binary:
  data        each file under data/ removed, and replaced by garbage: the
              message and exit status for that file, no crash, nothing written;
  audio       no audio device (OpenAL finds none, or a bogus driver): the game
              runs and plays, silently;
  unwritable  a working directory the game may not write: it plays, and the
              best score is simply not kept.

usage: robust_test.py BRIMVEX REPO [data|audio|unwritable]..."""

import os
import random
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import Brimvex, XServer, copied_workdir, fail, main_guard, read_save, step
from brimvex_screen import TileKinds
from brimvex_play import quit_to_title, scoring_slide, stable_hi_line, wait_title

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PARTS = sys.argv[3:] or ["data", "audio", "unwritable"]
SILENT = {"ALSOFT_DRIVERS": "null"}

# Where each file is first needed: at start-up (the game does not start), by
# the play scene, or by practice only.
AT_START = ["select.wav", "score.wav", "limit.wav", "scramble.wav", "levelup.wav", "brimvex.png",
            "title.png", "default_font.png", "background.png"]
IN_PLAY = ["large_font.png", "play_bg.png", "tiles.png", "sel_tile.png"]
IN_PRACTICE = ["scramble.png"]


def spoil(path, how, rng):
    if how == "removed":
        os.remove(path)
    else:
        with open(path, "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 4096))))


def written(workdir):
    return sorted(set(os.listdir(workdir)) - {"data", ".stderr", ".stdout"})


def broken_data(x):
    rng = random.Random(6)
    figures = []
    for name in AT_START + IN_PLAY + IN_PRACTICE:
        for how in ("removed", "garbage"):
            with step(f"data/{name} {how}"):
                workdir = copied_workdir(REPO)
                spoil(os.path.join(workdir, "data", name), how, rng)
                game = Brimvex(x, BINARY, workdir, extra_env=SILENT)
                try:
                    if name in AT_START:
                        box, _ = game.message_box()
                        game.dismiss_box(box)
                        expected = "Failed to initialize the game (message box)"
                        status = game.wait_exit("OK on the box")
                        if "Failed to initialize the game" in game.stderr():
                            fail("the message went to stderr although a display is there")
                    else:
                        window = game.game_window()
                        wait_title(window, "the title")
                        if name in IN_PRACTICE:
                            x.key("Down")
                        x.key("Return")
                        expected = "Failed to initialize the play scene (stderr)"
                        status = game.wait_exit("choosing to play")
                        if "Failed to initialize the play scene" not in game.stderr():
                            fail(f"stderr {game.stderr()!r} lacks the play scene message")
                    if status != 1:
                        fail(f"exit status {status}, expected 1")
                    if written(workdir):
                        fail(f"files written: {written(workdir)}")
                    figures.append((name, how, expected, status))
                finally:
                    game.kill()
                    shutil.rmtree(workdir, ignore_errors=True)
    print(f"broken data: {len(figures)} runs, each the expected message and status 1, "
          "no crash, nothing written")


def play_and_close(x, game, kinds, workdir):
    """Title, a scoring game, quit to the title, close; returns the HI lines."""
    window = game.game_window()
    wait_title(window, "the title")
    hi_before = stable_hi_line(window)
    x.key("Return")
    scoring_slide(x, window, kinds)
    quit_to_title(x, window)
    hi_after = stable_hi_line(window)
    x.request_close(window.id)
    status = game.wait_exit("the close request")
    if status != 0:
        fail(f"exit status {status} after the close request")
    return hi_before, hi_after


def no_audio(x):
    kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
    for label, env in (("OpenAL's null device", {"ALSOFT_DRIVERS": "null"}),
                       ("a driver that does not exist", {"ALSOFT_DRIVERS": "nosuchdriver"}),
                       ("a wave file it cannot write", {
                           "ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": "/nonexistent/alsoft.conf"})):
        with step(f"no audio device ({label}): the game plays silently"):
            workdir = copied_workdir(REPO)
            if "ALSOFT_CONF" in env:
                conf = os.path.join(workdir, "alsoft.conf")
                with open(conf, "w") as f:
                    f.write("[general]\ndrivers=wave\n[wave]\nfile=/nonexistent/dir/out.wav\n")
                env = dict(env, ALSOFT_CONF=conf)
            game = Brimvex(x, BINARY, workdir, extra_env=env)
            try:
                before, after = play_and_close(x, game, kinds, workdir)
                if before == after:
                    fail("the HI line did not change")
                if read_save(os.path.join(workdir, "savegame.dat")) is None:
                    fail("no valid save file")
            finally:
                game.kill()
                shutil.rmtree(workdir, ignore_errors=True)


def unwritable(x):
    kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
    workdir = copied_workdir(REPO, prefix="brimvex-ro-")
    binary = os.path.join(workdir, "brimvex")
    shutil.copy(BINARY, binary)
    for root, dirs, files in os.walk(workdir):
        os.chmod(root, 0o555)
        for f in files:
            os.chmod(os.path.join(root, f), 0o555 if f == "brimvex" else 0o444)
    nobody = 65534
    try:
        with step("the player may not write the working directory"):
            probe = Brimvex(None, "/usr/bin/touch", workdir, args=["savegame.dat"],
                            user=nobody)
            if probe.wait_exit("the probe") == 0:
                fail("the directory is writable after all")

        with step("an unwritable working directory: the game plays, the score is not kept"):
            game = Brimvex(x, binary, workdir, extra_env=SILENT, user=nobody)
            try:
                first_before, first_after = play_and_close(x, game, kinds, workdir)
                if first_before == first_after:
                    fail("the HI line did not change during the run")
            finally:
                game.kill()
            if [n for n in written(workdir) if n.startswith("savegame")]:
                fail(f"files written: {written(workdir)}")

        with step("the next run starts with no best score"):
            game = Brimvex(x, binary, workdir, extra_env=SILENT, user=nobody)
            try:
                window = game.game_window()
                wait_title(window, "the title")
                if stable_hi_line(window) != first_before:
                    fail("the HI line is not the empty one of the first run")
                x.request_close(window.id)
                if game.wait_exit("the close request") != 0:
                    fail("non-zero exit status")
            finally:
                game.kill()
    finally:
        for root, dirs, files in os.walk(workdir):
            os.chmod(root, 0o755)
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    x = XServer()
    try:
        for part in PARTS:
            {"data": broken_data, "audio": no_audio, "unwritable": unwritable}[part](x)
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
