#!/usr/bin/env python3
"""Every Windows program and library the release carries holds the commit's
time and nothing of the machine that built it, so two builds of one commit
can agree without a second build to compare with. Read are the installer
itself, every .exe and .dll of the zip and of the installer's payload (as 7z
unpacks it, the uninstaller included):
  - the file header's time stamp is SOURCE_DATE_EPOCH;
  - each time stamp of the export, resource (every level), debug, load
    configuration and delay-import directories is SOURCE_DATE_EPOCH or zero,
    which is how the tools write "no time";
  - no import is bound (a bound import holds the time of the DLL it was bound
    to);
  - the PE checksum is zero or right for the bytes;
  - no file of the release names the source or the build folder;
  - the NSIS plug-ins the installer unpacks for its own use are the nsis
    package's files, byte for byte (their time is Debian's, the same for
    every build).

usage: pe_stamps_test.py DIST SOURCE_DATE_EPOCH REPO WORK"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

DIST, REPO, WORK = (os.path.abspath(a) for a in (sys.argv[1], sys.argv[3], sys.argv[4]))
EPOCH = int(sys.argv[2])
NSIS_PLUGINS = "/usr/share/nsis/Plugins/amd64-unicode"
# The programs a player gets either way; a release without one is no pass.
EXPECTED = ["zip: brimvex.exe", "zip: OpenAL32.dll", "installer: brimvex.exe",
            "installer: OpenAL32.dll", "installer: Uninstall.exe"]
EXPORT, IMPORT, RESOURCE, DEBUG, LOAD_CONFIG, DELAY_IMPORT = 0, 1, 2, 6, 10, 13


class Pe:
    """The parts of a PE image that hold time stamps."""

    def __init__(self, data):
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        self.data = data
        self.pe = self.u32(0x3C)
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = self.pe + 4
        sections = self.u16(coff + 2)
        self.header_stamp = self.u32(coff + 4)
        optional = coff + 20
        self.checksum_at = optional + 64
        magic = self.u16(optional)
        dirs = optional + {0x10B: 96, 0x20B: 112}[magic]
        count = self.u32(dirs - 4)
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(count)]
        table = optional + self.u16(coff + 16)
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8)
                         for i in range(sections)]

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def offset(self, rva):
        for size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} outside every section")

    def directory(self, index):
        """(file offset, size) of a data directory, or None when it is absent."""
        if index >= len(self.dirs) or not self.dirs[index][0]:
            return None
        rva, size = self.dirs[index]
        return self.offset(rva), size

    def stamps(self):
        """[(where, stamp)] of every directory's time stamp."""
        found = []
        for index, name in ((EXPORT, "export"), (LOAD_CONFIG, "load configuration")):
            at = self.directory(index)
            if at:
                found.append((f"{name} directory", self.u32(at[0] + 4)))
        at = self.directory(RESOURCE)
        if at:
            found += self.resource_stamps(at[0], 0, "resource directory")
        at = self.directory(DEBUG)
        if at:
            for i in range(at[1] // 28):
                found.append((f"debug directory entry {i}", self.u32(at[0] + 28 * i + 4)))
        at = self.directory(DELAY_IMPORT)
        if at:
            for i in range(at[1] // 32):
                if self.u32(at[0] + 32 * i + 4):
                    found.append((f"delay import {i}", self.u32(at[0] + 32 * i + 28)))
        return found

    def resource_stamps(self, base, at, where):
        found = [(where, self.u32(base + at + 4))]
        entries = self.u16(base + at + 12) + self.u16(base + at + 14)
        for i in range(entries):
            name, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
            if target & 0x80000000:
                found += self.resource_stamps(base, target & 0x7FFFFFFF, f"{where}/{name:#x}")
        return found

    def bound_imports(self):
        """The import descriptors whose stamp is set: those bound to a DLL's time."""
        at = self.directory(IMPORT)
        bound = []
        if at:
            pos = at[0]
            while any(struct.unpack_from("<5I", self.data, pos)):
                if self.u32(pos + 4):
                    name = self.data[self.offset(self.u32(pos + 12)):].split(b"\0")[0]
                    bound.append(name.decode())
                pos += 20
        return bound

    def checksum(self):
        """The PE checksum of the bytes, its own field counted as zero."""
        data = bytearray(self.data)
        data[self.checksum_at:self.checksum_at + 4] = bytes(4)
        data += bytes(-len(data) % 2)
        total = 0
        for (word,) in struct.iter_unpack("<H", data):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        return (total & 0xFFFF) + len(self.data)


def faults_of(name, data):
    """What is wrong with one PE file, as lines of text."""
    try:
        pe = Pe(data)
    except (ValueError, KeyError, struct.error) as error:
        return [f"{name}: not a PE image ({error})"]
    faults = []
    if pe.header_stamp != EPOCH:
        faults.append(f"{name}: file header stamp {pe.header_stamp:#x}, expected {EPOCH:#x}")
    for where, stamp in pe.stamps():
        if stamp not in (0, EPOCH):
            faults.append(f"{name}: {where} stamp {stamp:#x}, expected {EPOCH:#x} or 0")
    for dll in pe.bound_imports():
        faults.append(f"{name}: the import of {dll} is bound (it carries a stamp)")
    stored = pe.u32(pe.checksum_at)
    if stored and stored != pe.checksum():
        faults.append(f"{name}: PE checksum {stored:#x}, the bytes give {pe.checksum():#x}")
    return faults


def paths_in(name, data):
    """The build machine's folders that a release file names."""
    found = []
    for folder in {REPO, WORK, os.path.realpath(REPO), os.path.realpath(WORK)}:
        for encoding in ("utf-8", "utf-16-le"):
            if folder.encode(encoding) in data:
                found.append(f"{name}: names {folder} ({encoding})")
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def is_pe(name):
    return name.lower().endswith((".exe", ".dll"))


def main():
    setups = glob.glob(os.path.join(DIST, "*-setup.exe"))
    zips = glob.glob(os.path.join(DIST, "*.zip"))
    if len(setups) != 1 or len(zips) != 1:
        print(f"FAILED: expected one installer and one zip in {DIST}", file=sys.stderr)
        return 1
    files = {}
    with zipfile.ZipFile(zips[0]) as z:
        for entry in z.namelist():
            files[f"zip: {entry}"] = z.read(entry)
    files[os.path.basename(setups[0])] = read(setups[0])
    payload = tempfile.mkdtemp(prefix="brimvex-payload-")
    plugins = []
    try:
        subprocess.run(["7z", "x", "-y", f"-o{payload}", setups[0]], check=True,
                       stdout=subprocess.DEVNULL)
        for folder, _, names in os.walk(payload):
            for entry in names:
                path = os.path.join(folder, entry)
                relative = os.path.relpath(path, payload)
                data = read(path)
                if relative.startswith("$PLUGINSDIR"):
                    plugins.append((relative, data))
                else:
                    files[f"installer: {relative}"] = data
    finally:
        shutil.rmtree(payload)

    faults = []
    checked = 0
    for name, data in sorted(files.items()):
        faults += paths_in(name, data)
        if is_pe(name):
            checked += 1
            faults += faults_of(name, data)
            print(f"   {name}: header {Pe(data).header_stamp:#x}", flush=True)
    faults += [f"{name}: missing" for name in EXPECTED if name not in files]
    for relative, data in plugins:
        if is_pe(relative):
            packaged = os.path.join(NSIS_PLUGINS, os.path.basename(relative))
            if not os.path.isfile(packaged) or read(packaged) != data:
                faults.append(f"installer: {relative} is not {packaged}")
    print(f"   {checked} PE files, {len(plugins)} plug-in files, the commit's time {EPOCH:#x}")
    if faults:
        print("FAILED:\n  " + "\n  ".join(faults), file=sys.stderr)
        return 1
    print("PASSED", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
