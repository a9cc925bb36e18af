#!/usr/bin/env python3
"""When the real game shows its frames where vertical sync is refused, beside a
plain SFML program that paces itself with setFramerateLimit(60).

On a private virtual display (Xvfb, Mesa's software renderer, which refuses
vsync; OpenAL's null device), each program runs in turn with a small library
preloaded that notes the time of every buffer swap (libbrimvex_swap_times.so):
the game's title, the plain program's title screen, the game's title again,
the plain one again; then the same for a game at rest (Return on the title
starts one) and the plain program's play screen. After a warm-up, each run
keeps SECONDS of swap times and the process's CPU time (user + system, all
threads) over them, and prints for each:

  - the mean interval between frames and the frames a second;
  - the 50th, 99th and 99.9th percentiles of the interval, and how many
    intervals were over 20 ms (a frame of a 60 Hz screen skipped);
  - each frame's distance from the nearest tick of a 60 Hz grid, the grid's
    phase fitted to the run (the circular mean), at the 50th and 99th
    percentiles and the largest: a rate that is not exactly 60 drifts across
    the grid and scores up to 8.3 ms;
  - the CPU time, as a share of one core, for the program and for the X server.

The lines at the end compare the game with the plain program against the
goals in docs/PERFORMANCE.md. Nothing is asserted: the exit status only says
whether every program ran.

  bench/frame_times.py [--build DIR] [--seconds S] [--rounds N] [--warmup S]
                       [--also NAME=BINARY]...

--also measures another build of the game (an older one, say) in the same
alternation, so that it sees the same machine as the others.
"""

import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PERIOD_MS = 1000.0 / 60.0
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fail(message):
    print(f"frame_times: {message}", file=sys.stderr)
    sys.exit(1)


def cpu_seconds(pid):
    """User and system CPU time of a process, all its threads, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # After the command name, the state is field 3: utime and stime (14, 15).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(sorted_values, fraction):
    """The nearest-rank percentile of an ascending list."""
    rank = max(1, math.ceil(fraction * len(sorted_values)))
    return sorted_values[rank - 1]


def grid_deviations(times_ms):
    """Each frame's distance from the nearest tick of the 60 Hz grid that fits
    the run best (its phase the circular mean of the frames' phases)."""
    phases = [2 * math.pi * (t % PERIOD_MS) / PERIOD_MS for t in times_ms]
    mean = math.atan2(sum(math.sin(p) for p in phases), sum(math.cos(p) for p in phases))
    offset = mean / (2 * math.pi) * PERIOD_MS
    return [abs((t - offset + PERIOD_MS / 2) % PERIOD_MS - PERIOD_MS / 2) for t in times_ms]


def figures(times_ns, seconds, cpu, xcpu):
    times_ms = [t / 1e6 for t in times_ns]
    intervals = sorted(b - a for a, b in zip(times_ms, times_ms[1:]))
    deviations = sorted(grid_deviations(times_ms))
    return {
        "frames": len(times_ms),
        "fps": (len(times_ms) - 1) / ((times_ms[-1] - times_ms[0]) / 1000.0),
        "mean": (times_ms[-1] - times_ms[0]) / len(intervals),
        "p50": percentile(intervals, 0.50),
        "p99": percentile(intervals, 0.99),
        "p999": percentile(intervals, 0.999),
        "over20": sum(1 for i in intervals if i > 20.0),
        "grid50": percentile(deviations, 0.50),
        "grid99": percentile(deviations, 0.99),
        "gridmax": deviations[-1],
        "cpu": 100.0 * cpu / seconds,
        "xcpu": 100.0 * xcpu / seconds,
    }


class Display:
    """A private Xvfb, so that nothing else draws on it while we measure. It
    must not reset between runs, when no client is left: a connection made
    while it resets is refused."""

    def __enter__(self):
        number = next(n for n in range(150, 200)
                      if not os.path.exists(f"/tmp/.X{n}-lock")
                      and not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.name = f":{number}"
        self.process = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return self
            time.sleep(0.05)
        fail("Xvfb did not start")

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def program_environment(display):
    """What every measured program runs with: the private display, no sound
    device, and Mesa's software renderer with as many threads as this run has
    processors. Mesa sizes its pool by the machine's processors and ignores the
    affinity mask, so a run pinned to a few of them (taskset) would otherwise
    crowd each with several rendering threads, and a frame's drawing would
    vary by whole milliseconds with how they happen to be scheduled; a player
    whose machine has that many processors has one thread each."""
    return dict(os.environ, DISPLAY=display.name, ALSOFT_DRIVERS="null", LIBGL_ALWAYS_SOFTWARE="1",
                LP_NUM_THREADS=rendering_threads())


def rendering_threads():
    """LP_NUM_THREADS as given, else the processors this run may use."""
    return os.environ.get("LP_NUM_THREADS", str(len(os.sched_getaffinity(0))))


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display.name), check=True)


def measure(display, command, start_game, seconds, warmup, probe, scratch):
    """Runs one program, returns its figures over `seconds` after the warm-up."""
    work = tempfile.mkdtemp(dir=scratch)
    os.symlink(os.path.join(ROOT, "data"), os.path.join(work, "data"))
    swaps = os.path.join(work, "swaps")
    env = dict(program_environment(display), LD_PRELOAD=probe, BRIMVEX_SWAP_TIMES_FILE=swaps)
    # Off every menu entry, so the title's first update highlights nothing
    # but "Start Game".
    xdotool(display, "mousemove", "0", "0")
    with open(os.path.join(work, "log"), "w") as log:
        process = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
    try:
        deadline = time.monotonic() + 20
        while not (os.path.exists(swaps) and os.path.getsize(swaps) > 0):
            if process.poll() is not None or time.monotonic() > deadline:
                fail(f"{command[0]} showed no frame; see {work}/log")
            time.sleep(0.01)
        if start_game:
            time.sleep(0.5)
            xdotool(display, "keydown", "Return")
            time.sleep(0.15)
            xdotool(display, "keyup", "Return")
        time.sleep(warmup)
        start, cpu0, xcpu0 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(display.process.pid)
        time.sleep(seconds)
        end, cpu1, xcpu1 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(display.process.pid)
        if process.poll() is not None:
            fail(f"{command[0]} ended early; see {work}/log")
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            process.wait()
    with open(swaps) as f:
        times = [int(line) for line in f if line.strip()]
    kept = [t for t in times if start * 1e9 <= t <= end * 1e9]
    if len(kept) < 3:
        fail(f"{command[0]} showed only {len(kept)} frames in {seconds} s")
    return figures(kept, end - start, cpu1 - cpu0, xcpu1 - xcpu0)


def row(name, f):
    return (f"{name:<14} {f['frames']:6d} {f['fps']:6.2f} {f['mean']:7.3f} {f['p50']:7.2f} "
            f"{f['p99']:7.2f} {f['p999']:7.2f} {f['over20']:6d} {f['grid50']:7.2f} "
            f"{f['grid99']:7.2f} {f['gridmax']:7.2f} {f['cpu']:6.1f} {f['xcpu']:6.1f}")


HEADER = (f"{'run':<14} {'frames':>6} {'fps':>6} {'mean':>7} {'p50':>7} {'p99':>7} "
          f"{'p99.9':>7} {'>20ms':>6} {'grid50':>7} {'grid99':>7} {'gridmax':>7} "
          f"{'cpu%':>6} {'X cpu%':>6}")


def average(runs, key):
    return sum(r[key] for r in runs) / len(runs)


def compare(screen, game, plain):
    """The goals, each with the figures it is judged on (means over the rounds)."""
    mean = average(game, "mean")
    checks = [
        (f"mean interval {mean:.3f} ms, within 0.1 ms of {PERIOD_MS:.3f}",
         abs(mean - PERIOD_MS) <= 0.1),
        (f"99th percentile {average(game, 'p99'):.2f} ms, plain {average(plain, 'p99'):.2f}",
         average(game, "p99") <= average(plain, "p99")),
        (f"over 20 ms {average(game, 'over20'):.1f}, plain {average(plain, 'over20'):.1f}",
         average(game, "over20") <= average(plain, "over20")),
        (f"grid deviation p99 {average(game, 'grid99'):.2f} ms, under 2 ms",
         average(game, "grid99") < 2.0),
    ]
    ratio = average(game, "cpu") / average(plain, "cpu")
    checks.append((f"CPU {average(game, 'cpu'):.1f} % of a core, plain "
                   f"{average(plain, 'cpu'):.1f} %: {ratio:.2f}x, within 1.10x", ratio <= 1.10))
    for text, met in checks:
        print(f"  {screen}: {text}: {'met' if met else 'MISSED'}")


def find_programs(build, probe_name, also):
    """The game and the plain program of a build, the probe preloaded into
    them, and each --also NAME=BINARY; ends the run where one is missing, or
    the X tools are."""
    build = os.path.abspath(build)
    game = os.path.join(build, "brimvex")
    plain = os.path.join(build, "bench", "brimvex_plain_frames")
    probe = os.path.join(build, "bench", probe_name)
    others = [(name, os.path.abspath(path)) for name, path in
              (given.split("=", 1) for given in also)]
    for path in (game, plain, probe, *(path for _, path in others)):
        if not os.path.exists(path):
            fail(f"missing {path}: build the game and the benchmarks first")
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            fail(f"{tool} is needed")
    return game, plain, probe, others


def machine():
    """The processors this run may use and the load it starts under."""
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    return (f"{len(os.sched_getaffinity(0))} CPUs to run on, {rendering_threads()} rendering "
            f"threads, load average {load}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-perf"))
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--warmup", type=float, default=2.0)
    parser.add_argument("--also", action="append", default=[], metavar="NAME=BINARY")
    options = parser.parse_args()

    game, plain, probe, others = find_programs(options.build, "libbrimvex_swap_times.so", options.also)
    print(f"== frame times: {options.seconds:g} s a run, {options.rounds} rounds, {machine()}")
    print("   intervals and grid deviations in ms; cpu% of one core over the run")
    scratch = tempfile.mkdtemp(prefix="brimvex-frames-")
    try:
        with Display() as display:
            for screen, start_game in (("title", False), ("play", True)):
                print()
                print(HEADER)
                programs = [("game", [game], start_game), ("plain", [plain, screen], False)]
                programs += [(name, [path], start_game) for name, path in others]
                results = {name: [] for name, _, _ in programs}
                for _ in range(options.rounds):
                    for name, command, start in programs:
                        f = measure(display, command, start, options.seconds, options.warmup,
                                    probe, scratch)
                        results[name].append(f)
                        print(row(f"{screen} {name}", f), flush=True)
                compare(screen, results["game"], results["plain"])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
