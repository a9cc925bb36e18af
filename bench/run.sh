#!/usr/bin/env bash
# Reproduces every figure of docs/PERFORMANCE.md: builds a release build into
# build-perf, runs the benchmarks on a virtual display (Mesa's software
# renderer, OpenAL's null device), then measures the whole game with
# startup.sh and its frame times beside a plain program with frame_times.py
# (that alone takes about 4 minutes). Under taskset, e.g.
# `taskset -c 8-11 bash bench/run.sh`, everything runs on those processors.
# Extra arguments go to the benchmark binary, e.g. --benchmark_filter=Update.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-perf
cmake -S . -B "$build" -DBRIMVEX_TOOLS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$(nproc)" --target brimvex brimvex_bench brimvex_first_frame \
    brimvex_swap_times brimvex_plain_frames
echo "== $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bench/brimvex_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
echo
bash bench/startup.sh "$build" 5
echo
python3 bench/frame_times.py --build "$build"
