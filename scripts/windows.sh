#!/usr/bin/env bash
# Builds Brimvex! for 64-bit Windows on this Debian machine and proves it
# under Wine: installs the packages it needs, fetches the libraries' sources
# from Debian's archive, cross-builds them once into build-windows/prefix
# (reused while the recipe is unchanged), builds the game from the same CMake
# project with the MinGW-w64 toolchain file, packs the portable
# dist/brimvex-<version>-windows-x86_64.zip, the installer
# dist/brimvex-<version>-windows-x86_64-setup.exe and dist/SHA256SUMS
# (scripts/windows/release.sh; byte for byte the same for the same commit) and
# runs the Windows tests on them.
# Exits non-zero on any failure. BRIMVEX_JOBS sets the parallel build jobs,
# BRIMVEX_WINDOWS_TESTS the test parts to run (tests/windows/wine_test.py,
# resources, installer, reproducible in tests/windows/release_test.py,
# "desktop": tests/windows/wine_desktop_test.py, and "stamps": the time stamps
# of every program and library, tests/windows/pe_stamps_test.py).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build-windows
jobs=${BRIMVEX_JOBS:-$(nproc)}
export BRIMVEX_JOBS=$jobs
version=$(sed -n 's/^project(brimvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name=brimvex-$version-windows-x86_64.zip
setup_name=brimvex-$version-windows-x86_64-setup.exe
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

# -- the game and the release files, with the last commit's time in every one
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2> /dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH
stage "building the game, packing dist/$zip_name and dist/$setup_name"
prefix=$work/prefix
bash scripts/windows/release.sh "$root" "$work" "$prefix" "$work/sources" "$root/dist"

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
for part in ${BRIMVEX_WINDOWS_TESTS:-imports resources stamps play cli data session golden desktop installer reproducible}; do
    status=0
    part_started=$SECONDS
    case $part in
        resources | installer | reproducible)
            python3 tests/windows/release_test.py dist "$root" "$work" "$part" || status=$?
            ;;
        stamps)
            python3 tests/windows/pe_stamps_test.py dist "$SOURCE_DATE_EPOCH" "$root" "$work" ||
                status=$?
            ;;
        desktop)
            # The window's place and the first close request, on a desktop with a panel.
            python3 tests/windows/wine_desktop_test.py "$unzipped" "$root" "$work/wine" || status=$?
            ;;
        *) python3 tests/windows/wine_test.py "$unzipped" "$root" "$work/wine" "$part" || status=$? ;;
    esac
    echo "windows: part '$part' took $((SECONDS - part_started)) s"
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
