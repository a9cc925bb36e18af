#!/usr/bin/env bash
# No audio device (null, a driver that does not exist, an unwritable wave
# file): the game plays. No display: the messages on stderr, status 1.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
python3 tests/e2e/robust_test.py "$build/brimvex" "$root" audio
python3 tests/e2e/cli_test.py "$build/brimvex" "$root"
