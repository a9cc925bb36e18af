#!/usr/bin/env bash
# Builds Brimvex! for 64-bit Windows on this Debian machine and proves it
# under Wine: installs the packages it needs, fetches the libraries' sources
# from Debian's archive, cross-builds them once into build-windows/prefix
# (reused while the recipe is unchanged), builds the game from the same CMake
# project with the MinGW-w64 toolchain file, packs
# dist/brimvex-<version>-windows-x86_64.zip and runs the Windows tests on it.
# Exits non-zero on any failure. BRIMVEX_JOBS sets the parallel build jobs,
# BRIMVEX_WINDOWS_TESTS the test parts to run (tests/windows/wine_test.py, and
# "desktop": tests/windows/wine_desktop_test.py).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build-windows
jobs=${BRIMVEX_JOBS:-$(nproc)}
export BRIMVEX_JOBS=$jobs
version=$(sed -n 's/^project(brimvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name=brimvex-$version-windows-x86_64.zip
started=$SECONDS

stage() { echo "== windows: $*"; }

bash scripts/deps.sh
mkdir -p "$work"

# -- the libraries, once: a stamp holds the hash of everything that makes them
recipe=$(cat scripts/windows/fetch.sh scripts/windows/deps.sh cmake/mingw-w64-x86_64.cmake |
    sha256sum | cut -d' ' -f1)
if [ "$(cat "$work/prefix/.recipe" 2> /dev/null)" != "$recipe" ]; then
    stage "fetching the libraries' sources from Debian's archive"
    t=$SECONDS
    bash scripts/windows/fetch.sh "$work"
    echo "windows: sources fetched in $((SECONDS - t)) s"
    stage "cross-building the libraries into build-windows/prefix"
    t=$SECONDS
    rm -rf "$work/prefix" "$work/deps"
    bash scripts/windows/deps.sh "$work/sources" "$work/deps" "$work/prefix"
    echo "$recipe" > "$work/prefix/.recipe"
    echo "windows: libraries built in $((SECONDS - t)) s"
else
    stage "reusing the libraries in build-windows/prefix"
fi

# -- the game, from the same sources and CMake project
stage "building the game"
t=$SECONDS
prefix=$work/prefix
cmake -S . -B "$work/game" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBRIMVEX_TESTS=OFF -DBRIMVEX_BENCH=OFF -DBRIMVEX_TOOLS=OFF -DBRIMVEX_GOLDEN_TOOL=ON \
    -DSFML_STATIC_LIBRARIES=TRUE -DOpenAL_LIB="$prefix/lib/libOpenAL32.dll.a" > /dev/null
if ! cmake --build "$work/game" -j "$jobs" > "$work/game.log" 2>&1; then
    tail -n 60 "$work/game.log" >&2
    echo "windows: the game's build failed (log: $work/game.log)" >&2
    exit 1
fi
echo "windows: game built in $((SECONDS - t)) s"

# -- the zip: the game, its data, OpenAL32.dll beside it, the licences
stage "packing dist/$zip_name"
pack=$work/zip
rm -rf "$pack" && mkdir -p "$pack/licenses" dist
x86_64-w64-mingw32-strip -o "$pack/brimvex.exe" "$work/game/brimvex.exe"
cp "$prefix/bin/OpenAL32.dll" "$pack/"
cp -r data "$pack/data"
cp LICENSE "$pack/LICENSE.txt"
src=$work/sources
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
    -e "s/@OPENAL_SHA256@/$openal_sha/g" scripts/windows/README.txt.in |
    sed 's/$/\r/' > "$pack/README.txt"
rm -f "dist/$zip_name"
(cd "$pack" && zip -q -X -r "$root/dist/$zip_name" .)
echo "windows: dist/$zip_name, $(stat -c %s "dist/$zip_name") bytes"

# -- the tests, on the unzipped release
stage "testing under Wine"
t=$SECONDS
unzipped=$work/test/unzipped
rm -rf "$work/test" && mkdir -p "$unzipped"
unzip -q "dist/$zip_name" -d "$unzipped"
# The golden-frame tool, where the tree has the golden frames, with the DLL it loads.
golden_exe=$work/game/tests/golden/brimvex_golden.exe
if [ -f "$golden_exe" ]; then
    mkdir -p "$work/test/golden"
    cp "$golden_exe" "$prefix/bin/OpenAL32.dll" "$work/test/golden/"
    export BRIMVEX_GOLDEN_EXE=$work/test/golden/brimvex_golden.exe
fi
passed=0
failed=0
skipped=0
for part in ${BRIMVEX_WINDOWS_TESTS:-imports play cli data session golden desktop}; do
    status=0
    if [ "$part" = desktop ]; then
        # The window's place and the first close request, on a desktop with a panel.
        python3 tests/windows/wine_desktop_test.py "$unzipped" "$root" "$work/wine" || status=$?
    else
        python3 tests/windows/wine_test.py "$unzipped" "$root" "$work/wine" "$part" || status=$?
    fi
    case $status in
        0) passed=$((passed + 1)) ;;
        77) skipped=$((skipped + 1)) ;;
        *)
            failed=$((failed + 1))
            echo "windows: part '$part' FAILED"
            ;;
    esac
done
echo "windows: tests took $((SECONDS - t)) s, the whole run $((SECONDS - started)) s"
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
