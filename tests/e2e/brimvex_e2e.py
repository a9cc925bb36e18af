"""Driving the real brimvex binary from outside: a private Xvfb, real X input
through the XTEST extension, pixels read straight from the X server, the close
request a window manager would send, and the sound captured by OpenAL Soft's
wave output. X through python-xlib, pictures through Pillow (Debian's
python3-xlib and python3-pil).

Main entry points, for the test scripts beside this one and for others:
  XServer()                 a private Xvfb and a connection to it
    .env(**extra)           environment for a program on that display
    .key(name) .click(x, y) .move(x, y) .button_down() .button_up()
                            real input (key names are X keysyms: "Return", "Down")
    .focus(window)          keyboard focus, waited for
    .search(title) .dialogs(title) .all_windows() .title_of(w) .geometry(w)
    .settled_geometry(w)    the geometry once a window manager has stopped moving it
    .request_close(window)  the window manager's close request
    .shot(x, y, w, h)       a Shot: .rgb(x, y), .region(...), .image (Pillow), .save_png(path)
    .xdotool(*args)         xdotool on that display, for anything else
  Brimvex(x, binary, workdir, args, extra_env, user)
                            one run of the game; .game_window() gives a GameWindow
                            (logical 320x240 pixels mapped onto the real window),
                            .message_box(), .dismiss_box(w), .wait_exit(what),
                            .check_alive(what), .stderr(), .stdout(), .kill()
  AudioCapture(dir), EffectMatcher(data_dir, names)
                            the game's sound captured, and which effects are in it
  step(name), fail(message), wait_for(what, predicate), main_guard(run)
                            how a test names its steps and fails; a failed step
                            also saves each live XServer's screen (failure-*.png)
  fresh_workdir(repo), copied_workdir(repo), read_save(path)
"""

import atexit
import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

try:
    import PIL.Image
    import Xlib.display
    import Xlib.error
    import Xlib.protocol.event
    from Xlib import X, XK
    from Xlib.ext import xtest
except ImportError:
    # Debian's python3-xlib and python3-pil are there for Debian's own
    # interpreter; a python3 found first on the PATH (a pyenv, a virtualenv)
    # runs the script again under that one.
    DEBIAN_PYTHON = "/usr/bin/python3"
    if os.path.realpath(sys.executable) == os.path.realpath(DEBIAN_PYTHON) or not os.path.exists(
            DEBIAN_PYTHON):
        raise
    os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, *sys.argv])

LOGICAL_W, LOGICAL_H = 320, 240
TITLE = "Brimvex!"


class StepFailed(Exception):
    pass


_current_step = ["start-up"]
_witnessed = [False]


@contextlib.contextmanager
def step(name):
    """Names what the test is doing, so that a failure says which step broke."""
    _current_step[0] = name
    _witnessed[0] = False
    print(f"-- {name}", flush=True)
    started = time.monotonic()
    try:
        yield
    except StepFailed as failure:
        raise StepFailed(f"step '{name}' failed: {failure}") from None
    print(f"   ok ({time.monotonic() - started:.1f} s)", flush=True)


# Called with the step's name when a step fails, e.g. to keep a screenshot.
on_failure = []


def fail(message):
    """Fails the step. The witnesses look first, once a step: on the way out the
    cleanup kills the game and deletes its folder, and with them the evidence."""
    if not _witnessed[0]:
        _witnessed[0] = True
        for witness in list(on_failure):
            witness(_current_step[0])
    raise StepFailed(message)


# Every wait returns as soon as its condition holds, so a generous bound costs
# nothing when the game is quick; a loaded machine (the suite runs many tests
# at once, on as few as two cores) may need it. BRIMVEX_E2E_SLACK scales them.
SLACK = float(os.environ.get("BRIMVEX_E2E_SLACK", "4"))


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls until the predicate gives something true, which is returned."""
    timeout *= SLACK
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------- the X server

class Shot:
    """A screenshot of a screen rectangle (a Pillow RGB image), with pixel
    access in screen coordinates."""

    def __init__(self, image, left, top):
        self.image, self.left, self.top = image, left, top
        self.width, self.height = image.size
        self._pixels = image.load()

    def rgb(self, x, y):
        return self._pixels[x - self.left, y - self.top]

    def region(self, x, y, w, h):
        """The raw bytes of a sub-rectangle (screen coordinates), for comparison."""
        x0, y0 = x - self.left, y - self.top
        return self.image.crop((x0, y0, x0 + w, y0 + h)).tobytes()

    def save_png(self, path):
        self.image.save(path, "PNG")


def _ignore_x_error(error, request):
    """Windows vanish under us (a message box closing, the game ending): an
    error on a request that had no reply is no failure of the test."""


def start_xvfb(prefix=(), screen="1280x1024", options=()):
    """Starts a private Xvfb (under the given command prefix, e.g. taskset)
    with a screen of that size and any further options; returns the process
    and its display name."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        [*prefix, "Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24",
         "-nolisten", "tcp", *options],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or process.poll() is not None:
            fail("Xvfb did not start")
        piece = os.read(read_end, 16)
        if not piece:
            fail("Xvfb did not report its display")
        number += piece
    os.close(read_end)
    return process, ":" + number.decode().strip()


class XServer:
    """A private Xvfb, an Xlib connection to it, and real input through the
    XTEST extension: the server sees real key and button events."""

    def __init__(self, screen="1280x1024", options=()):
        self.process, self.name = start_xvfb(screen=screen, options=options)
        self.connect()

    def connect(self):
        try:
            self.display = Xlib.display.Display(self.name)
        except Xlib.error.DisplayError as error:
            fail(f"cannot connect to Xvfb on {self.name}: {error}")
        self.display.set_error_handler(_ignore_x_error)
        if not self.display.query_extension("XTEST"):
            fail(f"the X server on {self.name} has no XTEST extension")
        self.root = self.display.screen().root
        self._atoms = {}
        on_failure.append(self.keep_screen)

    def keep_screen(self, step_name):
        """Saves the whole screen as it is when a step fails, beside the test's
        output (the build's tests/e2e under ctest), and says where."""
        if self.display is None:
            return
        screen = self.display.screen()
        script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        path = os.path.abspath(f"failure-{script}-{self.name[1:]}.png")
        try:
            self.shot(0, 0, screen.width_in_pixels, screen.height_in_pixels).save_png(path)
        except (StepFailed, Xlib.error.XError, OSError):
            return
        print(f"   the screen at the failure: {path}", flush=True)

    def close(self):
        if self.display:
            self.display.close()
            self.display = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.update(extra)
        return env

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.display.intern_atom(name)
        return self._atoms[name]

    def window(self, window):
        """An Xlib window object for a window id (or the object itself)."""
        if isinstance(window, int):
            return self.display.create_resource_object("window", window)
        return window

    # -- input, through XTEST
    def _fake(self, event_type, detail=0, **where):
        xtest.fake_input(self.display, event_type, detail, **where)
        self.display.sync()

    def keycode(self, name):
        """The key code of a key named as X names its keysym ("Return", "Down", "f")."""
        keysym = XK.string_to_keysym(name)
        code = self.display.keysym_to_keycode(keysym) if keysym else 0
        if not code:
            fail(f"no key on the virtual keyboard for {name!r}")
        return code

    def key_down(self, name):
        self._fake(X.KeyPress, self.keycode(name))

    def key_up(self, name):
        self._fake(X.KeyRelease, self.keycode(name))

    def move(self, x, y):
        self._fake(X.MotionNotify, x=int(x), y=int(y))

    def button_down(self, button=1):
        self._fake(X.ButtonPress, button)

    def button_up(self, button=1):
        self._fake(X.ButtonRelease, button)

    # The game polls keys and buttons once per update; on a loaded machine a
    # pass of its loop can stall, and a press shorter than the stall is never
    # seen. Held longer, it still acts once: the menus latch held inputs. The
    # release must be seen too, or the menus' latch, which clears only once
    # everything is let go, swallows the next press.
    HOLD = 0.08 * SLACK

    def key(self, name, hold=None):
        """Holds a key long enough for the game's 80 Hz polling to see it, then
        leaves it up long enough for the release to be seen."""
        self.key_down(name)
        time.sleep(self.HOLD if hold is None else hold)
        self.key_up(name)
        time.sleep(self.HOLD)

    def click(self, x, y, hold=None):
        self.move(x, y)
        time.sleep(0.04)
        self.button_down()
        time.sleep(self.HOLD if hold is None else hold)
        self.button_up()
        time.sleep(self.HOLD)

    def focus(self, window, timeout=5):
        """Gives the window the keyboard focus and waits until the server says
        it has it."""
        target = self.window(window)

        def focused():
            if self.display.get_input_focus().focus == target:
                return True
            # Asked again each time: a request made while the window was not
            # yet viewable is refused.
            target.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.display.sync()
            return False
        wait_for(f"the keyboard focus on window {target.id:#x}", focused, timeout, 0.02)

    def xdotool(self, *args):
        """Runs xdotool against this display; its output, or None on failure.
        Kept for callers that want a command the harness has no call for."""
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env(),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            return None
        return result.stdout

    # -- windows
    def all_windows(self):
        """Every window of the display with its name, map state and size:
        (id, name, viewable, width, height)."""
        found = []

        def walk(window):
            try:
                kids = window.query_tree().children
            except Xlib.error.XError:
                return
            for kid in kids:
                try:
                    attributes = kid.get_attributes()
                    size = kid.get_geometry()
                except Xlib.error.XError:
                    continue
                found.append((kid.id, self.title_of(kid),
                              attributes.map_state == X.IsViewable, size.width, size.height))
                walk(kid)

        walk(self.root)
        return found

    def title_of(self, window):
        """The window's title as a window manager shows it (_NET_WM_NAME first)."""
        window = self.window(window)
        try:
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if prop is not None and prop.value:
                value = prop.value
                return value.decode(errors="replace") if isinstance(value, bytes) else value
            name = window.get_wm_name()
        except Xlib.error.XError:
            return None
        if isinstance(name, bytes):
            name = name.decode("latin-1")
        return name or None

    def geometry(self, window):
        """(x, y, width, height) of the window's inside, in screen coordinates."""
        window = self.window(window)
        try:
            size = window.get_geometry()
            origin = self.root.translate_coords(window, 0, 0)
        except Xlib.error.XError:
            return None
        return origin.x, origin.y, size.width, size.height

    def settled_geometry(self, window, what="the window's place to settle"):
        """The window's geometry once it has stayed the same for 0.15 s: a
        window manager may move a window a moment after showing it."""
        seen = []

        def steady():
            seen.append(self.geometry(window))
            if len(seen) >= 4 and seen[-1] is not None and len(set(seen[-4:])) == 1:
                return seen[-1]
            return None
        return wait_for(what, steady, timeout=5, interval=0.05)

    def search(self, name=TITLE):
        """Viewable windows with exactly that title, with their geometry."""
        found = []
        for window, title, viewable, _, _ in self.all_windows():
            if viewable and title == name:
                geometry = self.geometry(window)
                if geometry:
                    found.append((window, geometry))
        return found

    def dialogs(self, name=TITLE):
        """Mapped windows smaller than the game's, titled like the game: message boxes."""
        return [(w, (width, height)) for w, title, mapped, width, height in self.all_windows()
                if mapped and width < 640 and title == name]

    def request_close(self, window):
        """What a window manager sends when the player clicks the close button."""
        window = self.window(window)
        message = Xlib.protocol.event.ClientMessage(
            window=window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        self.display.sync()

    def shot(self, x, y, w, h):
        try:
            reply = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        except Xlib.error.XError as error:
            fail(f"cannot read the screen at {x},{y} {w}x{h}: {error}")
        if len(reply.data) != w * h * 4:
            fail(f"unexpected screen format: {len(reply.data)} bytes for {w}x{h} pixels")
        image = PIL.Image.frombytes("RGB", (w, h), reply.data, "raw", "BGRX")
        return Shot(image, x, y)


# ---------------------------------------------------------------- sound

def read_wav_samples(path):
    """Mono 16-bit samples of a WAV file. Tolerates the size fields that a
    writer still running (or ended with exit) has not filled in."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"data")
    if at < 0:
        return []
    pcm = data[at + 8:]
    pcm = pcm[:len(pcm) // 2 * 2]
    return list(struct.unpack(f"<{len(pcm) // 2}h", pcm))


def load_effect(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            fail(f"{path}: expected 16-bit samples")
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
        rate = w.getframerate()
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    if channels > 1:
        samples = [sum(samples[i:i + channels]) // channels
                   for i in range(0, len(samples), channels)]
    return list(samples), rate


def decimate(samples, factor):
    return [sum(samples[i:i + factor]) / factor
            for i in range(0, len(samples) - factor + 1, factor)]


def best_match(signal, template):
    """Highest normalised cross-correlation of the template anywhere in the
    signal, and the sample index at which it occurs."""
    n = len(template)
    if len(signal) < n or n == 0:
        return 0.0, -1
    t_energy = sum(v * v for v in template) ** 0.5
    if t_energy == 0:
        return 0.0, -1
    squares = [0.0]
    for v in signal:
        squares.append(squares[-1] + v * v)
    best, where = 0.0, -1
    import operator
    mul = operator.mul
    for lag in range(0, len(signal) - n + 1):
        energy = squares[lag + n] - squares[lag]
        if energy <= 1e-9:
            continue
        score = sum(map(mul, signal[lag:lag + n], template)) / (t_energy * energy ** 0.5)
        if score > best:
            best, where = score, lag
    return best, where


class AudioCapture:
    """OpenAL Soft's wave writer as the game's audio device. The writer runs
    in real time, so the file's length tells where in it "now" is."""

    RATE = 44100

    def __init__(self, directory):
        self.wav = os.path.join(directory, "capture.wav")
        self.conf = os.path.join(directory, "alsoft.conf")
        with open(self.conf, "w") as f:
            f.write("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                    f"frequency={self.RATE}\n[wave]\nfile={self.wav}\n")

    def env(self):
        return {"ALSOFT_CONF": self.conf, "ALSOFT_DRIVERS": "wave"}

    def mark(self):
        """The sample index the writer has reached (give or take its buffering)."""
        try:
            return max(0, (os.path.getsize(self.wav) - 44) // 2)
        except OSError:
            return 0

    def samples(self):
        return read_wav_samples(self.wav)


class EffectMatcher:
    """Finds which of the game's sound effects are in a stretch of captured sound."""

    FACTOR = 4          # match at 11 kHz: fast enough in pure Python
    TEMPLATE_S = 0.04   # the first 40 ms of each effect

    def __init__(self, data_dir, names):
        self.templates = {}
        for name in names:
            samples, rate = load_effect(os.path.join(data_dir, name + ".wav"))
            if rate != AudioCapture.RATE:
                fail(f"{name}.wav is {rate} Hz; the capture runs at {AudioCapture.RATE}")
            start = next((i for i, v in enumerate(samples) if abs(v) > 200), 0)
            head = samples[start:start + int(self.TEMPLATE_S * rate)]
            self.templates[name] = decimate(head, self.FACTOR)

    def scores(self, samples):
        signal = decimate(samples, self.FACTOR)
        return {name: best_match(signal, t)[0] for name, t in self.templates.items()}


# ---------------------------------------------------------------- the game

class GameWindow:
    """The game's window: geometry read from the server, logical pixels mapped
    onto it through the scale the window actually has."""

    def __init__(self, x_server, window, geometry, game=None):
        self.x = x_server
        self.game = game  # the Brimvex run it belongs to, when known
        self.id = window
        self.left, self.top, self.width, self.height = geometry
        self.sx = self.width / LOGICAL_W
        self.sy = self.height / LOGICAL_H

    def screen(self, lx, ly):
        """Screen position of the middle of logical pixel (lx, ly)."""
        return (self.left + int(lx * self.sx + self.sx / 2),
                self.top + int(ly * self.sy + self.sy / 2))

    def shot(self):
        return self.x.shot(self.left, self.top, self.width, self.height)

    def region(self, shot, lx, ly, lw, lh):
        x0, y0 = self.screen(lx, ly)
        return shot.region(x0 - int(self.sx / 2), y0 - int(self.sy / 2),
                           int(lw * self.sx), int(lh * self.sy))

    def logical_rgb(self, shot, lx, ly):
        return shot.rgb(*self.screen(lx, ly))


class Brimvex:
    """One run of the binary in its own working directory."""

    def __init__(self, x_server, binary, workdir, args=(), extra_env=None, user=None,
                 pointer=(0, 0)):
        self.x = x_server
        self.workdir = workdir
        env = x_server.env() if x_server else {k: v for k, v in os.environ.items()
                                               if k != "DISPLAY"}
        env.update(extra_env or {})
        command = [os.path.abspath(binary), *args]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                       "--", *command]
        self.stderr_path = os.path.join(workdir, ".stderr")
        self.stdout_path = os.path.join(workdir, ".stdout")
        self._err = open(self.stderr_path, "w")
        self._out = open(self.stdout_path, "w")
        # The title highlights the entry under the pointer at its first update,
        # and the pointer stays where an earlier run's slide left it: over
        # "Practice" or "Exit", a Return meant for "Start Game" would take that.
        # A run starts with the pointer in the screen's corner, off the window,
        # unless it is to stand on one monitor of several.
        if hasattr(x_server, "move"):
            x_server.move(*pointer)
        self.process = subprocess.Popen(command, cwd=workdir, env=env, stdout=self._out,
                                        stderr=self._err, stdin=subprocess.DEVNULL)
        on_failure.append(self.report)

    def report(self, step_name):
        """Says, when a step fails, whether the game was still running and what
        it had written to standard error."""
        status = self.process.poll()
        state = "was still running" if status is None else f"had ended with status {status}"
        try:
            err = repr(self.stderr().strip()[-2000:])
        except OSError as error:
            err = f"unreadable ({error})"
        print(f"   the game in {os.path.basename(self.workdir)} {state}; its stderr: {err}",
              flush=True)

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, what, timeout=15):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            fail(f"the game did not end after {what} within {timeout} s")
        self._err.close()
        self._out.close()
        return status

    def stderr(self):
        if not self._err.closed:
            self._err.flush()
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def stdout(self):
        if not self._out.closed:
            self._out.flush()
        with open(self.stdout_path, errors="replace") as f:
            return f.read()

    def check_alive(self, what):
        """Fails at once, with the status and standard error, if the game has ended."""
        if not self.alive():
            fail(f"the game ended with status {self.process.returncode} while waiting for "
                 f"{what}; stderr: {self.stderr().strip()!r}")

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        if self.report in on_failure:
            on_failure.remove(self.report)

    def game_window(self, timeout=20, size=None):
        """Waits for the game's own window (not a message box) and focuses it."""
        def find():
            if not self.alive():
                fail(f"the game ended with status {self.process.returncode} before its "
                     f"window appeared; stderr: {self.stderr().strip()!r}")
            for window, geometry in self.x.search():
                w, h = geometry[2], geometry[3]
                if (size is None and w >= 640) or (size is not None and (w, h) == size):
                    return window, geometry
            return None
        window, geometry = wait_for("the game window", find, timeout)
        self.x.focus(window)
        return GameWindow(self.x, window, geometry, self)

    def message_box(self, timeout=15):
        """Waits for a small window titled like the game: the message box."""
        def find():
            boxes = self.x.dialogs()
            if boxes:
                return boxes[0]
            if not self.alive():
                fail(f"the game ended with status {self.process.returncode} without a "
                     f"message box; stderr: {self.stderr().strip()!r}")
            return None
        return wait_for("the message box", find, timeout)

    def dismiss_box(self, window):
        self.x.focus(window)
        self.x.key("Return")

    def answer_the_one_box(self, timeout=15):
        """Waits for the message box, checks that it is the only one, that it
        blocks the program and that no game window opened, answers it with OK
        and returns the exit status."""
        box, _ = self.message_box(timeout=timeout)
        if len(self.x.dialogs()) != 1:
            fail(f"more than one box: {self.x.dialogs()}")
        if [w for w, g in self.x.search() if g[2] >= 640]:
            fail("a game window opened")
        if not self.alive():
            fail("the box does not block the program")
        self.dismiss_box(box)
        return self.wait_exit("OK on the box", timeout=timeout)


def _scratch_dir(prefix):
    """A new temporary directory that is removed when the test script ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, path, True)
    return path


def fresh_workdir(repo, prefix="brimvex-e2e-"):
    path = _scratch_dir(prefix)
    os.symlink(os.path.join(repo, "data"), os.path.join(path, "data"))
    return path


def copied_workdir(repo, prefix="brimvex-e2e-"):
    path = _scratch_dir(prefix)
    shutil.copytree(os.path.join(repo, "data"), os.path.join(path, "data"))
    return path


def read_save(path):
    """(score, level) of a valid 16-byte save file, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) != 16 or data[:4] != b"BvX!":
        return None
    score, level, check = struct.unpack("<iiI", data[4:])
    return score, level, check


def main_guard(run):
    """Runs a test function, turning a failed step into a clear message and status 1."""
    try:
        run()
    except StepFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr, flush=True)
        sys.exit(1)
    print("PASSED", flush=True)
