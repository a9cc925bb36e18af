#!/usr/bin/python3
"""Runs the generated mutants against the suite.

Every mutant of tools/mutation/mutants.py is planted alone in a private copy
of the tree under build-mutation-gen/ (the work tree is never edited), the
copy is rebuilt incrementally (the one object, then the programs that link
it) and the fast part of the suite runs: first the unit tests of the
mutated file's own folder, then the other unit tests, then the golden
frames, each stopping at its first failure. A mutant that all of them let
through gets a second pass with the end-to-end tests.

Verdicts: caught, timed out (the mutant made a test hang; counts as caught),
survived, equivalent (in tests/mutation/equivalent.tsv, or its object code is
the original's byte for byte), did not build.

    /usr/bin/python3 tools/mutation/run.py                  # all of src/ and the launcher
    /usr/bin/python3 tools/mutation/run.py src/gameplay     # one folder (or file)
    /usr/bin/python3 tools/mutation/run.py --changed main   # files changed since a commit
    /usr/bin/python3 tools/mutation/run.py --stale          # only check the equivalent list

Options: -j N workers (BRIMVEX_MUTATION_JOBS, 6 by default), --timeout S per
mutant and pass (120), --no-e2e, --fresh (ignore the cache), --list.
The cache (build-mutation-gen/cache.json) keys each verdict by the mutant's
id and replacement, the mutated file's hash and the hash of everything under
tests/, so a rerun only redoes mutants whose file or tests changed.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mutants as generator  # noqa: E402

ROOT = generator.ROOT
WORK = os.path.join(ROOT, "build-mutation-gen")
EQUIVALENT = os.path.join(ROOT, "tests", "mutation", "equivalent.tsv")
# The asset generator too: the palette paints the committed pictures, and the
# unit tests check that the generator still makes them byte for byte.
TARGETS = ["brimvex", "brimvex_tests", "brimvex_syncing_tests", "brimvex_golden_tests", "brimvex_assets"]
VERDICTS = ["caught", "timed out", "survived", "equivalent", "did not build"]
print_lock = threading.Lock()


def say(text):
    with print_lock:
        print(text, flush=True)


# ------------------------------------------------------- the lists ------

def read_equivalent():
    """id -> reason, and the problems of the list itself."""
    found = OrderedDict()
    problems = []
    if not os.path.exists(EQUIVALENT):
        return found, problems
    for number, line in enumerate(open(EQUIVALENT, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = f"tests/mutation/equivalent.tsv:{number}"
        if len(fields) != 2 or not fields[1].strip():
            problems.append(f"{where}: expected a mutant id, a tab and a reason")
            continue
        if fields[0] in found:
            problems.append(f"{where}: {fields[0]} is listed twice")
        found[fields[0]] = fields[1]
    return found, problems


def stale_check():
    """Every listed mutant must still be generated; prints what is not."""
    listed, problems = read_equivalent()
    files = sorted({mutant_id.split(":", 1)[0] for mutant_id in listed})
    missing_files = [f for f in files if not os.path.exists(os.path.join(ROOT, f))]
    present = {m.id for m in generator.generate([f for f in files if f not in missing_files])}
    for mutant_id in listed:
        if mutant_id not in present:
            problems.append(f"stale: {mutant_id} is no longer generated (its line changed or is gone); "
                            "re-anchor it or take it out")
    for problem in problems:
        print(problem)
    print(f"== {len(listed)} equivalent mutants listed, {len(problems)} problems")
    return 1 if problems else 0


# -------------------------------------------------------- the copies ------

def tree_files(top):
    for folder, dirs, names in os.walk(top):
        relative = os.path.relpath(folder, top)
        if relative == ".":
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in names:
            yield os.path.normpath(os.path.join(relative, name))


def sync_copy(copy):
    """Makes the copy's sources the tree's, touching only files that differ
    (so the build stays incremental from one run to the next)."""
    wanted = set(tree_files(ROOT))
    for path in wanted:
        source = os.path.join(ROOT, path)
        target = os.path.join(copy, path)
        data = open(source, "rb").read()
        if os.path.exists(target) and open(target, "rb").read() == data:
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(data)
        shutil.copymode(source, target)
    for path in set(tree_files(copy)) - wanted:
        os.remove(os.path.join(copy, path))


def object_hashes(build):
    found = {}
    for folder, _, names in os.walk(build):
        for name in names:
            if name.endswith((".o", ".obj")):
                path = os.path.join(folder, name)
                found[path] = hashlib.sha1(open(path, "rb").read()).hexdigest()
    return found


def run(command, cwd, timeout, log, env=None):
    """(exit status or None on time-out, seconds)."""
    started = time.time()
    with open(log, "ab") as out:
        out.write(("\n$ " + " ".join(command) + "\n").encode())
        out.flush()
        process = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                   env=env, start_new_session=True)
        running.add(process.pid)
        try:
            status = process.wait(timeout=max(1, timeout))
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            status = None
        finally:
            running.discard(process.pid)
    return status, time.time() - started


# Process groups of the commands running now, ended with the run.
running = set()


def stop(*_):
    """Ends the run at once: every command's process group, then the runner.
    The copies' planted mutants are put right by the next run's sync."""
    for pid in list(running):
        try:
            os.killpg(pid, signal.SIGKILL)
        except OSError:
            pass
    if display_server is not None:
        display_server.kill()
    os._exit(143)


class Copy:
    def __init__(self, index, jobs):
        self.root = os.path.join(WORK, f"tree-{index}")
        self.build = os.path.join(self.root, "build")
        self.log = os.path.join(WORK, f"tree-{index}.log")
        self.jobs = jobs
        self.baseline = {}
        self.targets = TARGETS
        self.object_suffix = ".o"

    def prepare(self):
        os.makedirs(self.root, exist_ok=True)
        sync_copy(self.root)
        open(self.log, "w").close()
        cache = os.path.join(self.build, "CMakeCache.txt")
        configured = open(cache).read() if os.path.exists(os.path.join(self.build, "build.ninja")) else ""
        if "_GLIBCXX_ASSERTIONS" not in configured or "BRIMVEX_TOOLS:BOOL=ON" not in configured:
            status, _ = run(["cmake", "-G", "Ninja", "-S", self.root, "-B", self.build,
                             "-DCMAKE_BUILD_TYPE=Release", "-DBRIMVEX_BENCH=OFF", "-DBRIMVEX_TOOLS=ON",
                             # An index off the end of a std::array aborts instead of
                             # reading the next member, which the sanitizers cannot see.
                             "-DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS",
                             "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold"], self.root, 600, self.log)
            if status != 0:
                return False
        status, _ = run(["ninja", "-C", self.build, f"-j{self.jobs}"] + TARGETS, self.root, 1800, self.log)
        if status != 0:
            return False
        self.baseline = object_hashes(self.build)
        return True


# The Windows layer builds only with the MinGW-w64 cross compiler, against the
# libraries scripts/windows.sh cross-builds once into build-windows/prefix, and
# its tests are the Wine tests of tests/windows.
WINDOWS_PREFIX = os.environ.get("BRIMVEX_WINDOWS_PREFIX", os.path.join(ROOT, "build-windows", "prefix"))


class WindowsCopy(Copy):
    def __init__(self, index, jobs):
        super().__init__(index, jobs)
        self.root = os.path.join(WORK, f"windows-{index}")
        self.build = os.path.join(self.root, "build")
        self.log = os.path.join(WORK, f"windows-{index}.log")
        self.game = os.path.join(self.build, "release")
        self.wine = os.path.join(self.build, "wine")
        self.targets = ["brimvex"]
        self.object_suffix = ".obj"

    def prepare(self):
        os.makedirs(self.root, exist_ok=True)
        sync_copy(self.root)
        open(self.log, "w").close()
        if not os.path.exists(os.path.join(self.build, "build.ninja")):
            status, _ = run(["cmake", "-G", "Ninja", "-S", self.root, "-B", self.build,
                             f"-DCMAKE_TOOLCHAIN_FILE={self.root}/cmake/mingw-w64-x86_64.cmake",
                             f"-DCMAKE_PREFIX_PATH={WINDOWS_PREFIX}", "-DCMAKE_BUILD_TYPE=Release",
                             "-DBRIMVEX_TESTS=OFF", "-DBRIMVEX_BENCH=OFF", "-DBRIMVEX_TOOLS=OFF",
                             "-DBRIMVEX_GOLDEN_TOOL=OFF", "-DSFML_STATIC_LIBRARIES=TRUE",
                             f"-DOpenAL_LIB={WINDOWS_PREFIX}/lib/libOpenAL32.dll.a"], self.root, 600, self.log)
            if status != 0:
                return False
        status, _ = run(["ninja", "-C", self.build, f"-j{self.jobs}"] + self.targets, self.root, 1800, self.log)
        if status != 0:
            return False
        # What the release zip holds for the tests: the game, OpenAL beside it, its data.
        shutil.rmtree(self.game, ignore_errors=True)
        shutil.copytree(os.path.join(self.root, "data"), os.path.join(self.game, "data"))
        shutil.copy(os.path.join(WINDOWS_PREFIX, "bin", "OpenAL32.dll"), self.game)
        self.install_game()
        self.baseline = object_hashes(self.build)
        return True

    def install_game(self):
        shutil.copy(os.path.join(self.build, "brimvex.exe"), os.path.join(self.game, "brimvex.exe"))


# -------------------------------------------------------- the tests ------

def test_suites(folder):
    """The GoogleTest suites whose tests live under tests/FOLDER."""
    suites = set()
    top = os.path.join(ROOT, "tests", folder)
    if not os.path.isdir(top):
        return suites
    for path in tree_files(top):
        if not path.endswith((".cpp", ".h")):
            continue
        text = open(os.path.join(top, path), encoding="utf-8").read()
        suites.update(re.findall(r"^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,", text, re.M))
    return suites


def near_filter(path):
    """A filter for the tests nearest a source file: those of its folder's mirror."""
    parts = path.split("/")
    if parts[0] != "src" or len(parts) < 3:
        return ""
    folders = [parts[1]] + (["reliability"] if parts[1] == "app" else [])
    suites = set()
    for folder in folders:
        suites |= test_suites(folder)
    return ":".join(sorted(f"{s}.*:*/{s}.*" for s in suites))


def test_environment():
    env = dict(os.environ)
    env["ALSOFT_DRIVERS"] = "null"
    env["LP_NUM_THREADS"] = "1"
    return env


# The long reliability runs (thousands of save files, hundreds of killed
# writers, a soak) belong to the second pass, but for the code they guard.
SLOW_SUITES = ["BadSaveFileTest", "KilledWhileSavingTest", "SoakTest"]


def unit_runner(copy):
    return os.path.join(copy.build, "tests", "brimvex_tests")


def fast_commands(copy, path):
    near = near_filter(path)
    slow = ":".join(f"{s}.*" for s in SLOW_SUITES if s not in near.split(".*:"))
    golden = os.path.join(copy.build, "tests", "golden", "brimvex_golden_tests")
    flags = ["--gtest_fail_fast", "--gtest_brief=1"]
    commands = []
    if near:
        commands.append([unit_runner(copy), f"--gtest_filter={near}"] + flags)
    rest = ":".join(p for p in (near, slow) if p)
    commands.append([unit_runner(copy), f"--gtest_filter=-{rest}"] + flags)
    commands.append([os.path.join(copy.build, "tests", "brimvex_syncing_tests")] + flags)
    commands.append([golden] + flags)
    return commands


def e2e_commands(copy, path):
    ctest = ["ctest", "--test-dir", copy.build, "--timeout", "300", "--stop-on-failure"]
    if path == generator.LAUNCHER:
        return [ctest + ["-L", "install|deb"]]
    near = near_filter(path)
    slow = ":".join(f"{s}.*" for s in SLOW_SUITES if s not in near.split(".*:"))
    flags = ["--gtest_fail_fast", "--gtest_brief=1"]
    commands = [[unit_runner(copy), f"--gtest_filter={slow}"] + flags] if slow else []
    return commands + [ctest + ["-L", "e2e", "-j", "1"]]


# The Wine test parts that exercise each file of the Windows layer (each part
# takes 20 to 45 seconds, so a survivor runs only these); any other file gets
# every part.
WINDOWS_PARTS = {
    "DisplayWin32.cpp": ["desktop", "play"],
    "FilesWin32.cpp": ["play", "session"],
    "MessageBoxWin32.cpp": ["cli", "data"],
    "ShutdownWin32.cpp": ["session", "play"],
}
ALL_WINDOWS_PARTS = ["play", "cli", "data", "session", "desktop"]


def windows_commands(copy, path):
    commands = []
    for part in WINDOWS_PARTS.get(os.path.basename(path), ALL_WINDOWS_PARTS):
        script = "wine_desktop_test.py" if part == "desktop" else "wine_test.py"
        command = [sys.executable, os.path.join(copy.root, "tests", "windows", script), copy.game, copy.root, copy.wine]
        commands.append(command if part == "desktop" else command + [part])
    return commands


def run_tests(copy, commands, timeout, log):
    """caught, timed out or survived. Each command has `timeout` seconds. A
    failing command runs once more: a fault fails it again, a test that only
    stumbled on a busy machine passes. A ctest run (many tests, stopping at
    the first failure) repeats just the tests that failed: a mutant is caught
    only when the same test fails twice, and after a stumble the whole run
    starts again, up to three times."""
    env = test_environment()
    for command in commands:
        is_ctest = os.path.basename(command[0]) == "ctest"
        for attempt in (1, 2, 3):
            status, _ = run(command, copy.root, timeout, log, env)
            if status is None:
                return "timed out"
            if status == 0:
                break
            again = command + ["--rerun-failed"] if is_ctest else command
            status, _ = run(again, copy.root, timeout, log, env)
            if status is None:
                return "timed out"
            if status != 0 or attempt == 3:
                return "caught"
            if not is_ctest:
                break
    return "survived"


# -------------------------------------------------------- a mutant ------

def object_of(copy, path):
    target = "brimvex" if path == "src/app/main.cpp" else "brimvex_core"
    return f"CMakeFiles/{target}.dir/{path}{copy.object_suffix}"


def build_mutant(copy, mutant, log):
    """'built', 'equivalent' or 'did not build'."""
    started = time.time()
    if mutant.file.endswith(".cpp"):
        status, _ = run(["ninja", "-C", copy.build, "-j1", object_of(copy, mutant.file)], copy.root, 600, log)
        if status != 0:
            return "did not build"
        built = os.path.join(copy.build, object_of(copy, mutant.file))
        if hashlib.sha1(open(built, "rb").read()).hexdigest() == copy.baseline.get(built):
            return "equivalent"
    status, _ = run(["ninja", "-C", copy.build, "-j1"] + copy.targets, copy.root, 900, log)
    if status != 0:
        return "did not build"
    if mutant.file.endswith(".h"):
        changed = [p for p, h in object_hashes(copy.build).items()
                   if os.path.getmtime(p) >= started - 1 and copy.baseline.get(p) != h]
        if not changed:
            return "equivalent"
    return "built"


def try_mutant(copy, mutant, second_pass, timeout):
    log = os.path.join(copy.root, "mutant.log")
    open(log, "w").close()
    target = os.path.join(copy.root, mutant.file)
    original = open(os.path.join(ROOT, mutant.file), "rb").read()
    with open(target, "wb") as out:
        out.write(mutant.apply(original))
    try:
        if mutant.file == generator.LAUNCHER:
            # The launcher is configured by CMake; the whole build (and the install) takes it up.
            status, _ = run(["ninja", "-C", copy.build, "-j1"], copy.root, 900, log)
            built = "built" if status == 0 else "did not build"
        else:
            built = build_mutant(copy, mutant, log)
        if built != "built":
            return built
        if isinstance(copy, WindowsCopy):
            # One pass: the Wine tests are all the Windows layer has.
            copy.install_game()
            return run_tests(copy, windows_commands(copy, mutant.file), 5 * timeout, log)
        if second_pass:
            # The end-to-end tests take minutes in all; each has ctest's own limit too.
            return run_tests(copy, e2e_commands(copy, mutant.file), 10 * timeout, log)
        if mutant.file == generator.LAUNCHER:
            ctest = ["ctest", "--test-dir", copy.build, "--timeout", str(timeout), "-R", "^install\\."]
            return run_tests(copy, [ctest], timeout, log)
        return run_tests(copy, fast_commands(copy, mutant.file), timeout, log)
    finally:
        with open(target, "wb") as out:
            out.write(original)
        if not os.path.exists(os.path.join(WORK, "logs")):
            os.makedirs(os.path.join(WORK, "logs"), exist_ok=True)
        shutil.copy(log, os.path.join(WORK, "logs", re.sub(r"[^\w.-]", "_", mutant.id) + ".log"))


# -------------------------------------------------------- the cache ------

def digest_of_tests():
    h = hashlib.sha1()
    top = os.path.join(ROOT, "tests")
    for path in sorted(tree_files(top)):
        if path.startswith("mutation/"):
            continue
        h.update(path.encode())
        h.update(open(os.path.join(top, path), "rb").read())
    return h.hexdigest()


def cache_key(mutant, file_digests, tests_digest, second_pass):
    parts = [mutant.id, mutant.replacement, file_digests[mutant.file], tests_digest, "e2e" if second_pass else "fast"]
    return hashlib.sha1("\0".join(parts).encode()).hexdigest()


# -------------------------------------------------------- the report ------

def summary(results, elapsed, title):
    per_file = OrderedDict()
    for mutant, verdict, seconds in results:
        row = per_file.setdefault(mutant.file, {v: 0 for v in VERDICTS} | {"time": 0.0})
        row[verdict] += 1
        row["time"] += seconds
    heading = f"{'file':44} {'caught':>6} {'t/out':>6} {'surv':>6} {'equiv':>6} {'nobld':>6} {'time':>8}"
    lines = [f"== {title}", heading]
    totals = {v: 0 for v in VERDICTS} | {"time": 0.0}
    for path, row in per_file.items():
        lines.append(f"{path:44} " + " ".join(f"{row[v]:6d}" for v in VERDICTS) + f" {row['time']:7.0f}s")
        for key in totals:
            totals[key] += row[key]
    lines.append(f"{'all':44} " + " ".join(f"{totals[v]:6d}" for v in VERDICTS)
                 + f" {totals['time']:7.0f}s  (wall {elapsed:.0f} s)")
    return "\n".join(lines)


def folder_summary(results):
    per_folder = OrderedDict()
    for mutant, verdict, _ in results:
        parts = mutant.file.split("/")
        folder = "/".join(parts[:2]) if parts[0] == "src" else mutant.file
        row = per_folder.setdefault(folder, {v: 0 for v in VERDICTS})
        row[verdict] += 1
    lines = ["== per folder: caught (timed out) / equivalent / survived / did not build"]
    for folder, row in sorted(per_folder.items()):
        lines.append(f"  {folder:28} {row['caught'] + row['timed out']:5d} ({row['timed out']}) "
                     f"/ {row['equivalent']:4d} / {row['survived']:4d} / {row['did not build']:4d}")
    return "\n".join(lines)


FOLDER_ORDER = ["src/gameplay", "src/play", "src/title", "src/scene", "src/gfx", "src/app", "packaging"]


def priority(path):
    for i, folder in enumerate(FOLDER_ORDER):
        if path.startswith(folder + "/"):
            return i
    return len(FOLDER_ORDER)


def describe(mutant, verdict, seconds, reason=""):
    change = f"{mutant.original!r} -> {mutant.replacement!r}"
    if len(change) > 70:
        change = change[:67] + "..."
    extra = f"  ({reason})" if reason else ""
    return f"{verdict:13} {mutant.file}:{mutant.line} {seconds:5.1f}s  {mutant.id}  {change}{extra}"


# ---------------------------------------------------------------- main ------

display_server = None


def start_display():
    """A virtual display of our own when none is set, stopped when we end."""
    if os.environ.get("DISPLAY"):
        return
    for n in range(90, 141):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            break
    global display_server
    display_server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                       "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import atexit
    atexit.register(display_server.kill)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{n}"):
            break
        time.sleep(0.1)
    os.environ["DISPLAY"] = f":{n}"


def changed_since(revision):
    listed = subprocess.run(["git", "diff", "--name-only", revision, "--"], cwd=ROOT,
                            capture_output=True, text=True, check=True).stdout.split()
    untracked = subprocess.run(["git", "ls-files", "--others", "--exclude-standard"], cwd=ROOT,
                               capture_output=True, text=True, check=True).stdout.split()
    return set(listed) | set(untracked)


def prepare_copies(kind, todo, jobs, started):
    """The built copies for the mutants to try (none when there are none), or
    None when the unchanged tree does not build or fails its tests."""
    if not todo:
        return []
    workers = max(1, min(jobs, len(todo)))
    copies = [kind(i, max(1, jobs // workers)) for i in range(workers)]
    threads = [threading.Thread(target=lambda c=c: setattr(c, "ready", c.prepare())) for c in copies]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if any(not c.ready for c in copies):
        say(f"the unchanged tree does not build; see {WORK}/{os.path.basename(copies[0].root).split('-')[0]}-*.log")
        return None
    log = os.path.join(WORK, f"baseline-{os.path.basename(copies[0].root).split('-')[0]}.log")
    open(log, "w").close()
    if kind is WindowsCopy:
        commands, limit = windows_commands(copies[0], "src/app/platform/win32/x.cpp"), 600
    else:
        commands, limit = fast_commands(copies[0], "src/x/y.cpp"), 300
    if run_tests(copies[0], commands, limit, log) != "survived":
        say(f"the unchanged tree fails its tests; see {log}")
        return None
    say(f"== {len(copies)} copies built and the unchanged tree passes ({time.time() - started:.0f} s)")
    return copies


def main():
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="*", help="files or folders (default: all of src/ and the launcher)")
    parser.add_argument("-j", type=int, default=int(os.environ.get("BRIMVEX_MUTATION_JOBS", "6")))
    parser.add_argument("--windows-j", type=int, default=int(os.environ.get("BRIMVEX_MUTATION_WINDOWS_JOBS", "3")),
                        help="workers for the Windows layer, each with its own Wine prefix")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--changed", metavar="REV")
    parser.add_argument("--no-e2e", action="store_true")
    parser.add_argument("--fresh", action="store_true")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--stale", action="store_true")
    parser.add_argument("--ids", metavar="FILE", help="only the mutants whose ids this file lists")
    options = parser.parse_args()

    if options.stale:
        return stale_check()
    if not options.list:
        start_display()

    files = generator.select(options.paths)
    if options.changed:
        changed = changed_since(options.changed)
        files = [f for f in files if f in changed]
    mutants = generator.generate(files)
    if options.ids:
        wanted = {line.split("\t")[0].strip() for line in open(options.ids) if line.strip()}
        mutants = [m for m in mutants if m.id in wanted]
    equivalent, problems = read_equivalent()
    if options.list:
        for m in mutants:
            print(describe(m, "listed" if m.id in equivalent else "", 0.0))
        print(f"== {len(mutants)} mutants")
        return 0

    os.makedirs(WORK, exist_ok=True)
    cache_path = os.path.join(WORK, "cache.json")
    cache = {} if options.fresh or not os.path.exists(cache_path) else json.load(open(cache_path))
    file_digests = {f: hashlib.sha1(open(os.path.join(ROOT, f), "rb").read()).hexdigest() for f in files}
    tests_digest = digest_of_tests()
    started = time.time()

    results = []
    todo = []
    cached_survivors = []
    for m in mutants:
        if m.id in equivalent:
            results.append((m, "equivalent", 0.0))
            say(describe(m, "equivalent", 0.0, "listed"))
            continue
        key = cache_key(m, file_digests, tests_digest, False)
        if key in cache and cache[key] == "survived":
            cached_survivors.append(m)
        elif key in cache:
            results.append((m, cache[key], 0.0))
            say(describe(m, cache[key], 0.0, "cached"))
        else:
            todo.append(m)
    windows_todo = [m for m in todo if generator.windows_only(m.file)]
    todo = [m for m in todo if not generator.windows_only(m.file)]
    if windows_todo and not os.path.exists(os.path.join(WINDOWS_PREFIX, "bin", "OpenAL32.dll")):
        say(f"== {len(windows_todo)} mutants of the Windows layer not run: they need the libraries "
            f"that bash scripts/windows.sh cross-builds into {WINDOWS_PREFIX}")
        windows_todo = []
    say(f"== {len(mutants)} mutants, {len(todo) + len(windows_todo)} to run ({len(windows_todo)} of them "
        f"under Wine), {options.j} workers ({options.windows_j} under Wine)")

    copies = prepare_copies(Copy, todo, options.j, started)
    windows_copies = prepare_copies(WindowsCopy, windows_todo, options.windows_j, started)
    if copies is None or windows_copies is None:
        return 2

    lock = threading.Lock()

    def drain(queue, second_pass, out, copies):
        def worker(copy):
            while True:
                with lock:
                    if not queue:
                        return
                    m = queue.pop(0)
                t0 = time.time()
                verdict = try_mutant(copy, m, second_pass, options.timeout)
                seconds = time.time() - t0
                with lock:
                    out.append((m, verdict, seconds))
                    cache[cache_key(m, file_digests, tests_digest, second_pass)] = verdict
                    # Kept after every verdict: a run cut short loses nothing it finished.
                    json.dump(cache, open(cache_path + ".new", "w"))
                    os.replace(cache_path + ".new", cache_path)
                say(describe(m, verdict, seconds, "end-to-end" if second_pass else ""))

        # The folders whose rules matter most first, so a run cut short has
        # covered them; each file's mutants stay together, sharing rebuilds.
        queue.sort(key=lambda m: (priority(m.file), m.file, m.start))
        pool = [threading.Thread(target=worker, args=(c,), daemon=True) for c in copies]
        for t in pool:
            t.start()
        for t in pool:
            t.join()
        json.dump(cache, open(cache_path, "w"))

    first = []
    drain(list(todo), False, first, copies)
    if windows_todo:
        say(f"== the Windows layer under Wine: {len(windows_todo)} mutants, {len(windows_copies)} workers")
        drain(list(windows_todo), False, first, windows_copies)
    survivors = [m for m, verdict, _ in first if verdict == "survived"]
    final = {m.id: (m, v, s) for m, v, s in first}
    for m in cached_survivors:
        final[m.id] = (m, "survived", 0.0)
        survivors.append(m)
    queue = []
    for m in survivors:
        if generator.windows_only(m.file):
            continue
        key = cache_key(m, file_digests, tests_digest, True)
        if key in cache:
            final[m.id] = (m, cache[key], final[m.id][2])
        else:
            queue.append(m)
    if queue and not options.no_e2e:
        say(f"== end-to-end pass for {len(queue)} survivors")
        # Where every first verdict came from the cache, no copy is built yet.
        if len(copies) < min(options.j, len(queue)):
            copies = prepare_copies(Copy, queue, options.j, started)
            if copies is None:
                return 2
        second = []
        drain(queue, True, second, copies)
        for m, verdict, seconds in second:
            final[m.id] = (m, verdict, final[m.id][2] + seconds)
    results += list(final.values())
    order = {m.id: i for i, m in enumerate(mutants)}
    results.sort(key=lambda r: order[r[0].id])

    elapsed = time.time() - started
    with open(os.path.join(WORK, "results.tsv"), "w") as out:
        for m, verdict, seconds in results:
            out.write(f"{m.id}\t{verdict}\t{seconds:.1f}\t{m.line}\t{m.original!r}\t{m.replacement!r}\n")
    say(summary(results, elapsed, "per file: caught, timed out, survived, equivalent, did not build, time"))
    say(folder_summary(results))
    left = [(m, v, s) for m, v, s in results if v == "survived"]
    if left:
        say("== survivors (test them, or list them in tests/mutation/equivalent.tsv with a reason):")
        for m, v, s in left:
            say("  " + describe(m, v, s))
    for problem in problems:
        say(problem)
    return 1 if left or problems else 0


if __name__ == "__main__":
    sys.exit(main())
