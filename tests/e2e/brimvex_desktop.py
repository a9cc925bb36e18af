"""The desktops players use, for the end-to-end tests: a virtual X screen of a
given size, with one monitor or several on it, with a real window manager
(openbox, mutter, xfwm4) and a panel along its bottom (or top) edge, a bare one
with none, or headless Weston with its Xwayland.

Entry points:
  start_desktop(kind, width, height, scale, monitors)   an XServer-like object with
      .work_area()        (left, top, width, height) windows may use
      .frame_of(window)   (left, top, width, height) of the window with the
                          frame the window manager draws, as far as it tells
      .screen_size()      (width, height) of the X screen
      .monitors           (left, top, width, height) of each monitor
      .share(monitor)     the monitor's share of the work area
      .close()            ends the window manager, the panel and the server
  KINDS                   the kinds start_desktop knows
  closed_at_once(x, start, save, starts)   starts the game again and again,
      each time closed by one request as soon as its window is there
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import Xlib.error
from Xlib import X, Xatom

import PIL.Image

from brimvex_e2e import Shot, XServer, fail, read_save, wait_for

KINDS = ("openbox", "mutter", "xfwm4", "none", "weston")
PANEL = 40  # the height of the panel along the screen's bottom edge
WESTON_PANEL = 32  # Weston's own panel along the top of its output, at scale 1
WESTON_TITLE = 27  # the title bar Weston draws above a window, at scale 1


class Desktop(XServer):
    """A private Xvfb of the given size, a window manager on it and a panel
    (a dock window with a strut) that the window manager takes off the work
    area, as a desktop's task bar is."""

    def __init__(self, kind, width, height, panel_at="bottom", monitors=()):
        self.kind = kind
        self.extra = []  # (process, what) to end on close
        self.home = tempfile.mkdtemp(prefix="brimvex-desktop-")
        # Monitors made with xrandr last only while the server has a client,
        # unless it never resets.
        super().__init__(screen=f"{width}x{height}", options=["-noreset"] if monitors else [])
        self.monitors = [tuple(m) for m in monitors] or [(0, 0, width, height)]
        if monitors:
            self.set_monitors(monitors)
        if kind == "none":
            return
        command = {"openbox": ["openbox"],
                   "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
                   "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off"]}[kind]
        # Nothing of the machine's or the user's settings: a scratch home.
        env = self.env(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                       XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        wm = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
        self.extra.append((wm, kind))
        check = self.atom("_NET_SUPPORTING_WM_CHECK")

        def managing():
            if wm.poll() is not None:
                fail(f"{kind} ended with status {wm.returncode}")
            return self.root.get_full_property(check, Xatom.WINDOW)
        wait_for(f"{kind} to manage the screen", managing, timeout=10)
        # Along the bottom as most desktops have it, along the top (GNOME's
        # bar, LXQt's or Xfce's panel moved there) or down the left (Ubuntu's dock).
        if panel_at == "left":
            place = (0, 0, PANEL, height)
            strut = [PANEL, 0, 0, 0]
            partial = [0, height - 1, 0, 0, 0, 0, 0, 0]
        else:
            place = (0, 0 if panel_at == "top" else height - PANEL, width, PANEL)
            strut = [0, 0, PANEL, 0] if panel_at == "top" else [0, 0, 0, PANEL]
            partial = [0, 0, 0, 0] + ([0, width - 1, 0, 0] if panel_at == "top" else [0, 0, 0, width - 1])
        self.panel = self.root.create_window(
            *place, 0, self.display.screen().root_depth,
            X.InputOutput, X.CopyFromParent, background_pixel=0x303030)
        self.panel.change_property(self.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                                   [self.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        self.panel.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                                   strut + partial)
        self.panel.change_property(self.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, strut)
        # Where it was made (USPosition, PPosition), or a window manager places it.
        self.panel.change_property(self.atom("WM_NORMAL_HINTS"), self.atom("WM_SIZE_HINTS"), 32,
                                   [1 | 4 | 8, *place] + [0] * 13)
        # A window manager that has only just claimed the screen may not take a
        # map request yet: asked again until the panel is shown.
        deadline = time.monotonic() + 20
        while not self.viewable(self.panel):
            if time.monotonic() > deadline:
                fail(f"{kind} did not show the panel")
            self.panel.unmap()
            self.panel.map()
            self.display.sync()
            for _ in range(10):
                if self.viewable(self.panel):
                    break
                time.sleep(0.05)
        left = panel_at == "left"
        if monitors:
            # Each window manager has its own idea of a work area over several
            # monitors (xfwm4 leaves out the whole lower one of two stacked).
            wait_for("the panel to change the work area",
                     lambda: self.work_area() != (0, 0, width, height), timeout=10)
            return
        wait_for("the panel to leave the work area",
                 lambda: self.work_area()[2 if left else 3] == (width if left else height) - PANEL, timeout=10)

    def set_monitors(self, monitors):
        """Monitors on the one screen as RandR 1.5 lists them: the first shows
        the server's one output, the rest none (Xvfb has one output)."""
        for number, (left, top, width, height) in enumerate(monitors):
            # At about 96 dots per inch.
            size = f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}+{left}+{top}"
            result = subprocess.run(
                ["xrandr", "--setmonitor", f"M{number}", size, "none" if number else "screen"],
                env=self.env(), capture_output=True, text=True, timeout=20)
            if result.returncode != 0:
                fail(f"xrandr did not make monitor {number} ({size}): {result.stderr.strip()}")
        listed = subprocess.run(["xrandr", "--listactivemonitors"], env=self.env(),
                                capture_output=True, text=True, timeout=20).stdout
        if not listed.startswith(f"Monitors: {len(monitors)}"):
            fail(f"the server lists other monitors than were made: {listed!r}")

    def share(self, monitor):
        """The monitor's share of the work area, or the whole monitor where
        the work area says nothing of it."""
        left, top, width, height = monitor
        al, at, aw, ah = self.work_area()
        l, t = max(left, al), max(top, at)
        r, b = min(left + width, al + aw), min(top + height, at + ah)
        return (l, t, r - l, b - t) if r > l and b > t else tuple(monitor)

    def viewable(self, window):
        try:
            return self.window(window).get_attributes().map_state == X.IsViewable
        except Xlib.error.XError:
            return False

    def screen_size(self):
        screen = self.display.screen()
        return screen.width_in_pixels, screen.height_in_pixels

    def cardinals(self, window, name):
        try:
            prop = self.window(window).get_full_property(self.atom(name), Xatom.CARDINAL)
        except Xlib.error.XError:
            return []
        return list(prop.value) if prop is not None else []

    def work_area(self):
        """What the window manager sets as the work area of the current
        desktop, or the whole screen."""
        areas = self.cardinals(self.root, "_NET_WORKAREA")
        current = (self.cardinals(self.root, "_NET_CURRENT_DESKTOP") or [0])[0]
        if len(areas) < 4 * (current + 1):
            current = 0
        if len(areas) >= 4:
            return tuple(areas[4 * current:4 * current + 4])
        return (0, 0, *self.screen_size())

    def extents(self, window):
        """(left, right, top, bottom) of the frame around the window."""
        extents = self.cardinals(window, "_NET_FRAME_EXTENTS")
        return tuple(extents[:4]) if len(extents) >= 4 else (0, 0, 0, 0)

    def frame_of(self, window):
        geometry = self.geometry(window)
        if geometry is None:
            return None
        left, right, top, bottom = self.extents(window)
        x, y, w, h = geometry
        return x - left, y - top, w + left + right, h + top + bottom

    def close(self):
        for process, _ in reversed(self.extra):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, 15)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, 9)
                    process.wait()
        self.extra = []
        super().close()
        shutil.rmtree(self.home, ignore_errors=True)


class WestonDesktop(Desktop):
    """Headless Weston with its Xwayland: the X server is Weston's, its window
    manager Weston's own. The root window cannot be read there, so pictures are
    read from the game's window; the pointer moves through XTEST alone (a core
    pointer warp on a seat without a pointer ends Xwayland)."""

    def __init__(self, width, height, scale):
        self.kind = "weston"
        self.scale = scale
        self.extra = []
        self.home = tempfile.mkdtemp(prefix="brimvex-weston-")
        runtime = os.path.join(self.home, "run")
        os.mkdir(runtime, 0o700)
        self.log = os.path.join(self.home, "weston.log")
        socket = f"brimvex-{os.getpid()}"
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        # No idle timeout: it would blank the output and stop it drawing.
        with open(self.log, "w") as log:
            self.weston = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland",
                 "--idle-time=0", "--debug", "--no-config", f"--socket={socket}",
                 f"--width={width}", f"--height={height}", f"--scale={scale}"],
                env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.extra.append((self.weston, "weston"))
        self.wayland_env = {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": socket}
        deadline = time.monotonic() + 30
        self.name = None
        while self.name is None:
            with open(self.log, errors="replace") as f:
                found = re.search(r"xserver listening on display (:\d+)", f.read())
            if found:
                self.name = found.group(1)
            elif self.weston.poll() is not None or time.monotonic() > deadline:
                with open(self.log, errors="replace") as f:
                    tail = f.read()[-2000:]
                self.close()
                fail(f"Weston did not start its Xwayland: {tail}")
            else:
                time.sleep(0.05)
        # Xwayland starts when its first client connects; the connection is it.
        self.process = self.weston
        self.connect()

    def close(self):
        if getattr(self, "display", None):
            self.display.close()
            self.display = None
        for process, _ in reversed(self.extra):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, 15)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, 9)
                    process.wait()
        self.extra = []
        shutil.rmtree(self.home, ignore_errors=True)

    def keep_screen(self, step_name):
        """Weston's output through its own screenshooter (Xwayland's root
        window cannot be read)."""
        if self.weston.poll() is not None:
            return
        script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        env = dict(os.environ, **self.wayland_env)
        try:
            subprocess.run(["weston-screenshooter"], cwd=self.home, env=env, timeout=10,
                           capture_output=True)
        except (subprocess.TimeoutExpired, OSError):
            return
        for name in os.listdir(self.home):
            if name.startswith("wayland-screenshot") and name.endswith(".png"):
                path = os.path.abspath(f"failure-{script}-weston.png")
                shutil.move(os.path.join(self.home, name), path)
                print(f"   the output at the failure: {path}", flush=True)

    def geometry(self, window):
        """The window's size, with its corner at 0,0: Xwayland's idea of where a
        window is need not be where Weston shows it, so the tests read the
        place off Weston's own picture of its output (output_box) and the
        pixels off the window itself. The pointer goes to a full-screen window
        only, whose corner is the screen's."""
        try:
            size = self.window(window).get_geometry()
        except Xlib.error.XError:
            return None
        return 0, 0, size.width, size.height

    def shot(self, x, y, w, h):
        """The rectangle read from the game's window (window coordinates)."""
        found = [window for window, (_, _, width, height) in self.search()
                 if x + w <= width and y + h <= height]
        if not found:
            fail(f"no game window holds the rectangle {x},{y} {w}x{h}")
        try:
            reply = self.window(found[0]).get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        except Xlib.error.XError as error:
            fail(f"cannot read the game's window at {x},{y} {w}x{h}: {error}")
        image = PIL.Image.frombytes("RGB", (w, h), reply.data, "raw", "BGRX")
        return Shot(image, x, y)

    def output(self):
        """Weston's output as it shows it, through its screenshooter."""
        env = dict(os.environ, **self.wayland_env)
        for name in os.listdir(self.home):
            if name.startswith("wayland-screenshot"):
                os.remove(os.path.join(self.home, name))
        try:
            subprocess.run(["weston-screenshooter"], cwd=self.home, env=env, timeout=20,
                           capture_output=True)
        except subprocess.TimeoutExpired:
            fail("weston-screenshooter did not finish")
        names = [n for n in os.listdir(self.home) if n.startswith("wayland-screenshot")]
        if not names:
            fail("weston-screenshooter wrote no picture")
        with PIL.Image.open(os.path.join(self.home, names[0])) as picture:
            return picture.convert("RGB")

    def output_box(self):
        """(left, top, width, height) of the game's picture on Weston's output
        (its dark violet, which nothing else of Weston's desktop has), once two
        pictures in a row agree, and the output's size."""
        seen = []

        def steady():
            seen.append(self.violet_box())
            return seen[-1] if len(seen) > 1 and seen[-1] == seen[-2] else None
        return wait_for("the window's place on Weston's output to settle", steady, timeout=10)

    def violet_box(self):
        picture = self.output()
        width, height = picture.size
        small = picture.resize((width // 2, height // 2), PIL.Image.NEAREST)
        pixels = small.load()
        xs, ys = [], []
        for y in range(small.size[1]):
            for x in range(small.size[0]):
                r, g, b = pixels[x, y]
                if b > r + 12 and b > g + 12 and r < 120:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (2 * min(xs), 2 * min(ys), 2 * (max(xs) - min(xs) + 1),
                2 * (max(ys) - min(ys) + 1)), (width, height)

    def work_area(self):
        """Weston's output less the panel its shell keeps along the top (which
        it does not tell X clients about)."""
        _, (width, height) = self.output_box()
        panel = WESTON_PANEL * self.scale
        return 0, panel, width, height - panel

    def frame_of(self, window):
        """Where Weston shows the window, with the title bar it draws above it
        (Weston tells no frame extents): read off its output."""
        (left, top, width, height), _ = self.output_box()
        # The output clips what lies beyond its edges: a part cut off shows
        # as a picture smaller than the window.
        _, _, inside_width, inside_height = self.geometry(window)
        if (width, height) != (inside_width * self.scale, inside_height * self.scale):
            fail(f"Weston shows {width}x{height} of the {inside_width}x{inside_height} window "
                 f"at {left},{top}: the rest is off its output")
        title = WESTON_TITLE * self.scale
        return left, top - title, width, height + title


def closed_at_once(x, start, save, starts, timeout=20):
    """Starts the game `starts` times (start() runs it once and returns its
    Brimvex); each time one close request goes out as soon as the window is
    there, and must end the game with status 0 and a save of no score. One
    request lost in a hundred would fail this nearly always over the matrix's
    starts."""
    lost = []
    started = time.monotonic()
    for run in range(starts):
        if os.path.exists(save):
            os.remove(save)
        game = start()
        try:
            def shown():
                game.check_alive("its window")
                found = [w for w, g in x.search() if g[2] >= 640]
                return found[0] if found else None
            window = wait_for("the game's window", shown, timeout=timeout, interval=0.005)
            x.request_close(window)
            try:
                status = game.process.wait(15)
            except subprocess.TimeoutExpired:  # a lost request: the game runs on
                lost.append(run)
                print(f"   start {run}: the close request was not honoured", flush=True)
                continue
            saved = read_save(save)
            if status != 0 or saved is None or saved[:2] != (0, 0):
                fail(f"start {run}: status {status}, save {saved}")
        finally:
            game.kill()
    print(f"   {starts} starts in {time.monotonic() - started:.1f} s, {len(lost)} requests "
          "not honoured", flush=True)
    if lost:
        fail(f"{len(lost)} of {starts} close requests sent at once were not honoured: "
             f"starts {lost}")


def start_desktop(kind, width, height, scale=1, monitors=()):
    if kind == "weston":
        return WestonDesktop(width, height, scale)
    if kind not in KINDS:
        fail(f"no such desktop: {kind}")
    return Desktop(kind, width, height, monitors=monitors)

