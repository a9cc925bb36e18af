#!/usr/bin/env bash
# Cross-builds the game's libraries for 64-bit Windows into PREFIX from the
# sources fetch.sh unpacked: FreeType, Ogg, Vorbis and FLAC as static
# libraries, OpenAL Soft as OpenAL32.dll (it is LGPL, so a player must be able
# to swap it), SFML 2.5.1 static on top. Usage: deps.sh SOURCES BUILD PREFIX
set -euo pipefail
toolchain=$(cd "$(dirname "$0")/../../cmake" && pwd)/mingw-w64-x86_64.cmake
src=$(cd "$1" && pwd)
mkdir -p "$2" "$3"
build=$(cd "$2" && pwd)
prefix=$(cd "$3" && pwd)
jobs=${BRIMVEX_JOBS:-$(nproc)}

common=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix"
    -DBUILD_SHARED_LIBS=OFF
    -DBUILD_TESTING=OFF
)

# One library: configure, build and install, its output kept in a log that
# is shown only when something fails.
build_one() {
    local name=$1
    shift
    local log=$build/$name.log
    local start=$SECONDS
    if ! {
        cmake -S "$src/$name" -B "$build/$name" "${common[@]}" "$@" &&
            cmake --build "$build/$name" -j "$jobs" &&
            cmake --install "$build/$name"
    } > "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "windows deps: $name failed (log: $log)" >&2
        exit 1
    fi
    echo "windows deps: $name built in $((SECONDS - start)) s"
}

build_one freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_one libogg -DINSTALL_DOCS=OFF
build_one libvorbis
# MinGW's stack protector and fortify need libssp, which would otherwise
# leave __stack_chk_fail unresolved when the game links.
build_one flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON
build_one openal-soft -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF \
    -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
    -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_STATIC_LIBGCC=ON -DALSOFT_STATIC_STDCXX=ON \
    -DALSOFT_STATIC_WINPTHREAD=ON
build_one sfml -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_NETWORK=OFF -DSFML_BUILD_EXAMPLES=OFF \
    -DSFML_BUILD_DOCS=OFF -DSFML_INSTALL_PKGCONFIG_FILES=OFF

