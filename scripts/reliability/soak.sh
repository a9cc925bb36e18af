#!/usr/bin/env bash
# Soak: an hour of game time (288,000 updates; override with $1) of random
# play through menus, games, practice and pauses, under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a fresh random seed unless BRIMVEX_SOAK_SEED
# names the one of a run to replay.
BRIMVEX_BUILD=${BRIMVEX_BUILD:-$(cd "$(dirname "$0")/../.." && pwd)/build-soak}
BRIMVEX_CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Debug -DBRIMVEX_SANITIZE=ON)
source "$(dirname "$0")/common.sh"
# Full stacks on allocation, so leaks kept by the GL driver match their
# suppressions; no __tls_get_addr hook, whose misread ranges crash the leak scan
# (see scripts/test.sh).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0:fast_unwind_on_malloc=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
BRIMVEX_SOAK_SEED=${BRIMVEX_SOAK_SEED:-random} BRIMVEX_SOAK_UPDATES=${1:-288000} "$build/tests/brimvex_tests" --gtest_filter='SoakTest.*'
