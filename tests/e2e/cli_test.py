#!/usr/bin/env python3
"""The command line on the real binary: "-v" and an unsupported option show
their message box (found among the display's windows, dismissed with OK) and
end with status 0 and 1; with no display the same texts go to standard error.

usage: cli_test.py BRIMVEX REPO"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import Brimvex, XServer, fail, fresh_workdir, main_guard, step, wait_for

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CASES = [  # arguments, text, status
    (["-v"], "Brimvex! 1.0.2-1\n", 0),
    (["-f", "-v"], "Brimvex! 1.0.2-1\n", 0),
    (["-v", "--bogus"], "Brimvex! 1.0.2-1\n", 0),
    (["-x"], "Unsupported option: -x\n", 1),
    (["-fv"], "Unsupported option: -fv\n", 1),
    (["--help", "-v"], "Unsupported option: --help\n", 1),
    ([""], "Unsupported option: \n", 1),
]


def with_display(x):
    for args, text, status in CASES:
        with step(f"{args!r} shows one message box and ends with status {status}"):
            workdir = fresh_workdir(REPO)
            game = Brimvex(x, BINARY, workdir, args=args, extra_env={"ALSOFT_DRIVERS": "null"})
            try:
                got = game.answer_the_one_box()
                if got != status:
                    fail(f"exit status {got}, expected {status}")
                if game.stderr().strip() or game.stdout().strip():
                    fail(f"the text went to a stream, not the box: "
                         f"{game.stderr()!r} {game.stdout()!r}")
                wait_for("the box to go away", lambda: not x.dialogs(), 5)
                if os.listdir(workdir) != ["data"] and sorted(os.listdir(workdir)) != [
                        ".stderr", ".stdout", "data"]:
                    fail(f"files written: {os.listdir(workdir)}")
            finally:
                game.kill()


def without_display():
    for args, text, status in CASES + [([], "Failed to initialize the game\n", 1)]:
        with step(f"{args!r} with no display: {text.strip()!r} on stderr, status {status}"):
            workdir = fresh_workdir(REPO)
            game = Brimvex(None, BINARY, workdir, args=args,
                           extra_env={"ALSOFT_DRIVERS": "null"})
            got = game.wait_exit("the start without a display")
            if got != status:
                fail(f"exit status {got} (expected {status}); stderr {game.stderr()!r}")
            if text not in game.stderr():
                fail(f"stderr {game.stderr()!r} lacks {text!r}")
            if "savegame.dat" in os.listdir(workdir):
                fail("a save file was written")


def main():
    without_display()
    x = XServer()
    try:
        with_display(x)
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
