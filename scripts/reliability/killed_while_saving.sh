#!/usr/bin/env bash
# Killed while saving: a child loops Game::writeSave and is SIGKILLed at a
# random moment, N times (default 1000); the file must be whole every time.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
BRIMVEX_KILL_RUNS=${1:-1000} "$build/tests/brimvex_tests" --gtest_filter='KilledWhileSavingTest.*'
