#!/usr/bin/env python3
"""The Windows release files in dist/, as a Windows player and a packager get
them:
  resources     brimvex.exe and the installer carry the icon in its five sizes,
                each image the committed one pixel for pixel; the version
                1.0.2.0 with its names; brimvex.exe the manifest (asInvoker,
                Windows 7 to 11, aware of the system's DPI); the zip's
                README.txt tells the controls, the menu, the save;
  installer     in a fresh Wine prefix: the silent install (status 0) puts
                exactly the zip's files and the uninstaller into
                %LOCALAPPDATA%\\Programs\\Brimvex, writes the uninstall entry and
                the Start-menu shortcut (its target and working directory read
                from the .lnk); the game started through the shortcut shows
                the title and, on its close request, writes a valid
                savegame.dat in the install folder; with the game running,
                neither install nor uninstall changes anything, and the
                uninstaller run by the player shows a box whose Cancel
                ends it; an install
                over an older version with one more file removes that file and
                keeps the save byte for byte; the silent uninstall leaves only
                savegame.dat, removes the entry and the shortcut, and a
                reinstall finds the save again; run by the player, the
                uninstaller's first and last pages say that the best score
                stays, and where, and the installer's folder page reads
                cleanly, its last page tells the controls and the save's
                place, both last pages show the generated picture pixel for
                pixel (their texts read from the running wizard with
                window_texts.exe), and "Play Brimvex! now" starts the game;
  reproducible  the game rebuilt and both archives repacked from a copy of the
                sources in another folder, with another umask and time zone,
                give the same bytes as the release (the cross-built libraries
                are reused).

usage: release_test.py DIST REPO WORK [resources|installer|reproducible]..."""

import glob
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from brimvex_e2e import (TITLE, Brimvex, GameWindow, XServer, fail, main_guard,  # noqa: E402
                         read_save, step, wait_for)
import PIL.Image  # noqa: E402  (after brimvex_e2e, which finds the interpreter that has it)
from brimvex_play import wait_title  # noqa: E402
from brimvex_wine import WINE, WINESERVER, Wine, windows_path  # noqa: E402
from held_save import tool_exe  # noqa: E402

DIST, REPO, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
PARTS = sys.argv[4:] or ["resources", "installer", "reproducible"]
VERSION = "1.0.2"
NAME = f"brimvex-{VERSION}-windows-x86_64"
ZIP = os.path.join(DIST, f"{NAME}.zip")
SETUP = os.path.join(DIST, f"{NAME}-setup.exe")
ICON_SIZES = [16, 24, 32, 48, 256]
PUBLISHER = "The Brimvex! developers"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimvex"
SILENT = {"ALSOFT_DRIVERS": "null"}
# The side picture of the first and last pages, as the asset generator makes it.
PICTURE = os.path.join(REPO, "packaging", "windows", "finish-page.bmp")
PICTURE_SIZE = (164, 314)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, check=True, **kwargs).stdout


# -- resources ------------------------------------------------------------


def icon_images(binary):
    """{size: RGBA pixels} of the binary's first icon group, as Explorer reads it."""
    scratch = tempfile.mkdtemp(prefix="brimvex-icon-")
    try:
        group = os.path.join(scratch, "group.ico")
        with open(group, "wb") as f:
            f.write(run("wrestool", "-x", "-t14", binary))
        run("icotool", "-x", "-o", scratch, group)
        images = {}
        for path in sorted(glob.glob(os.path.join(scratch, "*.png"))):
            with PIL.Image.open(path) as image:
                if image.width in images:
                    fail(f"two {image.width} px images in the icon of {binary}")
                images[image.width] = (image.size, list(image.convert("RGBA").getdata()))
        return images
    finally:
        shutil.rmtree(scratch)


def check_icon(binary):
    images = icon_images(binary)
    if sorted(images) != ICON_SIZES:
        fail(f"icon sizes {sorted(images)}, expected {ICON_SIZES}")
    for size in ICON_SIZES:
        committed = os.path.join(REPO, "packaging", "windows", "icon", f"brimvex-{size}.png")
        with PIL.Image.open(committed) as image:
            expected = ((size, size), list(image.convert("RGBA").getdata()))
        if images[size] != expected:
            fail(f"the {size} px icon image differs from {committed}")


def version_info(binary):
    """(file version, {string: value}) of the binary's VS_VERSIONINFO."""
    data = run("wrestool", "-x", "-R", "-t16", binary)

    def node(offset):
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        end = offset + length
        key_end = data.index(b"\0\0", offset + 6)
        while (key_end - offset) % 2:
            key_end = data.index(b"\0\0", key_end + 1)
        key = data[offset + 6:key_end].decode("utf-16-le")
        pos = (key_end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        value = data[pos:pos + size]
        pos = (pos + size + 3) & ~3
        children = []
        while pos < end:
            child, pos = node(pos)
            children.append(child)
        return (key, value, children), (end + 3) & ~3

    (key, fixed, children), _ = node(0)
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed)
    if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD:
        fail(f"no VS_VERSIONINFO in {binary}")
    version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    strings = {}
    for block, _, tables in children:
        if block == "StringFileInfo":
            for _, _, entries in tables:
                for name, value, _ in entries:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    return version, strings


def check_version(binary, expected):
    version, strings = version_info(binary)
    print(f"   {os.path.basename(binary)}: {version} {strings}", flush=True)
    if version != f"{VERSION}.0":
        fail(f"file version {version}, expected {VERSION}.0")
    wrong = {k: (strings.get(k), v) for k, v in expected.items() if strings.get(k) != v}
    if wrong:
        fail(f"version strings (found, expected): {wrong}")


def check_manifest(binary):
    manifest = ET.fromstring(run("wrestool", "-x", "-R", "-t24", binary))
    found = {el.tag.split("}")[1]: el for el in manifest.iter()}
    level = found["requestedExecutionLevel"].get("level")
    systems = {el.get("Id") for el in manifest.iter() if el.tag.endswith("}supportedOS")}
    dpi = found["dpiAware"].text.strip()
    print(f"   level {level}, {len(systems)} systems, dpiAware {dpi}", flush=True)
    windows_7_to_11 = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                       "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                       "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
    if (level, systems, dpi) != ("asInvoker", windows_7_to_11, "true"):
        fail("the manifest does not run the game as the player, on Windows 7 to 11, "
             "aware of the system's DPI")


def copyright_line():
    with open(os.path.join(REPO, "LICENSE")) as f:
        return next(line.strip() for line in f if line.startswith("Copyright "))


# What the zip's README.txt must tell a player, each in these words; the
# game's own texts in double quotes.
README_TELLS = [
    "How to play",
    "Press the left mouse button on a tile and pull along its row or column",
    "Up and Down arrows or the mouse pointer pick an entry; Z, Return or a left click takes it.",
    'Escape opens the pause menu: "Resume" goes on exactly where you were, "Quit" returns to '
    "the title.",
    "Z, Return, Escape or a click goes back.",
    '"Start Game"', '"Practice"', '"Window Mode"', '"Fullscreen"', '"Credits"', '"Exit"',
    "Your best score is saved when you quit a game to the title",
    "savegame.dat", "leaves savegame.dat",
]


def check_readme():
    with zipfile.ZipFile(ZIP) as z:
        text = " ".join(z.read("README.txt").decode("ascii").split())
    missing = [phrase for phrase in README_TELLS if phrase not in text]
    if missing:
        fail(f"README.txt does not tell: {missing}")


def resources(x):
    game = os.path.join(WORK, "zip", "brimvex.exe")
    with zipfile.ZipFile(ZIP) as z, open(game, "rb") as f:
        if z.read("brimvex.exe") != f.read():
            fail(f"{game} is not the zip's brimvex.exe")
    names = {"ProductName": "Brimvex!", "CompanyName": PUBLISHER,
             "LegalCopyright": copyright_line(), "ProductVersion": VERSION}
    with step("brimvex.exe carries the icon in its five sizes, the committed images"):
        check_icon(game)
    with step(f"brimvex.exe carries the version {VERSION}.0 and its names"):
        check_version(game, dict(names, FileDescription="Brimvex!",
                                 OriginalFilename="brimvex.exe"))
    with step("brimvex.exe carries the manifest"):
        check_manifest(game)
    with step("the zip's README.txt tells the controls, the save and what uninstalling keeps"):
        check_readme()
    with step("the installer carries the same icon and the version"):
        check_icon(SETUP)
        check_version(SETUP, dict(names, OriginalFilename=os.path.basename(SETUP)))


# -- installer ------------------------------------------------------------


class Installed:
    """The game installed in a Wine prefix of its own, as a player has it."""

    def __init__(self, root, x):
        shutil.rmtree(root, ignore_errors=True)
        self.wine = Wine(root)
        self.x = x
        self.wine.boot(x)
        users = [u for u in glob.glob(os.path.join(self.wine.prefix, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        if len(users) != 1:
            fail(f"expected one user in the prefix: {users}")
        self.user = users[0]
        self.folder = os.path.join(self.user, "AppData", "Local", "Programs", "Brimvex")
        self.shortcut = os.path.join(self.user, "AppData", "Roaming", "Microsoft", "Windows",
                                     "Start Menu", "Programs", "Brimvex!.lnk")
        self.save = os.path.join(self.folder, "savegame.dat")

    def c_path(self, path):
        """The path on the prefix's drive C: as Windows names it there."""
        inside = os.path.relpath(path, os.path.join(self.wine.prefix, "drive_c"))
        return "C:\\" + inside.replace("/", "\\")

    def wine_run(self, *args, everything=False, timeout=120):
        """A Windows program's status at its end; with everything, after every
        process of the prefix ended, as for the uninstaller, which runs a copy
        of itself and returns at once."""
        result = subprocess.run([WINE, *args], env=dict(self.x.env(), **self.wine.env()),
                                capture_output=True, timeout=timeout)
        if everything:
            subprocess.run([WINESERVER, "-w"], env=dict(os.environ, **self.wine.env()),
                           timeout=timeout)
        return result.returncode

    def install(self, setup):
        return self.wine_run(setup, "/S")

    def uninstall_waiting(self):
        """The uninstaller run in place, which waits for its end and gives its status."""
        return self.wine_run(windows_path(os.path.join(self.folder, "Uninstall.exe")), "/S",
                             "_?=" + windows_path(self.folder))

    def tree(self):
        """{path: bytes} of every file in the install folder."""
        files = {}
        for top, _, names in os.walk(self.folder):
            for name in names:
                path = os.path.join(top, name)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, self.folder).replace(os.sep, "/")] = f.read()
        return files

    def registry(self):
        """{value: data} of the uninstall entry, as reg.exe shows them; None without it."""
        result = subprocess.run([WINE, "reg", "query", UNINSTALL_KEY],
                                env=dict(self.x.env(), **self.wine.env()), capture_output=True,
                                text=True, timeout=60)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                data = parts[2] if len(parts) == 3 else ""
                values[parts[0]] = int(data, 16) if parts[1] == "REG_DWORD" else data
        return values

    def start_by_shortcut(self):
        """The game started as the Start menu starts it, a Brimvex run to drive."""
        launcher = os.path.join(self.wine.root, "bin", "brimvex-shortcut")
        os.makedirs(os.path.dirname(launcher), exist_ok=True)
        with open(launcher, "w") as f:
            # start returns at once; the run lasts while the prefix has processes.
            f.write(f'#!/bin/sh\n"{WINE}" start "{self.c_path(self.shortcut)}" || exit 1\n'
                    f'exec "{WINESERVER}" -w\n')
        os.chmod(launcher, 0o755)
        scratch = tempfile.mkdtemp(prefix="brimvex-shortcut-")
        return Brimvex(self.x, launcher, scratch, extra_env=self.wine.env(**SILENT))


def read_lnk(path):
    """(target, working directory) of a shell link: the target from its link
    information's local path, the working directory from its strings."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\0\0\0":
        fail(f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, info_flags, _, local_offset = struct.unpack_from("<IIIII", data, pos)
        if info_flags & 0x1:
            start = pos + local_offset
            target = data[start:data.index(b"\0", start)].decode("cp1252")
        pos += size
    unicode = flags & 0x80
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "args"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            size = count * 2 if unicode else count
            raw = data[pos + 2:pos + 2 + size]
            # Wine counts the terminating NUL, Windows does not.
            strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            pos += 2 + size
    return target, strings.get("workdir")


def zip_tree():
    with zipfile.ZipFile(ZIP) as z:
        return {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}


def check_tree(installed, expected, what):
    got = installed.tree()
    if set(got) != set(expected):
        fail(f"{what}: missing {sorted(set(expected) - set(got))}, "
             f"extra {sorted(set(got) - set(expected))}")
    differing = sorted(name for name in expected if got[name] != expected[name])
    if differing:
        fail(f"{what}: files differ from the release: {differing}")


def older_installer(work):
    """The installer of an "older version": the release with one more file,
    which the release no longer ships."""
    folder = os.path.join(work, "older")
    shutil.rmtree(folder, ignore_errors=True)
    with zipfile.ZipFile(ZIP) as z:
        z.extractall(folder)
    with open(os.path.join(folder, "data", "retired.png"), "wb") as f:
        f.write(b"a picture the next version does without")
    setup = os.path.join(work, "older-setup.exe")
    subprocess.run(["bash", os.path.join(REPO, "scripts", "windows", "installer.sh"), folder,
                    "1.0.1", os.path.join(WORK, "game", "windows", "brimvex.ico"), setup,
                    os.path.join(work, "older-nsis")], check=True)
    return setup


def play_through_shortcut(installed):
    game = installed.start_by_shortcut()
    try:
        window = game.game_window(timeout=60)
        wait_title(window, "the title")
        return game, window
    except BaseException:
        game.kill()
        raise


def cancel_the_running_game_box(installed):
    """The uninstaller as the player runs it, with the game running: past its
    first page, a box with Retry and Cancel; Cancel ends it with status 2."""
    x = installed.x
    caption = "Brimvex! Uninstall"

    def windows():
        return [(w, height) for w, title, mapped, _, height in x.all_windows()
                if mapped and (title or "").strip() == caption]
    uninstaller = subprocess.Popen(
        [WINE, windows_path(os.path.join(installed.folder, "Uninstall.exe")),
         "_?=" + windows_path(installed.folder)],
        env=dict(x.env(), **installed.wine.env()), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    try:
        wizard, _ = wait_for("the uninstaller's window", lambda: windows() and windows()[0], 60)
        x.focus(wizard)
        x.key("Return")  # "Uninstall"
        box = wait_for("the box that the game is running",
                       lambda: [w for w, height in windows() if w != wizard], 60)[0]
        x.focus(box)
        x.key("Escape")  # Cancel
        status = uninstaller.wait(60)
        print(f"   the box came; Cancel: status {status}", flush=True)
        if status != 2:
            fail(f"status {status} after Cancel, expected 2")
    finally:
        if uninstaller.poll() is None:
            uninstaller.kill()


class Wizard:
    """The installer or the uninstaller as the player runs it, page by page:
    the texts and the picture of each page read from the running program."""

    def __init__(self, installed, caption, *command):
        self.installed, self.caption = installed, caption
        self.x = installed.x
        self.process = subprocess.Popen(
            [WINE, *command], env=dict(self.x.env(), **installed.wine.env(**SILENT)),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(f'the window "{caption}"', self.find, 60)

    def find(self):
        found = [w for w, title, mapped, _, _ in self.x.all_windows()
                 if mapped and (title or "").strip() == self.caption]
        return found[0] if found else None

    def controls(self):
        """[(kind, (left, top, width, height), text)] of the page shown now."""
        wine = self.installed.wine
        result = subprocess.run([WINE, tool_exe(wine, "window_texts"), self.caption],
                                env=dict(self.x.env(), **wine.env()), capture_output=True,
                                timeout=60)
        found = []
        for line in result.stdout.decode("utf-8", errors="replace").splitlines():
            kind, place, text = line.split("\t", 2)
            found.append((kind, tuple(int(v) for v in place.split(",")),
                          text.replace("\\n", "\n")))
        return found

    def texts(self):
        return [text for kind, _, text in self.controls() if kind == "text" and text]

    def page(self, what, shown):
        """The texts of the page once `shown` (a text on it) is there, the
        screen saved beside the test's work as PAGE.png for a look."""
        texts = wait_for(what, lambda: (lambda t: t if shown in t else None)(self.texts()), 60)
        self.keep_screen(what)
        print("   " + "\n   ".join(repr(t) for t in texts), flush=True)
        return texts

    def keep_screen(self, what):
        folder = os.path.join(WORK, "installer-pages")
        os.makedirs(folder, exist_ok=True)
        name = "".join(c if c.isalnum() else "-" for c in what.lower()).strip("-")
        screen = self.x.display.screen()
        self.x.shot(0, 0, screen.width_in_pixels, screen.height_in_pixels).save_png(
            os.path.join(folder, name + ".png"))

    def check_picture(self):
        """The page's picture is the generated one, pixel for pixel, as large
        as it is: a stretch to the panel, which Wine's dialog font makes wider
        than Windows' does, would smear the pixel art."""
        pictures = [place for kind, place, _ in self.controls() if kind == "bitmap"]
        if len(pictures) != 1:
            fail(f"expected one picture on the page, found {pictures}")
        left, top, width, height = pictures[0]
        print(f"   the picture: {width}x{height} at {left},{top}", flush=True)
        with PIL.Image.open(PICTURE) as image:
            expected = image.convert("RGB")
        if (width, height) != PICTURE_SIZE or expected.size != PICTURE_SIZE:
            fail(f"the picture shown is {width}x{height}, {PICTURE} {expected.size}, "
                 f"expected {PICTURE_SIZE}")
        if self.x.shot(left, top, width, height).image.tobytes() != expected.tobytes():
            fail(f"the picture shown is not {PICTURE}")

    def press(self, key):
        self.x.focus(self.window)
        self.x.key(key)

    def end(self):
        """Waits for the program, and every process it started, to end."""
        self.process.wait(60)
        subprocess.run([WINESERVER, "-w"], env=dict(os.environ, **self.installed.wine.env()),
                       timeout=120)


def expect_texts(texts, expected, what):
    # The name ends with its own "!": a full stop after it reads as a typo.
    doubled = [t for t in texts if f"{TITLE}." in t]
    if doubled:
        fail(f"{what}: a full stop after the name: {doubled}")
    missing = [t for t in expected if t not in texts]
    if missing:
        fail(f"{what}: missing {missing}")


def finish_text(folder):
    return ("Play with the mouse: press the left button on a tile and pull along its row or "
            "column. Escape pauses. In the menus the Up and Down arrows or the pointer pick an "
            "entry, and Z, Return or a left click takes it.\n\n"
            f"Your best score is kept in savegame.dat in {folder}.")


def farewell_text(folder):
    return ("Brimvex! has been uninstalled from your computer.\n\n"
            f"Your best score stays in {folder}\\savegame.dat: that file and its folder are "
            "kept, so the score is there again when you reinstall. Delete the folder to remove "
            "the score too.")


def player_uninstalls(installed, folder_c, save):
    """The uninstaller as the player runs it: its pages say that the best
    score stays, and where, beside the game's picture; the save stays."""
    wizard = Wizard(installed, "Brimvex! Uninstall", installed.c_path(
        os.path.join(installed.folder, "Uninstall.exe")))
    try:
        texts = wizard.page("the uninstaller's first page", "Uninstall Brimvex!")
        expect_texts(texts, ["Brimvex! will be uninstalled from the following folder. Your best "
                             "score, savegame.dat, stays in it. Click Uninstall to start the "
                             "uninstallation."],
                     "the first page")
        wizard.press("Return")  # "Uninstall"
        texts = wizard.page("the uninstaller's last page", "Completing Brimvex! Uninstall")
        expect_texts(texts, [farewell_text(folder_c)], "the last page")
        wizard.check_picture()
        wizard.press("Return")  # "Finish"
        wizard.end()
    finally:
        if wizard.process.poll() is None:
            wizard.process.kill()
    left = installed.tree()
    if left != {"savegame.dat": save}:
        fail(f"left in the folder: {sorted(left)}")


def player_installs(installed, folder_c, names):
    """The installer as the player runs it: the folder page's words, the last
    page's controls and save, the game's picture; "Play Brimvex! now" starts
    the game in the install folder."""
    wizard = Wizard(installed, "Brimvex! Setup", SETUP)
    try:
        texts = wizard.page("the installer's folder page", "Choose Install Location")
        expect_texts(texts, ["Choose the folder in which Brimvex! is installed.",
                             "Setup will install Brimvex! in the following folder, which is "
                             "your own, so no administrator is needed; your best score is kept "
                             "in it as well. To install in a different folder, click Browse and "
                             "select another folder. Click Install to start the installation."],
                     "the folder page")
        wizard.press("Return")  # "Install"
        texts = wizard.page("the installer's last page", "Completing Brimvex! Setup")
        expect_texts(texts, [finish_text(folder_c), "Play Brimvex! now"], "the last page")
        wizard.check_picture()
        wizard.press("Return")  # "Finish", with "Play Brimvex! now" ticked
        window = wait_for("the game started by the last page",
                          lambda: (installed.x.search(TITLE) or [None])[0], 60)
        wait_title(GameWindow(installed.x, window[0], window[1]), "the title")
        installed.x.request_close(window[0])
        wizard.end()
    finally:
        if wizard.process.poll() is None:
            wizard.process.kill()
    if read_save(installed.save) is None:
        fail("the game started by the last page wrote no valid savegame.dat in the folder")
    if set(installed.tree()) != names:
        fail(f"the folder holds {sorted(installed.tree())}, expected {sorted(names)}")


def installer(x):
    release = zip_tree()
    with step("the Wine prefix is fresh"):
        installed = Installed(os.path.join(WORK, "wine-installer"), x)
    try:
        check_installer(installed, release)
    finally:
        installed.wine.stop()


def check_installer(installed, release):
    with step("the silent install: status 0, the zip's files and the uninstaller"):
        status = installed.install(SETUP)
        if status != 0:
            fail(f"status {status}")
        release_installed = dict(release, **{"Uninstall.exe": installed.tree().get(
            "Uninstall.exe", b"")})
        if not release_installed["Uninstall.exe"]:
            fail("no Uninstall.exe")
        check_tree(installed, release_installed, "the installed folder")

    with step("the uninstall entry"):
        values = installed.registry()
        if values is None:
            fail(f"no {UNINSTALL_KEY}")
        location = values.get("InstallLocation", "")
        folder_c = location
        if not location.lower().endswith(r"\appdata\local\programs\brimvex"):
            fail(f"InstallLocation {location!r} is not %LOCALAPPDATA%\\Programs\\Brimvex")
        uninstaller = f"{location}\\Uninstall.exe"
        size_kb = (sum(len(b) for b in release.values()) + 1023) // 1024
        expected = {
            "DisplayName": "Brimvex!", "DisplayVersion": VERSION, "Publisher": PUBLISHER,
            "DisplayIcon": f"{location}\\brimvex.exe", "InstallLocation": location,
            "UninstallString": f'"{uninstaller}"', "QuietUninstallString": f'"{uninstaller}" /S',
            "EstimatedSize": size_kb, "NoModify": 1, "NoRepair": 1}
        print(f"   {values}", flush=True)
        wrong = {k: (values.get(k), v) for k, v in expected.items() if values.get(k) != v}
        if wrong:
            fail(f"values (found, expected): {wrong}")

    with step('the Start-menu shortcut "Brimvex!" starts brimvex.exe in the install folder'):
        if not os.path.isfile(installed.shortcut):
            fail(f"no {installed.shortcut}")
        target, workdir = read_lnk(installed.shortcut)
        print(f"   target {target!r}, working directory {workdir!r}", flush=True)
        if (target or "").lower() != f"{folder_c}\\brimvex.exe".lower() or (
                workdir or "").lower() != folder_c.lower():
            fail(f"expected the target {folder_c}\\brimvex.exe in {folder_c}")

    with step("through the shortcut the game shows the title, and its close request "
              "writes a valid savegame.dat in the install folder"):
        game, window = play_through_shortcut(installed)
        try:
            x = installed.x
            x.request_close(window.id)
            if game.wait_exit("the close request", timeout=60) != 0:
                fail("non-zero exit status")
        finally:
            game.kill()
        if read_save(installed.save) is None:
            fail("no valid savegame.dat in the install folder")
        with open(installed.save, "rb") as f:
            save = f.read()

    with step("while the game runs, neither install nor uninstall changes anything; "
              "the player's uninstaller asks to Retry or Cancel"):
        before = installed.tree()
        game, window = play_through_shortcut(installed)
        try:
            install_status = installed.install(SETUP)
            uninstall_status = installed.uninstall_waiting()
            print(f"   install status {install_status}, uninstall status {uninstall_status}",
                  flush=True)
            if install_status == 0 or uninstall_status == 0:
                fail("reported success with the game running")
            if installed.tree() != before or installed.registry() is None:
                fail("the install folder or the uninstall entry changed")
            cancel_the_running_game_box(installed)
            if installed.tree() != before or installed.registry() is None:
                fail("the install folder or the uninstall entry changed after Cancel")
            if not game.alive():
                fail("the game was ended")
            installed.x.request_close(window.id)
            game.wait_exit("the close request", timeout=60)
        finally:
            game.kill()

    with step("over an older version with one more file: that file goes, the save stays"):
        older = older_installer(os.path.join(WORK, "release-test"))
        if installed.install(older) != 0:
            fail("the older version's install failed")
        if "data/retired.png" not in installed.tree():
            fail("the older version's extra file was not installed")
        if installed.install(SETUP) != 0:
            fail("the install over the older version failed")
        check_tree(installed, dict(release_installed, **{"savegame.dat": save}),
                   "the upgraded folder")
        if installed.registry().get("DisplayVersion") != VERSION:
            fail(f"the entry names version {installed.registry().get('DisplayVersion')}")

    with step("the silent uninstall leaves savegame.dat alone, removes the entry and "
              "the shortcut"):
        uninstall = installed.registry()["QuietUninstallString"]
        program = uninstall.split('"')[1]
        installed.wine_run(program, "/S", everything=True)
        left = installed.tree()
        if left != {"savegame.dat": save}:
            fail(f"left in the folder: {sorted(left)}")
        if installed.registry() is not None:
            fail(f"{UNINSTALL_KEY} is still there")
        if os.path.exists(installed.shortcut):
            fail("the shortcut is still there")

    with step("a reinstall finds the save as it was"):
        if installed.install(SETUP) != 0:
            fail("the reinstall failed")
        check_tree(installed, dict(release_installed, **{"savegame.dat": save}),
                   "the reinstalled folder")

    with step("the player's uninstaller says on its first and last pages that the best score "
              "stays, and where, beside the game's own picture"):
        player_uninstalls(installed, folder_c, save)

    with step("the player's installer: clean words on the folder page, the controls and the "
              "save's place on the last page, the game's own picture; \"Play Brimvex! now\" "
              "starts the game"):
        player_installs(installed, folder_c, set(release_installed) | {"savegame.dat"})


# -- reproducible ---------------------------------------------------------


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def release_hashes(dist, work):
    return {name: sha256(path) for name, path in (
        ("brimvex.exe", os.path.join(work, "zip", "brimvex.exe")),
        ("OpenAL32.dll", os.path.join(work, "zip", "OpenAL32.dll")),
        (os.path.basename(ZIP), os.path.join(dist, os.path.basename(ZIP))),
        (os.path.basename(SETUP), os.path.join(dist, os.path.basename(SETUP))))}


def reproducible(x):
    first = release_hashes(DIST, WORK)
    with step("SHA256SUMS lists the release files"):
        sums = run("sha256sum", "-c", "SHA256SUMS", cwd=DIST).decode()
        print("   " + sums.strip().replace("\n", "\n   "), flush=True)
        if sorted(line.split(":")[0] for line in sums.splitlines()) != sorted(
                [os.path.basename(ZIP), os.path.basename(SETUP)]):
            fail("SHA256SUMS does not list exactly the zip and the installer")
    other = tempfile.mkdtemp(prefix="brimvex-rebuild-")
    try:
        with step("a rebuild elsewhere, umask 077, another time zone: the same bytes"):
            tree = os.path.join(other, "another folder", "brimvex")
            files = run("git", "-C", REPO, "ls-files", "-z").decode().split("\0")
            for name in filter(None, files):
                source = os.path.join(REPO, name)
                if os.path.isfile(source):
                    os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                    shutil.copy(source, os.path.join(tree, name))
            epoch = os.environ.get("SOURCE_DATE_EPOCH") or run(
                "git", "-C", REPO, "log", "-1", "--format=%ct").decode().strip()
            env = dict(os.environ, TZ="Pacific/Kiritimati", BRIMVEX_GOLDEN_TOOL="OFF",
                       SOURCE_DATE_EPOCH=epoch)
            work = os.path.join(other, "work")
            dist = os.path.join(other, "dist")
            subprocess.run(["bash", "-c", 'umask 077 && exec bash "$@"', "-",
                            os.path.join(tree, "scripts", "windows", "release.sh"), tree, work,
                            os.path.join(WORK, "prefix"), os.path.join(WORK, "sources"), dist],
                           env=env, check=True)
            second = release_hashes(dist, work)
            for name in first:
                print(f"   {first[name]}  {name}", flush=True)
            differing = sorted(n for n in first if first[n] != second[n])
            if differing:
                fail(f"different bytes: {differing}")
    finally:
        shutil.rmtree(other, ignore_errors=True)


def main():
    for part in PARTS:
        x = XServer()
        try:
            {"resources": resources, "installer": installer,
             "reproducible": reproducible}[part](x)
        finally:
            x.close()


if __name__ == "__main__":
    main_guard(main)
