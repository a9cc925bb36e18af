#!/usr/bin/env bash
# Regenerates every golden frame under tests/golden/ from the current code.
# Look at each rewritten picture before committing it (see docs/TESTING.md,
# "Golden frames"). With --check, compares instead and writes nothing there.
# Builds into build/ when needed; provides a virtual display when none is set.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BRIMVEX_BUILD_DIR:-build}
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
export LP_NUM_THREADS=1
export ALSOFT_DRIVERS=null
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j "$(nproc)" --target brimvex_golden
if [ "${1:-}" = "--check" ]; then
    exec "$build/tests/golden/brimvex_golden" --check tests/golden --failures "$build/golden-failures"
fi
"$build/tests/golden/brimvex_golden" --write tests/golden
git status --short tests/golden
