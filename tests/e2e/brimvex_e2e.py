"""Driving the real brimvex binary from outside: a private Xvfb, real X input
through xdotool, pixels read straight from the X server, the close request a
window manager would send, and the sound captured by OpenAL Soft's wave
output. Standard library only."""

import atexit
import contextlib
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave
import zlib

LOGICAL_W, LOGICAL_H = 320, 240
TITLE = "Brimvex!"


class StepFailed(Exception):
    pass


_current_step = ["start-up"]


@contextlib.contextmanager
def step(name):
    """Names what the test is doing, so that a failure says which step broke."""
    _current_step[0] = name
    print(f"-- {name}", flush=True)
    started = time.monotonic()
    try:
        yield
    except StepFailed as failure:
        for witness in on_failure:
            witness(name)
        raise StepFailed(f"step '{name}' failed: {failure}") from None
    print(f"   ok ({time.monotonic() - started:.1f} s)", flush=True)


# Called with the step's name when a step fails, e.g. to keep a screenshot.
on_failure = []


def fail(message):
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


# ---------------------------------------------------------------- Xlib via ctypes

class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
        ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
        ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
    ]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
        ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(XEvent)]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(XWindowAttributes)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, event: 0)  # windows vanish under us; never let Xlib exit
_x11.XSetErrorHandler(_ERROR_HANDLER)


class Shot:
    """A BGRX image of a screen rectangle, with pixel access."""

    def __init__(self, data, width, height, stride, left, top):
        self.data, self.width, self.height, self.stride = data, width, height, stride
        self.left, self.top = left, top

    def rgb(self, x, y):
        i = (y - self.top) * self.stride + (x - self.left) * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def region(self, x, y, w, h):
        """The raw bytes of a sub-rectangle (screen coordinates), for comparison."""
        rows = []
        for yy in range(y, y + h):
            i = (yy - self.top) * self.stride + (x - self.left) * 4
            rows.append(self.data[i:i + 4 * w])
        return b"".join(rows)

    def save_png(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            row = self.data[y * self.stride:y * self.stride + 4 * self.width]
            for x in range(self.width):
                raw += bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x]))

        def chunk(kind, payload):
            body = kind + payload
            return struct.pack(">I", len(payload)) + body + struct.pack(
                ">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class XServer:
    """A private Xvfb and an Xlib connection to it."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                fail("Xvfb did not start")
            piece = os.read(read_end, 16)
            if not piece:
                fail("Xvfb did not report its display")
            number += piece
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.display = _x11.XOpenDisplay(self.name.encode())
        if not self.display:
            fail(f"cannot connect to Xvfb on {self.name}")
        self.root = _x11.XDefaultRootWindow(self.display)

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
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

    # -- input, through xdotool (XTEST: the server sees real key and button events)
    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env(),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            return None
        return result.stdout

    def move(self, x, y):
        self.xdotool("mousemove", int(x), int(y))

    def button_down(self):
        self.xdotool("mousedown", 1)

    def button_up(self):
        self.xdotool("mouseup", 1)

    # The game polls keys and buttons once per update; on a loaded machine a
    # pass of its loop can stall, and a press shorter than the stall is never
    # seen. Held longer, it still acts once: the menus latch held inputs. The
    # release must be seen too, or the menus' latch, which clears only once
    # everything is let go, swallows the next press.
    HOLD = 0.08 * SLACK

    def key(self, name, hold=None):
        """Holds a key long enough for the game's 80 Hz polling to see it, then
        leaves it up long enough for the release to be seen."""
        self.xdotool("keydown", name)
        time.sleep(self.HOLD if hold is None else hold)
        self.xdotool("keyup", name)
        time.sleep(self.HOLD)

    def click(self, x, y, hold=None):
        self.move(x, y)
        time.sleep(0.04)
        self.button_down()
        time.sleep(self.HOLD if hold is None else hold)
        self.button_up()
        time.sleep(self.HOLD)

    # -- windows
    def search(self, name=TITLE):
        """Visible windows whose name matches, with their geometry."""
        out = self.xdotool("search", "--onlyvisible", "--name", f"^{name}$")
        found = []
        for line in (out or "").split():
            geometry = self.geometry(int(line))
            if geometry:
                found.append((int(line), geometry))
        return found

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        if not out:
            return None
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            return None

    def all_windows(self):
        """Every window of the display with its name, map state and size."""
        found = []

        def walk(window):
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if not _x11.XQueryTree(self.display, window, ctypes.byref(root),
                                   ctypes.byref(parent), ctypes.byref(children),
                                   ctypes.byref(count)):
                return
            kids = [children[i] for i in range(count.value)]
            if children:
                _x11.XFree(children)
            for kid in kids:
                name = ctypes.c_char_p()
                title = None
                if _x11.XFetchName(self.display, kid, ctypes.byref(name)) and name.value:
                    title = name.value.decode(errors="replace")
                    _x11.XFree(name)
                attributes = XWindowAttributes()
                if _x11.XGetWindowAttributes(self.display, kid, ctypes.byref(attributes)):
                    found.append((kid, title, attributes.map_state == 2,
                                  attributes.width, attributes.height))
                walk(kid)

        walk(self.root)
        return found

    def title_of(self, window):
        """The window's title as a window manager shows it (_NET_WM_NAME first)."""
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            out = subprocess.run(["xprop", "-id", str(window), prop], env=self.env(),
                                 capture_output=True, text=True, timeout=10).stdout
            if "=" in out:
                value = out.split("=", 1)[1].strip()
                if value.startswith('"') and value.endswith('"'):
                    return value[1:-1]
        return None

    def dialogs(self, name=TITLE):
        """Mapped windows smaller than the game's, titled like the game: message boxes."""
        return [(w, (width, height)) for w, _, mapped, width, height in self.all_windows()
                if mapped and width < 640 and self.title_of(w) == name]

    def request_close(self, window):
        """What a window manager sends when the player clicks the close button."""
        protocols = _x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        delete = _x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete
        event.xclient.data[1] = 0  # CurrentTime
        _x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        _x11.XSync(self.display, 0)

    def shot(self, x, y, w, h):
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            fail(f"cannot read the screen at {x},{y} {w}x{h}")
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                fail(f"unexpected screen format: {img.bits_per_pixel} bits per pixel")
            data = ctypes.string_at(img.data, img.bytes_per_line * h)
            return Shot(data, w, h, img.bytes_per_line, x, y)
        finally:
            image.contents.destroy_image(image)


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

    def __init__(self, x_server, window, geometry):
        self.x = x_server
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

    def __init__(self, x_server, binary, workdir, args=(), extra_env=None, user=None):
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
        self.process = subprocess.Popen(command, cwd=workdir, env=env, stdout=self._out,
                                        stderr=self._err, stdin=subprocess.DEVNULL)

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

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()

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
        self.x.xdotool("windowfocus", "--sync", window)
        return GameWindow(self.x, window, geometry)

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
        self.x.xdotool("windowfocus", "--sync", window)
        self.x.key("Return")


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
