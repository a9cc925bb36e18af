#!/usr/bin/env bash
# Missing or broken data: every file under data/ removed, then replaced by
# garbage, on the real binary.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
python3 tests/e2e/robust_test.py "$build/brimvex" "$root" data
