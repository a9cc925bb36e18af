#!/usr/bin/env python3
"""The Windows build, unzipped from its release zip, under Wine on a virtual
display of its own for each part, driven from outside as the Linux game is:
  imports  brimvex.exe needs only Windows' own DLLs and the OpenAL32.dll
           beside it, which needs only Windows' own DLLs;
  play     a first run closed on the title writes a "savegame.dat" of no
           score; then the 960x720 window "Brimvex!" shows the title, moving
           the highlight plays the select sound, a game starts and its board is
           drawn, a slide scores, the close request replaces the save with a
           valid one of the new score, and a third run shows it on the title;
  cli      "-v" and unsupported options each show one MessageBoxA box with the
           caption "Brimvex!" and their text, dismissed with OK; status 0 and 1;
  data     a data file missing or broken: the "Failed to initialize the game"
           box, status 1, nothing written;
  session  the session ending (logoff, shutdown) during a game: the score of the
           game in progress is saved, once, before the process may be ended;
           and a save held open by another program (held_save.py) delays the
           game's save, the new score landing once it is let go;
  golden   the golden frames drawn by the Windows build of brimvex_golden
           match the Linux references exactly (BRIMVEX_GOLDEN_EXE names it).

usage: wine_test.py UNZIPPED_DIR REPO WINE_DIR [imports|play|cli|data|session|golden]..."""

import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from brimvex_wine import (WINE, Wine, WineAudioCapture, check_imports,  # noqa: E402
                          message_box_calls, windows_path)
from brimvex_e2e import (Brimvex, EffectMatcher, XServer, copied_workdir,  # noqa: E402
                         fail, fresh_workdir, main_guard, read_save, step, wait_for)
from brimvex_play import (scoring_slide, select_sound_on_keys, stable_hi_line,  # noqa: E402
                          wait_highlight, wait_title)
from brimvex_screen import GROUP_POINTS, TileKinds  # noqa: E402
from held_save import SaveCounter, held  # noqa: E402

GAME_DIR, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
WINE_DIR = os.path.abspath(sys.argv[3])
PARTS = sys.argv[4:] or ["imports", "play", "cli", "data", "session", "golden"]
EXE = os.path.join(GAME_DIR, "brimvex.exe")
SILENT = {"ALSOFT_DRIVERS": "null"}
# Only MessageBoxA is traced (the prefix's RelayInclude), so this is cheap.
TRACED = {"WINEDEBUG": "-all,+relay"}
OK = 1  # IDOK
SKIPPED = 77  # the exit status of a part with nothing to test here


def game_workdir():
    """A working directory whose data/ is the one unzipped from the release."""
    return fresh_workdir(GAME_DIR, prefix="brimvex-wine-")


def imports(wine, x):
    with step("brimvex.exe imports only system DLLs and OpenAL32.dll; no MinGW runtime"):
        dlls = check_imports(EXE)
        print(f"   brimvex.exe: {', '.join(sorted(dlls))}", flush=True)
    with step("OpenAL32.dll imports only system DLLs"):
        dlls = check_imports(os.path.join(GAME_DIR, "OpenAL32.dll"), shipped=False)
        print(f"   OpenAL32.dll: {', '.join(sorted(dlls))}", flush=True)


def play(wine, x):
    launcher = wine.launcher(EXE)
    workdir = game_workdir()
    capture = WineAudioCapture(workdir)
    matcher = EffectMatcher(os.path.join(REPO, "data"), ["select", "score"])
    kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
    save = os.path.join(workdir, "savegame.dat")

    game = Brimvex(x, launcher, workdir, extra_env=wine.env(**SILENT))
    try:
        with step('a run closed on the title writes a "savegame.dat" of no score'):
            window = game.game_window(timeout=30)
            wait_title(window, "the title menu")
            hi_empty = stable_hi_line(window)
            x.request_close(window.id)
            if game.wait_exit("the close request", timeout=30) != 0:
                fail("non-zero exit status")
            if read_save(save) is None or read_save(save)[:2] != (0, 0):
                fail(f"savegame.dat holds {read_save(save)}, expected score 0 at level 0")
    finally:
        game.kill()
    wine.stop()

    game = Brimvex(x, launcher, workdir, extra_env=wine.env(**capture.env()))
    try:
        with step('the 960x720 window titled "Brimvex!" shows the title'):
            window = game.game_window(timeout=30)
            if (window.width, window.height) != (960, 720):
                fail(f"window is {window.width}x{window.height}, not 960x720")
            if x.title_of(window.id) != "Brimvex!":
                fail(f"the window is titled {x.title_of(window.id)!r}")
            wait_title(window, "the title menu")
            wait_highlight(window, 0, '"Start Game" highlighted')

        with step("Down moves the highlight, and the select sound is heard"):
            select_sound_on_keys(x, window, capture, matcher)

        with step("Return starts a game: its board is drawn"):
            x.key("Return")
            kinds.wait_rest(window, "the board at rest")

        with step("a slide by mouse makes a group and scores, with the score sound"):
            n, _ = scoring_slide(x, window, kinds, capture, matcher)
            expected = GROUP_POINTS[n]

        # The system's rename refuses to replace a file; this is where the
        # save would keep its old record.
        with step('the close request replaces "savegame.dat" with a valid 16-byte record'):
            x.request_close(window.id)
            status = game.wait_exit("the close request", timeout=30)
            if status != 0:
                fail(f"exit status {status} after the close request")
            size = os.path.getsize(save)
            saved = read_save(save)
            if size != 16 or saved is None or saved[:2] != (expected, 1):
                fail(f"savegame.dat is {size} bytes holding {saved}; expected score "
                     f"{expected} at level 1")
            if sorted(n for n in os.listdir(workdir) if n.startswith("savegame")) != [
                    "savegame.dat"]:
                fail(f"left behind: {os.listdir(workdir)}")
            print(f"   saved: score {saved[0]}, level {saved[1]}, check {saved[2]:#010x}")
    finally:
        game.kill()
    wine.stop()

    game = Brimvex(x, launcher, workdir, extra_env=wine.env(**SILENT))
    try:
        with step("a third run shows that best score on the title"):
            window = game.game_window(timeout=30)
            wait_title(window, "the title of the third run")
            hi_now = stable_hi_line(window)
            if hi_now == hi_empty:
                fail("the HI line is the empty one of the first run")
            x.request_close(window.id)
            if game.wait_exit("the close request", timeout=30) != 0:
                fail("non-zero exit status")
            if read_save(save)[:2] != saved[:2]:
                fail(f"the third run changed the save: {read_save(save)}")
        return hi_now
    finally:
        game.kill()


def expect_one_box(x, wine, args, text, status, workdir=None, env=None):
    """Runs the game, expects exactly one box with the caption and text, OK
    dismissing it, and the status; no game window, nothing written."""
    launcher = wine.launcher(EXE)
    workdir = workdir or game_workdir()
    before = sorted(os.listdir(workdir))
    game = Brimvex(x, launcher, workdir, args=args, extra_env=wine.env(**SILENT, **TRACED))
    try:
        got = game.answer_the_one_box(timeout=30)
        calls = message_box_calls(game.stderr())
        print(f"   {calls}", flush=True)
        if calls != [(text, "Brimvex!", 0, OK)]:
            fail(f"MessageBoxA calls {calls}, expected one ({text!r}, 'Brimvex!', MB_OK) "
                 "answered with OK")
        if got != status:
            fail(f"exit status {got}, expected {status}")
        wait_for("the box to go away", lambda: not x.dialogs(), 5)
        after = sorted(n for n in os.listdir(workdir) if n not in (".stderr", ".stdout"))
        if after != before:
            fail(f"files written: {sorted(set(after) - set(before))}")
    finally:
        game.kill()
    wine.stop()


CLI_CASES = [  # arguments, text, status
    (["-v"], "Brimvex! 1.0.2-1\n", 0),
    (["-f", "-v"], "Brimvex! 1.0.2-1\n", 0),
    (["-x"], "Unsupported option: -x\n", 1),
    (["--help", "-v"], "Unsupported option: --help\n", 1),
]


def cli(wine, x):
    for args, text, status in CLI_CASES:
        with step(f"{args!r}: one MessageBoxA box {text.strip()!r}, OK, status {status}"):
            expect_one_box(x, wine, args, text, status)


def data(wine, x):
    rng = random.Random(13)
    for name, how in (("title.png", "missing"), ("select.wav", "missing"),
                      ("default_font.png", "broken")):
        with step(f'data/{name} {how}: the "Failed to initialize the game" box, status 1'):
            workdir = copied_workdir(GAME_DIR, prefix="brimvex-wine-")
            path = os.path.join(workdir, "data", name)
            os.remove(path)
            if how == "broken":
                with open(path, "wb") as f:
                    f.write(bytes(rng.randrange(256) for _ in range(600)))
            expect_one_box(x, wine, [], "Failed to initialize the game\n", 1, workdir=workdir)


def session(wine, x):
    launcher = wine.launcher(EXE)
    workdir = game_workdir()
    kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
    save = os.path.join(workdir, "savegame.dat")
    saves = SaveCounter(workdir)
    game = Brimvex(x, launcher, workdir, extra_env=wine.env(**SILENT))
    try:
        with step("the session ends during a scoring game: the score is saved, once"):
            window = game.game_window(timeout=30)
            wait_title(window, "the title")
            x.key("Return")
            n, _ = scoring_slide(x, window, kinds)
            # What Windows does at logoff or shutdown: WM_QUERYENDSESSION and
            # WM_ENDSESSION to every top-level window, after which it may end
            # the process at any moment.
            ended = wine.run(x, "wineboot", "--end-session", timeout=60)
            if ended.returncode != 0:
                fail(f"wineboot --end-session: status {ended.returncode} {ended.stderr!r}")
            saved = wait_for("the save", lambda: read_save(save), timeout=10)
            if saved[:2] != (GROUP_POINTS[n], 1):
                fail(f"savegame.dat holds {saved}, expected score {GROUP_POINTS[n]} at level 1")
            status = game.wait_exit("the end of the session", timeout=30)
            # Windows may end the process at any moment once the handler has
            # saved: a second save could be cut off halfway.
            written = saves.count()
            print(f"   saved: score {saved[0]}, level {saved[1]}, {written} time(s); "
                  f"exit status {status}")
            if status != 0:
                fail(f"exit status {status}")
            if written != 1:
                fail(f"the save was written {written} times, not once")
    finally:
        saves.close()
        game.kill()
    wine.stop()
    held(wine, x, EXE, GAME_DIR, REPO)


def golden(wine, x):
    exe = os.environ.get("BRIMVEX_GOLDEN_EXE")
    references = os.path.join(REPO, "tests", "golden")
    if not exe or not os.path.isdir(references):
        print("golden frames: not in this tree, nothing to compare: SKIPPED", flush=True)
        sys.exit(SKIPPED)
    cases = sorted(n[:-4] for n in os.listdir(references) if n.endswith(".png"))
    failures = os.path.join(wine.root, "golden-failures")
    shutil.rmtree(failures, ignore_errors=True)
    os.makedirs(failures)
    with step(f"the {len(cases)} golden frames drawn under Wine are the Linux references"):
        result = subprocess.run(
            [WINE, exe, "--check", "tests/golden", "--failures", windows_path(failures)],
            cwd=REPO, env=dict(x.env(), **wine.env(ALSOFT_DRIVERS="null", LP_NUM_THREADS="1")),
            capture_output=True, text=True, timeout=900)
        checked = sorted(line.split()[1] for line in result.stdout.splitlines()
                         if line.startswith("ok "))
        print("   " + result.stdout.strip().replace("\n", "\n   "), flush=True)
        if result.returncode != 0 or checked != cases:
            fail(f"status {result.returncode}; matched {len(checked)} of {len(cases)} "
                 f"frames; the pictures drawn and their differences are in {failures}")


def main():
    wine = Wine(WINE_DIR)
    for part in PARTS:
        x = XServer()
        try:
            if part != "imports":
                with step("the Wine prefix is ready"):
                    wine.boot(x)
            {"imports": imports, "play": play, "cli": cli, "data": data, "session": session,
             "golden": golden}[part](wine, x)
        finally:
            wine.stop()
            x.close()


if __name__ == "__main__":
    main_guard(main)
