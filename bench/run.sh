#!/usr/bin/env bash
# Reproduces every figure of docs/PERFORMANCE.md: builds a release build into
# build-perf, runs the benchmarks on a virtual display (Mesa's software
# renderer, OpenAL's null device), then measures the whole game with
# startup.sh, its input latency beside a plain program with latency.py and its
# frame times beside the plain program with frame_times.py (those two take
# about 5 minutes each). Under taskset, e.g. `taskset -c 8-11 bash
# bench/run.sh`, everything runs on those processors.
#
# The older loop measured beside the game in the last two is the game built
# from BRIMVEX_BENCH_BEFORE (a commit; by default the last one whose loop
# started each pass right after the previous frame and then drew, waited and
# showed), into build-perf-before; BRIMVEX_BENCH_BEFORE= leaves it out.
# Extra arguments go to the benchmark binary, e.g. --benchmark_filter=Update.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-perf
cmake -S . -B "$build" -DBRIMVEX_TOOLS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j "$(nproc)" --target brimvex brimvex_bench brimvex_first_frame \
    brimvex_swap_times brimvex_latency brimvex_plain_frames
before=${BRIMVEX_BENCH_BEFORE-b289fe8}
also=()
if [[ -n $before ]]; then
    side=build-perf-before
    commit=$(git rev-parse --verify "$before^{commit}")
    if [[ $(cat "$side/commit" 2> /dev/null) != "$commit" ]]; then
        rm -rf "$side"
        mkdir -p "$side/src"
        git archive "$commit" | tar -x -C "$side/src"
        echo "$commit" > "$side/commit"
    fi
    cmake -S "$side/src" -B "$side/build" -DBRIMVEX_TOOLS=OFF -DBRIMVEX_TESTS=OFF \
        -DBRIMVEX_BENCH=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$side/build" -j "$(nproc)" --target brimvex
    also=(--also "before=$side/build/brimvex")
fi
echo "== $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bench/brimvex_bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
echo
bash bench/startup.sh "$build" 5
echo
python3 bench/latency.py --build "$build" "${also[@]}"
echo
python3 bench/frame_times.py --build "$build" "${also[@]}"
