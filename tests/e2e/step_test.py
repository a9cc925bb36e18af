#!/usr/bin/env python3
"""The real binary's fixed step: 80 updates a second, each of 0.0125 s.

Every speed and timer advances by the step, so a game run at another step
moves as fast; what differs is how often the picture can change. With the
title's backdrop, whose scroll grows by step / 1.5 each update (1/120 at the
right step) and is handed to its shader once a frame, the frames tell the
step apart however busy the machine is: every value the shader gets is a
whole number of 1/120ths (a smaller step gives halves), and at 80 updates
under 60 frames a second some frames move the backdrop by an odd number of
them (a step twice as long moves it only by even numbers).

usage: step_test.py BRIMVEX REPO UNIFORM_PROBE"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import Brimvex, XServer, fail, fresh_workdir, main_guard, step, wait_for
from brimvex_play import wait_title

BINARY, REPO, PROBE = (os.path.abspath(a) for a in sys.argv[1:4])
PER_UPDATE = 1 / 120


def scroll_values(path):
    """The values of the one location whose values only grow: the scroll."""
    by_location = {}
    with open(path) as f:
        for line in f:
            location, value = line.split()
            by_location.setdefault(int(location), []).append(float(value))
    growing = [v for v in by_location.values()
               if len(v) > 1 and all(b >= a for a, b in zip(v, v[1:])) and v[-1] > v[0]]
    if len(growing) != 1:
        fail(f"no single growing float handed to a shader: {sorted(by_location)}")
    return growing[0]


def frames(path):
    if not os.path.exists(path):
        return 0
    with open(path) as f:
        return sum(1 for _ in f)


def main():
    x = XServer()
    try:
        workdir = fresh_workdir(REPO)
        uniforms = os.path.join(workdir, "uniforms.txt")
        game = Brimvex(x, BINARY, workdir, extra_env={
            "LD_PRELOAD": PROBE, "BRIMVEX_UNIFORMS_FILE": uniforms, "ALSOFT_DRIVERS": "null"})
        try:
            with step("the title's backdrop scrolls by whole updates of 0.0125 s"):
                window = game.game_window()
                wait_title(window, "the title")
                wait_for("two seconds of the title's frames", lambda: frames(uniforms) > 120,
                         timeout=60, interval=0.2)
                game.kill()
                values = scroll_values(uniforms)
                updates = [v / PER_UPDATE for v in values]
                off = [u for u in updates if abs(u - round(u)) > 0.01]
                if off:
                    fail(f"{len(off)} of {len(updates)} frames stand between updates of "
                         f"0.0125 s, e.g. {off[0]:.3f} updates: the step is smaller")
                moves = [round(b) - round(a) for a, b in zip(updates, updates[1:])]
                print(f"   {len(values)} frames, updates between them: "
                      + ", ".join(f"{m}: {moves.count(m)}" for m in sorted(set(moves))),
                      flush=True)
                if not any(m % 2 for m in moves):
                    fail("every frame moved the backdrop by an even number of updates: "
                         "the step is longer than 0.0125 s")
        finally:
            game.kill()
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
