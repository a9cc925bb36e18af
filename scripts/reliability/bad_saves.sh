#!/usr/bin/env bash
# Bad save files: random bytes of every length 0..40, a valid file cut or
# extended, flipped bits, edited levels and scores, read by Game::readSave.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
"$build/tests/brimvex_tests" --gtest_filter='BadSaveFileTest.*'
