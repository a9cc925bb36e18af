#!/usr/bin/env python3
"""How long the real game takes from an input to the first frame on the screen
that shows it, where vertical sync is refused, beside a plain SFML program that
reads its input, draws and shows at once and then sleeps (setFramerateLimit).

On a private virtual display (Xvfb, Mesa's software renderer, which refuses
vsync; OpenAL's null device), each program runs in turn with a small library
preloaded (libbrimvex_latency.so) that, at every buffer swap, reads back the
rectangle of the frame that the input must change and notes the time the swap
returned. Inputs go in through XTEST at known times of the monotonic clock, each
after a random wait, so that they fall at random phases against the frames.
Two cases:

  - board: a game at rest (Return on the title starts one); the left button
    pressed on a tile, whose selection frame appears in the update that sees
    the press. Only the press is measured (held a moment, then let go and its
    frame gone before the next press); the plain program's play screen shows
    the same frame for as long as the button is held.
  - title: Down moves the title menu's highlight to "Practice", Up moves it
    back; each key held a moment, then let go. The read-back counts the
    pixels near the highlight's gold in the second entry.

For each case and program it prints the inputs measured, the mean, median, 99th
percentile and worst latency in ms, inputs whose frame never came within a
second, and the CPU time, as a share of one core, of the program and of the X
server from the first input to the last. The lines at the end compare the
game's median and 99th percentile with the plain program's against the goal in
docs/PERFORMANCE.md. Nothing is asserted: the exit status only says whether
every program ran.

  bench/latency.py [--build DIR] [--inputs N] [--rounds N] [--case board|title]...
                   [--seed N] [--also NAME=BINARY]...

--also measures another build of the game (an older one, say) in the same
alternation, so that it sees the same machine as the others.
"""

import argparse
import ctypes
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_times import (Display, cpu_seconds, fail, find_programs, machine,  # noqa: E402
                         percentile, program_environment)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PERIOD = 1.0 / 60.0
SCALE = 3  # window pixels per logical pixel in the 960x720 window
# The highlight's gold: the highlighted entry's face shows shades near it, the
# other entries' a near white, the backdrop dark violets.
HIGHLIGHT = (255, 231, 55)

# The tile pressed: column 3, row 3 of the board at (60, 30), 25 pixels apart;
# the rectangle read is its selection frame, 2 pixels wider on each side.
TILE = (3, 3)
TILE_CENTRE = (60 + 25 * TILE[0] + 12, 30 + 25 * TILE[1] + 12)
FRAME_RECT = (60 + 25 * TILE[0] - 2, 30 + 25 * TILE[1] - 2, 28, 28)
# The second menu entry, "Practice": 8 glyphs of 6x12 centred on x = 160, y = 114.
PRACTICE_RECT = (136, 114, 48, 12)
# A highlighted entry shows hundreds of window pixels of the highlight's colour.
HIGHLIGHT_PIXELS = 100


class Xtest:
    """Input sent through the XTEST extension; each call returns once the
    server has handled it."""

    def __init__(self, display_name):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            fail(f"cannot open {display_name}")

    def keycode(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def key(self, name, down):
        self.xtst.XTestFakeKeyEvent(self.display, self.keycode(name), int(down), 0)
        self.x11.XSync(self.display, 0)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.display, 1, int(down), 0)
        self.x11.XSync(self.display, 0)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)


class Frames:
    """The probe's lines as they come: (time in s, hash, pixels of the colour)."""

    def __init__(self, path):
        self.path = path
        self.frames = []
        self.partial = ""
        self.offset = 0

    def read(self):
        if not os.path.exists(self.path):
            return
        with open(self.path) as f:
            f.seek(self.offset)
            text = f.read()
            self.offset = f.tell()
        lines = (self.partial + text).split("\n")
        self.partial = lines.pop()
        for line in lines:
            t, h, n = line.split()
            self.frames.append((int(t) / 1e9, h, int(n)))

    def first_after(self, since, shows, timeout=1.0):
        """The time of the first frame shown after `since` for which `shows`
        holds, or None if none came within `timeout`."""
        index = len(self.frames)
        while index > 0 and self.frames[index - 1][0] > since:
            index -= 1
        deadline = time.monotonic() + timeout
        while True:
            self.read()
            for frame in self.frames[index:]:
                if frame[0] > since and shows(frame):
                    return frame[0]
            index = len(self.frames)
            if time.monotonic() > deadline:
                return None
            time.sleep(0.0005)


def window_origin(display):
    out = subprocess.run(["xdotool", "search", "--sync", "--name", "^Brimvex!$",
                          "getwindowgeometry", "--shell"],
                         env=dict(os.environ, DISPLAY=display.name), check=True,
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def window_rect(rect):
    return " ".join(str(v * SCALE) for v in rect)


def settle(frames, quiet_frames=30, timeout=10.0):
    """Waits until the last `quiet_frames` frames showed the same rectangle;
    returns its hash."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        frames.read()
        last = frames.frames[-quiet_frames:]
        if len(last) == quiet_frames and len({h for _, h, _ in last}) == 1:
            return last[-1][1]
        time.sleep(0.05)
    fail("the frames never settled")


def random_wait(rng):
    # Any wait longer than a period, plus one uniform over a period, lands at
    # a uniformly random phase against the frames.
    time.sleep(0.04 + rng.uniform(0.0, PERIOD))


def board_inputs(xtest, frames, origin, count, rng):
    xtest.move(origin[0] + TILE_CENTRE[0] * SCALE, origin[1] + TILE_CENTRE[1] * SCALE)
    at_rest = settle(frames)
    latencies, missed = [], 0
    for _ in range(count):
        random_wait(rng)
        pressed = time.monotonic()
        xtest.button(True)
        shown = frames.first_after(pressed, lambda f: f[1] != at_rest)
        if shown is None:
            missed += 1
        else:
            latencies.append(shown - pressed)
        time.sleep(0.02 + rng.uniform(0.0, 0.01))
        released = time.monotonic()
        xtest.button(False)
        if frames.first_after(released, lambda f: f[1] == at_rest) is None:
            fail("the selection frame stayed after the button was let go")
    return latencies, missed


def title_inputs(xtest, frames, origin, count, rng):
    del origin
    settle_highlight(frames)
    latencies, missed = [], 0
    for i in range(count):
        down = i % 2 == 0
        key = "Down" if down else "Up"
        random_wait(rng)
        pressed = time.monotonic()
        xtest.key(key, True)
        shown = frames.first_after(pressed, lambda f: (f[2] >= HIGHLIGHT_PIXELS) == down)
        if shown is None:
            missed += 1
        else:
            latencies.append(shown - pressed)
        time.sleep(0.02 + rng.uniform(0.0, 0.01))
        xtest.key(key, False)
    return latencies, missed


def settle_highlight(frames):
    """The title up and "Start Game" highlighted: "Practice" shows no gold."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        frames.read()
        last = frames.frames[-30:]
        if len(last) == 30 and all(n < HIGHLIGHT_PIXELS for _, _, n in last):
            return
        time.sleep(0.05)
    fail("the title never showed its menu with the first entry highlighted")


CASES = {
    "board": (FRAME_RECT, board_inputs),
    "title": (PRACTICE_RECT, title_inputs),
}


def measure(display, xtest, case, command, start_game, count, probe, scratch, rng):
    rect, inputs = CASES[case]
    work = tempfile.mkdtemp(dir=scratch)
    os.symlink(os.path.join(ROOT, "data"), os.path.join(work, "data"))
    path = os.path.join(work, "frames")
    env = dict(program_environment(display), LD_PRELOAD=probe, BRIMVEX_LATENCY_FILE=path,
               BRIMVEX_LATENCY_RECT=window_rect(rect),
               BRIMVEX_LATENCY_COLOUR=" ".join(map(str, HIGHLIGHT)))
    # Off every menu entry, so that the pointer highlights nothing.
    xtest.move(0, 0)
    with open(os.path.join(work, "log"), "w") as log:
        process = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
    try:
        frames = Frames(path)
        deadline = time.monotonic() + 20
        while not frames.frames:
            if process.poll() is not None or time.monotonic() > deadline:
                fail(f"{command[0]} showed no frame; see {work}/log")
            time.sleep(0.01)
            frames.read()
        origin = window_origin(display)
        if start_game:
            time.sleep(0.5)
            xtest.key("Return", True)
            time.sleep(0.15)
            xtest.key("Return", False)
        time.sleep(1.0)
        start, cpu0, xcpu0 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(display.process.pid)
        latencies, missed = inputs(xtest, frames, origin, count, rng)
        end, cpu1, xcpu1 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(display.process.pid)
        if process.poll() is not None:
            fail(f"{command[0]} ended early; see {work}/log")
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            process.wait()
    return {"latencies": latencies, "missed": missed, "seconds": end - start,
            "cpu": cpu1 - cpu0, "xcpu": xcpu1 - xcpu0}


def merge(runs):
    return {"latencies": [v for r in runs for v in r["latencies"]],
            "missed": sum(r["missed"] for r in runs),
            "cpu": 100.0 * sum(r["cpu"] for r in runs) / sum(r["seconds"] for r in runs),
            "xcpu": 100.0 * sum(r["xcpu"] for r in runs) / sum(r["seconds"] for r in runs)}


def summary(merged):
    values = sorted(v * 1000.0 for v in merged["latencies"])
    return {"inputs": len(values), "mean": sum(values) / len(values),
            "p50": percentile(values, 0.50), "p99": percentile(values, 0.99),
            "worst": values[-1], "missed": merged["missed"], "cpu": merged["cpu"],
            "xcpu": merged["xcpu"]}


HEADER = (f"{'case':<16} {'inputs':>6} {'mean':>7} {'median':>7} {'p99':>7} {'worst':>7} "
          f"{'missed':>6} {'cpu%':>6} {'X cpu%':>6}")


def row(name, s):
    return (f"{name:<16} {s['inputs']:6d} {s['mean']:7.2f} {s['p50']:7.2f} {s['p99']:7.2f} "
            f"{s['worst']:7.2f} {s['missed']:6d} {s['cpu']:6.1f} {s['xcpu']:6.1f}")


def compare(case, game, plain):
    for key, name in (("p50", "median"), ("p99", "99th percentile")):
        met = game[key] <= plain[key] + 1.0
        print(f"  {case}: {name} {game[key]:.2f} ms, plain {plain[key]:.2f} ms, "
              f"within 1 ms or below: {'met' if met else 'MISSED'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-perf"))
    parser.add_argument("--inputs", type=int, default=300, help="per case and program")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--case", action="append", choices=sorted(CASES), default=[],
                        help="only this case (repeatable); both by default")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=BINARY")
    options = parser.parse_args()

    game, plain, probe, others = find_programs(options.build, "libbrimvex_latency.so", options.also)
    rng = random.Random(options.seed)
    per_round = max(1, options.inputs // options.rounds)
    print(f"== input latency: {per_round * options.rounds} inputs a case and program in "
          f"{options.rounds} rounds, {machine()}")
    print("   from the input to the first frame shown with it, in ms; cpu% of one core")
    scratch = tempfile.mkdtemp(prefix="brimvex-latency-")
    try:
        with Display() as display:
            xtest = Xtest(display.name)
            for case, start_game, screen in (("board", True, "play"), ("title", False, "title")):
                if options.case and case not in options.case:
                    continue
                print()
                print(HEADER)
                programs = [("game", [game], start_game), ("plain", [plain, screen], False)]
                programs += [(name, [path], start_game) for name, path in others]
                runs = {name: [] for name, _, _ in programs}
                for _ in range(options.rounds):
                    for name, command, start in programs:
                        runs[name].append(measure(display, xtest, case, command, start,
                                                  per_round, probe, scratch, rng))
                results = {name: summary(merge(r)) for name, r in runs.items()}
                for name, _, _ in programs:
                    print(row(f"{case} {name}", results[name]), flush=True)
                compare(case, results["game"], results["plain"])
        with open("/proc/loadavg") as f:
            print(f"== load average at the end {' '.join(f.read().split()[:3])}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
