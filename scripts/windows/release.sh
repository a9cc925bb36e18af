#!/usr/bin/env bash
# Builds the game for Windows from the source tree ROOT against the
# cross-built libraries and packs the release into DIST: the portable zip,
# the installer and SHA256SUMS. Every file comes out byte for byte the same
# for the same sources, wherever the tree is and whatever the umask and time
# zone: the time stored anywhere is SOURCE_DATE_EPOCH (which must be set;
# scripts/windows.sh takes the last commit's), and file order and modes are
# fixed. BRIMVEX_GOLDEN_TOOL=OFF leaves out the golden-frame tool.
#   release.sh ROOT WORK PREFIX SOURCES DIST
set -euo pipefail
root=$(cd "$1" && pwd)
mkdir -p "$2" "$5"
work=$(cd "$2" && pwd)
prefix=$(cd "$3" && pwd)
src=$(cd "$4" && pwd)
dist=$(cd "$5" && pwd)
jobs=${BRIMVEX_JOBS:-$(nproc)}
: "${SOURCE_DATE_EPOCH:?must be set to the release time, in seconds since 1970}"
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

version=$(sed -n 's/^project(brimvex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=brimvex-$version-windows-x86_64

# -- the game, from the same sources and CMake project
t=$SECONDS
cmake -S "$root" -B "$work/game" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBRIMVEX_TESTS=OFF -DBRIMVEX_BENCH=OFF -DBRIMVEX_TOOLS=OFF \
    -DBRIMVEX_GOLDEN_TOOL="${BRIMVEX_GOLDEN_TOOL:-ON}" \
    -DSFML_STATIC_LIBRARIES=TRUE -DOpenAL_LIB="$prefix/lib/libOpenAL32.dll.a" > /dev/null
if ! cmake --build "$work/game" -j "$jobs" > "$work/game.log" 2>&1; then
    tail -n 60 "$work/game.log" >&2
    echo "windows: the game's build failed (log: $work/game.log)" >&2
    exit 1
fi
echo "windows: game built in $((SECONDS - t)) s"

# -- the portable folder: the game, its data, OpenAL32.dll beside it, the licences
pack=$work/zip
rm -rf "$pack" && mkdir -p "$pack/licenses"
x86_64-w64-mingw32-strip -o "$pack/brimvex.exe" "$work/game/brimvex.exe"
x86_64-w64-mingw32-strip -o "$pack/OpenAL32.dll" "$prefix/bin/OpenAL32.dll"
cp -r "$root/data" "$pack/data"
cp "$root/LICENSE" "$pack/LICENSE.txt"
cp "$src/sfml/license.md" "$pack/licenses/SFML.txt"
cp "$src/freetype/docs/FTL.TXT" "$pack/licenses/FreeType.txt"
cp "$src/libogg/COPYING" "$pack/licenses/libogg.txt"
cp "$src/libvorbis/COPYING" "$pack/licenses/libvorbis.txt"
cp "$src/flac/COPYING.Xiph" "$pack/licenses/FLAC.txt"
cp "$src/openal-soft/COPYING" "$pack/licenses/OpenAL-Soft.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$pack/licenses/MinGW-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$pack/licenses/GCC-runtime.txt"
openal_tarball=$(cd "$src" && ls openal-soft_*.orig.tar.*)
openal_sha=$(sha256sum "$src/$openal_tarball" | cut -d' ' -f1)
sed -e "s/@VERSION@/$version/g" -e "s/@OPENAL_TARBALL@/$openal_tarball/g" \
    -e "s/@OPENAL_SHA256@/$openal_sha/g" "$root/scripts/windows/README.txt.in" |
    sed 's/$/\r/' > "$pack/README.txt"
# What a checkout or the umask left on the files is no part of the release.
find "$pack" -type d -exec chmod 755 {} +
find "$pack" -type f -exec chmod 644 {} +
chmod 755 "$pack/brimvex.exe" "$pack/OpenAL32.dll"
find "$pack" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
files=$(cd "$pack" && find . -type f -printf '%P\n' | sort)

# -- the zip, its entries in a fixed order, without extra attributes
rm -f "$dist/$name.zip"
(cd "$pack" && echo "$files" | zip -q -X -D "$dist/$name.zip" -@)
echo "windows: $name.zip, $(stat -c %s "$dist/$name.zip") bytes"

# -- the installer of the same files
t=$SECONDS
bash "$root/scripts/windows/installer.sh" "$pack" "$version" "$work/game/windows/brimvex.ico" \
    "$dist/$name-setup.exe" "$work/nsis"
# makensis leaves in the installer's file header the time its stub was built
# (the nsis package's), which the uninstaller it writes copies; the release's
# time is the commit's. NSIS checks its data after the stub only, and the stub
# carries no PE checksum, so these four bytes are all that change.
python3 - "$dist/$name-setup.exe" "$SOURCE_DATE_EPOCH" <<'STAMP'
import struct, sys
path, epoch = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    head = f.read(4096)
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if head[pe:pe + 4] != b"PE\0\0" or struct.unpack_from("<I", head, pe + 88)[0]:
        sys.exit(f"{path}: not a PE file without a checksum")
    f.seek(pe + 8)
    f.write(struct.pack("<I", epoch))
STAMP
echo "windows: $name-setup.exe, $(stat -c %s "$dist/$name-setup.exe") bytes," \
    "made in $((SECONDS - t)) s"

# -- the release files' hashes, for `sha256sum -c SHA256SUMS` beside them
(cd "$dist" && sha256sum "$name.zip" "$name-setup.exe" > SHA256SUMS)
touch -d "@$SOURCE_DATE_EPOCH" "$dist/$name.zip" "$dist/$name-setup.exe" "$dist/SHA256SUMS"
