#!/usr/bin/env bash
# Sourced by the reliability scripts: builds the game and the test runner in
# build-reliability (or $BRIMVEX_BUILD) and provides an X display.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd)
build=${BRIMVEX_BUILD:-$root/build-reliability}
if [ -z "${BRIMVEX_NO_BUILD:-}" ]; then
    cmake -S "$root" -B "$build" -DBRIMVEX_BENCH=OFF -DBRIMVEX_TOOLS=OFF "${BRIMVEX_CMAKE_ARGS[@]}" > /dev/null
    cmake --build "$build" -j "$(nproc)" --target brimvex brimvex_tests > /dev/null
fi
# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh" > /dev/null
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
