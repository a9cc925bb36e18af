#!/usr/bin/env bash
# Measures the whole game process on a private virtual display (Xvfb, Mesa's
# software renderer, OpenAL's null device), from the repo's data/:
#
#   - start-up: from just before the process is started to its first frame
#     shown (first buffer swap, noted by the preloaded probe
#     libbrimvex_first_frame.so) and to its window being mapped (polled with
#     xdotool);
#   - resident memory (VmRSS, split into anonymous memory and mapped files,
#     and the peak VmHWM) 2 s after the start, on the title screen;
#   - CPU time (user + system, all threads) the idle title screen takes over
#     10 s, for the game and for the X server, and the frames shown meanwhile.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build-perf, 5)
#
# The game is started RUNS times for the start-up and memory figures; the
# first run also stays for the CPU figure. Nothing here asserts anything.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
runs=${2:-5}
game=$build/brimvex
probe=$build/bench/libbrimvex_first_frame.so
idle_seconds=10

for f in "$game" "$probe"; do
    [ -e "$f" ] || {
        echo "missing $f: build the game and the benchmarks first" >&2
        exit 1
    }
done
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || {
        echo "$tool is needed" >&2
        exit 1
    }
done

scratch=$(mktemp -d /tmp/brimvex-startup-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own, so that nothing else draws on it while we measure.
for n in $(seq 150 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
done
export DISPLAY=":$n"
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1

now() { date +%s.%N; }
# CPU seconds (user + system, every thread) a process has used so far.
cpu_seconds() {
    local fields
    fields=$(sed 's/.*) //' "/proc/$1/stat")
    # After the command name: field 3 is the state, so utime and stime (14, 15)
    # are the 12th and 13th words here.
    echo "$fields" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($12 + $13) / hz }'
}
status_kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }

printf '%-4s %15s %15s %9s %9s %9s %9s\n' run "first frame ms" "window map ms" "RSS MiB" \
    "anon MiB" "file MiB" "peak MiB"
frames=()
maps=()
rsss=()
for run in $(seq 1 "$runs"); do
    work="$scratch/run$run"
    mkdir -p "$work"
    ln -s "$root/data" "$work/data"
    t0=$(now)
    (cd "$work" && BRIMVEX_FIRST_FRAME_FILE="$work/first-frame" \
        BRIMVEX_FRAME_COUNT_FILE="$work/frames" LD_PRELOAD="$probe" exec "$game") \
        > "$work/out.log" 2>&1 &
    game_pid=$!

    mapped=""
    while [ -z "$mapped" ]; do
        if xdotool search --onlyvisible --name '^Brimvex!$' > /dev/null 2>&1; then
            mapped=$(now)
        elif ! kill -0 "$game_pid" 2> /dev/null; then
            echo "the game ended early:" >&2
            cat "$work/out.log" >&2
            exit 1
        else
            sleep 0.002
        fi
    done
    for _ in $(seq 1 1000); do
        [ -s "$work/first-frame" ] && break
        sleep 0.01
    done
    first=$(cat "$work/first-frame")

    sleep "$(awk -v t0="$t0" -v t="$(now)" 'BEGIN { d = 2 - (t - t0); print (d > 0 ? d : 0) }')"
    rss=$(status_kib "$game_pid" VmRSS)
    hwm=$(status_kib "$game_pid" VmHWM)
    anon=$(status_kib "$game_pid" RssAnon)
    file=$(status_kib "$game_pid" RssFile)

    frames+=("$(ms "$t0" "$first")")
    maps+=("$(ms "$t0" "$mapped")")
    rsss+=("$rss")
    mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
    printf '%-4s %15s %15s %9s %9s %9s %9s\n' "$run" "${frames[-1]}" "${maps[-1]}" \
        "$(mib "$rss")" "$(mib "$anon")" "$(mib "$file")" "$(mib "$hwm")"

    if [ "$run" -eq 1 ]; then
        game0=$(cpu_seconds "$game_pid")
        xvfb0=$(cpu_seconds "$xvfb_pid")
        frames0=$(cat "$work/frames")
        sleep "$idle_seconds"
        game1=$(cpu_seconds "$game_pid")
        xvfb1=$(cpu_seconds "$xvfb_pid")
        frames1=$(cat "$work/frames")
        threads=$(status_kib "$game_pid" Threads)
    fi
    kill "$game_pid"
    wait "$game_pid" 2> /dev/null || true
    game_pid=""
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
echo "median over $runs runs: first frame $(median "${frames[@]}") ms," \
    "window mapped $(median "${maps[@]}") ms," \
    "RSS after 2 s $(awk -v k="$(median "${rsss[@]}")" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
awk -v g0="$game0" -v g1="$game1" -v x0="$xvfb0" -v x1="$xvfb1" -v s="$idle_seconds" \
    -v th="$threads" -v f0="$frames0" -v f1="$frames1" 'BEGIN {
        printf "idle title screen over %d s: %.1f frames/s;", s, (f1 - f0) / s
        printf " game %.2f s CPU (%.1f %% of one core, %d threads),", g1 - g0, 100 * (g1 - g0) / s, th
        printf " X server %.2f s (%.1f %%)\n", x1 - x0, 100 * (x1 - x0) / s
    }'
