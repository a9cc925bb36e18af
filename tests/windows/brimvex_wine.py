"""The Windows build of the game under Wine, driven with the helpers of the
Linux end-to-end tests: a private Wine prefix, a launcher that the Linux
helpers can start like the Linux binary, the imported DLLs, and the calls of
MessageBoxA as Wine's relay trace records them."""

import os
import re
import shutil
import stat
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from brimvex_e2e import AudioCapture, fail  # noqa: E402

WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"

# What a Windows 10 or 11 machine has in its system folder; OpenAL32.dll
# travels beside the game, and nothing else may be needed.
SYSTEM_DLLS = {"ADVAPI32.dll", "AVRT.dll", "GDI32.dll", "KERNEL32.dll", "msvcrt.dll",
               "ole32.dll", "OPENGL32.dll", "SHELL32.dll", "USER32.dll", "WINMM.dll"}
SHIPPED_DLLS = {"OpenAL32.dll"}


class Wine:
    """A Wine prefix of its own, under `root`, with nothing reaching outside it:
    no desktop integration, no session bus, no sound card, a scratch home."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.home = os.path.join(self.root, "home")
        for sub in ("home/.config", "home/.cache", "home/.local/share", "home/run"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.chmod(os.path.join(self.root, "home/run"), 0o700)
        self.prefix = os.path.join(self.root, "prefix")

    def env(self, **extra):
        env = {
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No menu entries, no .NET or Gecko installers; the machine has no
            # sound card, and the captured sound comes from OpenAL's wave writer.
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=d;mshtml=d;"
                                "winealsa.drv=d;winepulse.drv=d",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "run"),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent",
        }
        env.update(extra)
        return env

    def run(self, x, *args, timeout=120):
        base = x.env() if x else dict(os.environ)
        result = subprocess.run([WINE, *args], env=dict(base, **self.env()),
                                capture_output=True, text=True, timeout=timeout)
        return result

    def boot(self, x):
        """Makes the prefix (once; it asks nothing) and has the relay trace
        record only MessageBoxA, for the runs that ask for the trace."""
        if not os.path.isdir(os.path.join(self.prefix, "drive_c")):
            self.run(x, "wineboot", "-i")
        self.run(x, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude",
                 "/d", "user32.MessageBoxA", "/f")
        self.stop()

    def stop(self):
        """Ends the prefix's wineserver and every process of it, so the next
        test starts on its own display with nothing of this one left."""
        subprocess.run([WINESERVER, "-k"], env=dict(os.environ, **self.env()),
                       capture_output=True, timeout=60)
        subprocess.run([WINESERVER, "-w"], env=dict(os.environ, **self.env()),
                       capture_output=True, timeout=60)

    def launcher(self, exe):
        """A script that starts the Windows game under Wine: what the Linux
        helpers start in place of the Linux binary, with the same arguments,
        standard streams and exit status."""
        os.makedirs(os.path.join(self.root, "bin"), exist_ok=True)
        path = os.path.join(self.root, "bin", "brimvex-wine")
        with open(path, "w") as f:
            f.write(f'#!/bin/sh\nexec "{WINE}" "{os.path.abspath(exe)}" "$@"\n')
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        return path


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineAudioCapture(AudioCapture):
    """OpenAL Soft's wave writer, configured with the Windows paths that the
    DLL inside Wine opens."""

    def __init__(self, directory):
        super().__init__(directory)
        with open(self.conf, "w") as f:
            f.write("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                    f"frequency={self.RATE}\n[wave]\nfile={windows_path(self.wav)}\n")

    def env(self):
        return {"ALSOFT_CONF": windows_path(self.conf), "ALSOFT_DRIVERS": "wave"}


MESSAGE_BOX_CALL = re.compile(
    r':Call user32\.MessageBoxA\([0-9a-f]+,[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",([0-9a-f]+)\)')
MESSAGE_BOX_RETURN = re.compile(r":Ret  user32\.MessageBoxA\(\) retval=([0-9a-f]+)")


def message_box_calls(trace):
    """(text, caption, type, result) of every MessageBoxA call in a relay trace;
    the text with its escapes (\\n) undone."""
    calls = [(m.group(1).encode().decode("unicode_escape"), m.group(2), int(m.group(3), 16))
             for m in MESSAGE_BOX_CALL.finditer(trace)]
    results = [int(m.group(1), 16) for m in MESSAGE_BOX_RETURN.finditer(trace)]
    return [call + (results[i] if i < len(results) else None,) for i, call in enumerate(calls)]


def imported_dlls(exe):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                         text=True, check=True).stdout
    return {line.split("DLL Name:", 1)[1].strip() for line in out.splitlines()
            if "DLL Name:" in line}


def check_imports(binary, shipped=True):
    """The DLLs the binary imports, failing unless they are all Windows' own
    or (for the game) the shipped OpenAL32.dll, which the game must load."""
    dlls = imported_dlls(binary)
    allowed = SYSTEM_DLLS | (SHIPPED_DLLS if shipped else set())
    if dlls - allowed:
        fail(f"{os.path.basename(binary)} needs DLLs that Windows does not have: "
             f"{sorted(dlls - allowed)}")
    if shipped and not SHIPPED_DLLS <= dlls:
        fail(f"{os.path.basename(binary)} does not load OpenAL32.dll: {sorted(dlls)}")
    return dlls
