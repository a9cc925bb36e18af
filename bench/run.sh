#!/usr/bin/env bash
# Reproduces every figure of docs/PERFORMANCE.md: builds a release build into
# build-perf, runs the benchmarks on a virtual display (Mesa's software
# renderer, OpenAL's null device), then measures the whole game with
# startup.sh. Extra arguments go to the benchmark binary, e.g.
# --benchmark_filter=Update.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-perf
cmake -S . -B "$build" -DBRIMVEX_TOOLS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$(nproc)" --target brimvex brimvex_bench brimvex_first_frame
echo "== $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bench/brimvex_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
echo
bash bench/startup.sh "$build" 5
