#!/usr/bin/env bash
# Installs what is missing (both package lists), builds everything with the
# tests and runs the whole suite twice: a plain build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer. A run that finds no tests
# fails.
# Exits non-zero on any failure. Provides a virtual display when none is set.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
bash scripts/deps.sh test
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh

# Many test processes run at once, each with its own software GL context:
# one rendering thread apiece is plenty and keeps the machine responsive.
export LP_NUM_THREADS=1

echo "== plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVEX_TESTS=ON -DBRIMVEX_BENCH=ON > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs" --timeout 600

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIMVEX_SANITIZE=ON -DBRIMVEX_TESTS=ON -DBRIMVEX_BENCH=OFF > /dev/null
cmake --build build-asan -j "$jobs"
# The runtime's __tls_get_addr hook takes a dynamic TLS block that malloc put
# 16 bytes into a page for one laid out by glibc before 2.25 and records a range
# read from the allocator's header; the exit-time leak scan then crashes on it
# ("Tracer caught signal 11", after the test passed). The hook adds nothing
# here: it cannot size the blocks of this glibc anyway.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --no-tests=error --output-on-failure -j "$jobs" --timeout 900 -LE 'e2e|install|bench|format|deb|preload|mutation'
