"""The Windows game's save while another program holds "savegame.dat" open
(a virus scanner, the search indexer, a sync client, a second game reading
it), and a count of the saves a run makes, for the Wine tests:
  held(wine, x, exe, game_dir, repo)
                   a held save delays the game's save, and the new best score
                   still lands once the file is let go within the retry time;
                   held for longer, the old save stays and no scratch is left;
                   another game's save under way for 3 s (its lock held) delays
                   the save until it is done, a leftover scratch file goes under
                   the lock, and the lock is free after each of
                   its saves; the move over the save is tried again only
                   while another program holds it; a folder that takes no new file has
                   its save written in place;
                   and the session's end told to the game alone (nothing
                   ending the process after): the handler's save is the only one;
  SaveCounter(dir) counts the times "savegame.dat" is replaced or written in
                   that directory (inotify), so a test can tell a run saved once."""

import ctypes
import os
import struct
import subprocess
import time

from brimvex_wine import WINE, WINESERVER, Wine, windows_path
from brimvex_e2e import Brimvex, fail, fresh_workdir, read_save, step, wait_for
from brimvex_play import choose_quit, scoring_slide, wait_title
from brimvex_screen import GROUP_POINTS, TileKinds

HERE = os.path.dirname(os.path.abspath(__file__))
SILENT = {"ALSOFT_DRIVERS": "null"}
NO_SCORE = b"BvX!" + bytes(8) + (0x5A3C96E1).to_bytes(4, "little")
IN_CLOSE_WRITE, IN_MOVED_TO = 0x08, 0x80


class SaveCounter:
    """The times "savegame.dat" in `directory` was moved into place or closed
    after writing, from the kernel's own notifications."""

    def __init__(self, directory):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(
                self.fd, os.fsencode(directory), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
            fail(f"inotify on {directory}: errno {ctypes.get_errno()}")
        self.saves = 0

    def count(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.saves
            at = 0
            while at < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].rstrip(b"\0")
                at += 16 + length
                if name == b"savegame.dat" and mask & (IN_CLOSE_WRITE | IN_MOVED_TO):
                    self.saves += 1

    def close(self):
        os.close(self.fd)


def tool_exe(wine, name):
    """A small Windows program of this folder (NAME.c), built once into the
    Wine directory with MinGW-w64."""
    exe = os.path.join(wine.root, name + ".exe")
    source = os.path.join(HERE, name + ".c")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(source):
        subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-O2", "-static", "-o", exe, source],
                       check=True)
    return exe


def save_calls_exe(wine, repo):
    """save_calls.exe (save_calls.cpp), built with the Windows layer's file
    calls of `repo` as they stand, their move and commit renamed to the
    stand-ins. The
    layer's header names SFML's window handle: the SFML headers the Linux
    build uses, alone in a folder of their own, declare it for Windows too."""
    headers = os.path.join(wine.root, "save_calls_include")
    os.makedirs(headers, exist_ok=True)
    if not os.path.islink(os.path.join(headers, "SFML")):
        os.symlink("/usr/include/SFML", os.path.join(headers, "SFML"))
    exe = os.path.join(wine.root, "save_calls.exe")
    compile_ = ["x86_64-w64-mingw32-g++-posix", "-std=c++17", "-O2", "-Wall", "-Wextra",
                "-Werror", "-I", os.path.join(repo, "src"), "-I", headers, "-c"]
    layer = os.path.join(wine.root, "save_calls_files.o")
    driver = os.path.join(wine.root, "save_calls.o")
    subprocess.run(compile_ + ["-DMoveFileExA=standInMoveFileExA", "-D_commit=standInCommit",
                               "-o", layer,
                               os.path.join(repo, "src/app/platform/win32/FilesWin32.cpp")],
                   check=True)
    subprocess.run(compile_ + ["-o", driver, os.path.join(HERE, "save_calls.cpp")], check=True)
    subprocess.run(["x86_64-w64-mingw32-g++-posix", "-static", "-o", exe, driver, layer],
                   check=True)
    return exe


def move_retried_only_while_held(wine, x, repo):
    result = wine.run(x, save_calls_exe(wine, repo), timeout=60)
    print("   " + result.stdout.strip().replace("\n", "\n   "), flush=True)
    if result.returncode != 0:
        fail(f"save_calls.exe: status {result.returncode} {result.stderr!r}")


class Holder:
    """hold_file.exe holding a file open under Wine, until let go (or
    hold_lock.exe holding the save's lock, given the path of the save)."""

    def __init__(self, wine, x, path, tool="hold_file", windows_name=None):
        self.process = subprocess.Popen(
            [WINE, tool_exe(wine, tool), windows_name or windows_path(path)],
            env=dict(x.env(), **wine.env()),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.answer = self.process.stdout.readline().strip()
        if self.answer not in (b"held", b"busy"):
            fail(f"{tool}.exe did not hold {path}: {self.answer!r} "
                 f"{self.process.stderr.read().decode(errors='replace')!r}")

    def release(self):
        if self.process.poll() is None:
            self.process.communicate(b"go\n", timeout=30)


def scratch_files(workdir):
    return sorted(n for n in os.listdir(workdir) if n.startswith("savegame.dat.") and
                  n.endswith(".tmp"))


def start_scoring(wine, x, exe, workdir, repo, user=None, timeout=30):
    """The game started in `workdir` on a save of no score, a game begun and a
    slide scored: (the run, its window, the group's size). The run is ended
    here if it gets no further."""
    save = os.path.join(workdir, "savegame.dat")
    with open(save, "wb") as f:
        f.write(NO_SCORE)
    if user is not None:
        os.chown(save, user, user)
    game = Brimvex(x, wine.launcher(exe), workdir, extra_env=wine.env(**SILENT), user=user)
    try:
        window = game.game_window(timeout=timeout)
        wait_title(window, "the title")
        x.key("Return")
        n, _ = scoring_slide(x, window, TileKinds(os.path.join(repo, "data", "tiles.png")))
    except BaseException:
        game.kill()
        raise
    return game, window, n


def score_then_close_while_held(wine, x, exe, game_dir, repo, let_go_within_retry):
    workdir = fresh_workdir(game_dir, prefix="brimvex-wine-")
    save = os.path.join(workdir, "savegame.dat")
    game, window, n = start_scoring(wine, x, exe, workdir, repo)
    holder = None
    try:
        holder = Holder(wine, x, save)
        x.request_close(window.id)
        # The scratch file stands beside the save for as long as the game
        # tries to move it over the held file.
        wait_for("the game to wait for the held save", lambda: scratch_files(workdir), 20,
                 interval=0.005)
        if let_go_within_retry:
            time.sleep(0.15)
            holder.release()
        status = game.wait_exit("the close request", timeout=30)
        holder.release()
        if status != 0:
            fail(f"exit status {status}")
        saved = read_save(save)
        if scratch_files(workdir):
            fail(f"scratch files left behind: {scratch_files(workdir)}")
        return saved, GROUP_POINTS[n]
    finally:
        if holder:
            holder.release()
        game.kill()
        wine.stop()


def ended_session_saves_once(wine, x, exe, game_dir, repo):
    """The session's end told to the game alone: a real logoff may end the
    process at any moment once the handler has returned, even halfway through
    a second save, so the handler's save must be the last."""
    workdir = fresh_workdir(game_dir, prefix="brimvex-wine-")
    save = os.path.join(workdir, "savegame.dat")
    saves = SaveCounter(workdir)
    game = Brimvex(x, wine.launcher(exe), workdir, extra_env=wine.env(**SILENT))
    try:
        window = game.game_window(timeout=30)
        wait_title(window, "the title")
        x.key("Return")
        n, _ = scoring_slide(x, window, TileKinds(os.path.join(repo, "data", "tiles.png")))
        told = wine.run(x, tool_exe(wine, "end_session"), timeout=60)
        if told.returncode != 0:
            fail(f"end_session.exe: status {told.returncode} {told.stderr!r}")
        status = game.wait_exit("the end of the session", timeout=30)
        written = saves.count()
        saved = read_save(save)
        print(f"   saved: {saved and saved[:2]}, {written} time(s); exit status {status}",
              flush=True)
        if status != 0:
            fail(f"exit status {status}")
        if saved is None or saved[:2] != (GROUP_POINTS[n], 1):
            fail(f"savegame.dat holds {saved}, expected score {GROUP_POINTS[n]} at level 1")
        if written != 1:
            fail(f"the save was written {written} times after the session's end, not once")
    finally:
        saves.close()
        game.kill()
        wine.stop()


def record(score, level):
    return b"BvX!" + struct.pack("<iiI", score, level, (score & 0xFFFFFFFF) ^ 0x5A3C96E1)


def save_waits_for_the_lock(wine, x, exe, game_dir, repo):
    """Another game saving for 3 s (its lock held, the path named in other
    letters' case, as Windows paths may be), as a flush to a slow disk takes:
    the game's save waits for it and lands after its record, not over it.
    Under the lock the save removes a scratch file left by a game killed while
    saving, and nothing else beside the save."""
    # Capitals from A to Z in the game's own path, none in the other's.
    workdir = fresh_workdir(game_dir, prefix="brimvex-wine-AZ-")
    save = os.path.join(workdir, "savegame.dat")
    game, window, n = start_scoring(wine, x, exe, workdir, repo)
    left = os.path.join(workdir, "savegame.dat.4242.tmp")
    kept = [os.path.join(workdir, "savegame.dat." + name)
            for name in ("notes.tmp", "4243.unlocked.tmp", "4244.tmp.bak")]
    for path in [left] + kept:
        with open(path, "wb") as f:
            f.write(b"kept")
    os.mkdir(os.path.join(workdir, "savegame.dat.4245.tmp"))
    planted = scratch_files(workdir)
    lock = None
    try:
        lock = Holder(wine, x, save, tool="hold_lock", windows_name=windows_path(save).lower())
        if lock.answer != b"held":
            fail("the save's lock was taken before the game saved")
        before = os.stat(save)
        x.request_close(window.id)
        until = time.monotonic() + 3
        # The window goes first, then the game saves: for the 3 s the other
        # game takes, nothing of the game's may land.
        wait_for("the window to close", lambda: not x.search(), timeout=20, interval=0.005)
        while time.monotonic() < until:
            if landed(save, before) or scratch_files(workdir) != planted:
                fail("the game saved while another game held the save's lock")
            time.sleep(0.05)
        # The other game's record, a lower score, moved into place as it saves.
        with open(save + ".other", "wb") as f:
            f.write(record(1, 9))
        os.replace(save + ".other", save)
        lock.release()
        status = game.wait_exit("the close request", timeout=30)
        if status != 0:
            fail(f"exit status {status}")
        saved = read_save(save)
        print(f"   saved: {saved and saved[:2]}", flush=True)
        if saved is None or saved[:2] != (GROUP_POINTS[n], 1):
            fail(f"savegame.dat holds {saved}, expected score {GROUP_POINTS[n]} at level 1 "
                 "over the other game's record")
        if os.path.exists(left):
            fail("the scratch file of a game killed while saving was left")
        missing = [p for p in kept + [os.path.join(workdir, "savegame.dat.4245.tmp")]
                   if not os.path.exists(p)]
        if missing:
            fail(f"the save removed {missing}")
    finally:
        if lock:
            lock.release()
        game.kill()
        wine.stop()


def landed(save, before):
    """Whether the save was replaced since its file was `before` (a stat)."""
    now = os.stat(save)
    return (now.st_ino, now.st_mtime_ns) != (before.st_ino, before.st_mtime_ns)


def lock_free_after_each_save(wine, x, exe, game_dir, repo):
    """Two saves of a game that plays on, each while another game saves: one
    that lets go of the lock, one that is ended holding it (an abandoned lock,
    which the waiting save takes). After each, the lock is free at once for a
    third game, whose handle on it stays open throughout."""
    workdir = fresh_workdir(game_dir, prefix="brimvex-wine-")
    save = os.path.join(workdir, "savegame.dat")
    kinds = TileKinds(os.path.join(repo, "data", "tiles.png"))
    game, window, n = start_scoring(wine, x, exe, workdir, repo)
    holders = []

    def hold():
        holders.append(Holder(wine, x, save, tool="hold_lock"))
        return holders[-1]

    try:
        for other_game_ends in ("by letting go", "while holding it"):
            if other_game_ends != "by letting go":
                x.key("Return")
                kinds.wait_rest(window, "a new game's board")
            other = hold()
            if other.answer != b"held":
                fail("the save's lock was not free before the game saved")
            if len(holders) == 1:
                # The third game, its handle on the lock open from here on.
                if hold().answer != b"busy":
                    fail("a third game took the lock while another game held it")
            before = os.stat(save)
            # Every return to the title saves; the game waits up to 3.5 s
            # for the other game's save, which ends well within it.
            x.move(*window.screen(300, 5))
            choose_quit(x, window)
            time.sleep(0.2)
            if other_game_ends == "by letting go":
                other.release()
            else:
                other.process.kill()
                other.process.wait(timeout=30)
            wait_for("the save to land", lambda: landed(save, before), timeout=20)
            wait_title(window, "the title after Quit")
            check = hold()
            check.release()
            if check.answer != b"held":
                fail("the lock stayed taken after a save that waited for another game "
                     f"ending {other_game_ends}")
            saved = read_save(save)
            if saved is None or saved[:2] != (GROUP_POINTS[n], 1):
                fail(f"savegame.dat holds {saved}, expected score {GROUP_POINTS[n]} at level 1")
    finally:
        for holder in holders:
            if holder.process.poll() is None:
                holder.process.kill()
        game.kill()
        wine.stop()


NOBODY = 65534


def saved_in_place(wine, x, exe, game_dir, repo):
    """A folder the player may not add files to, holding a save they may write
    (a shared folder set up so): no scratch file can be made beside the save,
    and the new best score is written into it in place. Permissions do not
    stop root, so as root the game runs as nobody, in a Wine prefix of its own."""
    user = NOBODY if os.getuid() == 0 else None
    player = Wine(os.path.join(wine.root, "player"))
    workdir = fresh_workdir(game_dir, prefix="brimvex-wine-")
    save = os.path.join(workdir, "savegame.dat")
    if user is not None:
        for top, dirs, files in os.walk(player.root):
            for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                os.lchown(name, user, user)
    os.chmod(workdir, 0o755)
    game = None
    try:
        # The prefix is made on the first start, which takes a while.
        game, window, n = start_scoring(player, x, exe, workdir, repo, user=user, timeout=90)
        # Nothing is written there before the save.
        os.chmod(workdir, 0o555)
        x.request_close(window.id)
        status = game.wait_exit("the close request", timeout=30)
        if status != 0:
            fail(f"exit status {status}")
        saved = read_save(save)
        print(f"   saved: {saved and saved[:2]}", flush=True)
        if saved is None or saved[:2] != (GROUP_POINTS[n], 1):
            fail(f"savegame.dat holds {saved}, expected score {GROUP_POINTS[n]} at level 1")
    finally:
        if game:
            game.kill()
        os.chmod(workdir, 0o755)
        stop = [WINESERVER, "-k"]
        if user is not None:
            stop = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"] + stop
        subprocess.run(stop, env=dict(os.environ, **player.env()), capture_output=True, timeout=60)


def held(wine, x, exe, game_dir, repo):
    with step("a move over the save refused because another program holds it (a sharing "
              "violation on Windows, access denied under Wine) is tried again, ten times at "
              "most; any other refusal gives up at once"):
        move_retried_only_while_held(wine, x, repo)
    with step("the session's end told to the game alone: it saves once and ends"):
        ended_session_saves_once(wine, x, exe, game_dir, repo)
    with step("the save held open by another program and let go within the retry time: "
              "the new best score lands"):
        saved, expected = score_then_close_while_held(wine, x, exe, game_dir, repo, True)
        print(f"   saved: {saved and saved[:2]}", flush=True)
        if saved is None or saved[:2] != (expected, 1):
            fail(f"savegame.dat holds {saved}, expected score {expected} at level 1")
    with step("another game's save under way for 3 s: the game waits for its lock, then saves "
              "over the other's record, and removes a leftover scratch file and nothing else"):
        save_waits_for_the_lock(wine, x, exe, game_dir, repo)
    with step("another game's save under way twice, the game playing on: after each save the "
              "lock is free at once, also when the other game ended holding it"):
        lock_free_after_each_save(wine, x, exe, game_dir, repo)
    with step("a folder that takes no new file, holding a save the player may write: the new "
              "best score is written in place"):
        saved_in_place(wine, x, exe, game_dir, repo)
    with step("the save held for longer: the old save stays whole, no scratch is left"):
        saved, _ = score_then_close_while_held(wine, x, exe, game_dir, repo, False)
        if saved is None or saved[:2] != (0, 0):
            fail(f"savegame.dat holds {saved}, expected the old record of no score")
