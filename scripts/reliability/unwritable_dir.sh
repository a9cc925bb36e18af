#!/usr/bin/env bash
# Unwritable working directory: the game runs as an unprivileged user in a
# read-only directory, plays, and keeps no best score.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
python3 tests/e2e/robust_test.py "$build/brimvex" "$root" unwritable
