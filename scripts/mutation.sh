#!/usr/bin/env bash
# Both fault injectors, one after the other: the hand-written faults of
# tests/mutation/faults.tsv, then every generated one-token mutant
# (tools/mutation/run.py).
#
# The hand-written part plants each fault, one at a time, in a copy of the
# tree, builds it, runs the suite and restores the file. It prints every
# fault that the suite lets through and fails if any does (or if a row is
# stale: its text no longer occurs exactly once, or the fault no longer
# builds). The tree itself is never edited: the faults go into copies under
# build-mutation/, one per worker; the generated mutants into
# build-mutation-gen/.
#
#   bash scripts/mutation.sh             # the table, then every generated mutant
#   bash scripts/mutation.sh -j 1        # the table one row at a time
#   bash scripts/mutation.sh -k Paused   # only the rows whose text matches
#   bash scripts/mutation.sh -n          # only check that both tables still apply
#   bash scripts/mutation.sh -g src/gameplay        # only generated mutants, under a path
#   bash scripts/mutation.sh -g --changed main      # ... in files changed since a commit
#
# Each row is: file, exact text, its replacement, what a player would see, and
# optionally "e2e" to run the end-to-end tests as well. In the texts, \n
# stands for a line break, \t for a tab and \\ for a backslash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# The generator parses the C++ with Debian's python3-clang, which only
# Debian's own interpreter sees.
generated=(/usr/bin/python3 "$root/tools/mutation/run.py")
if [[ ${1:-} == -g ]]; then
    shift
    exec "${generated[@]}" "$@"
fi
table="$root/tests/mutation/faults.tsv"
workers=4
pick=""
check_only=false
while getopts "j:k:n" option; do
    case $option in
        j) workers=$OPTARG ;;
        k) pick=$OPTARG ;;
        n) check_only=true ;;
        *) exit 2 ;;
    esac
done
# Each worker builds and runs its suite with this many jobs.
jobs=$(((${BRIMVEX_MUTATION_JOBS:-12} + workers - 1) / workers))

work="$root/build-mutation"
mkdir -p "$work"
started=$(date +%s)

# Rows as "number<TAB>file<TAB>text<TAB>replacement<TAB>what<TAB>flags", after
# the stale check; a stale row stops the run before anything is built.
rows="$work/rows.$$.tsv"
python3 - "$table" "$root" "$pick" > "$rows" <<'EOF'
import sys
table, root, pick = sys.argv[1:4]
def unescape(s):
    return s.replace("\\\\", "\0").replace("\\t", "\t").replace("\\n", "\n").replace("\0", "\\")
stale = 0
for number, line in enumerate(open(table, encoding="utf-8"), 1):
    line = line.rstrip("\n")
    if not line.strip() or line.startswith("#"):
        continue
    fields = line.split("\t")
    if len(fields) not in (4, 5):
        print(f"{table}:{number}: expected 4 or 5 tab-separated fields", file=sys.stderr)
        stale += 1
        continue
    path, text, replacement, what = fields[:4]
    if pick and pick not in line:
        continue
    try:
        source = open(f"{root}/{path}", encoding="utf-8").read()
    except OSError as error:
        print(f"{table}:{number}: {error}", file=sys.stderr)
        stale += 1
        continue
    found = source.count(unescape(text))
    if found != 1 or text == replacement:
        print(f"{table}:{number}: stale row, its text occurs {found} times in {path}", file=sys.stderr)
        stale += 1
        continue
    # A unit separator keeps empty fields apart where tabs would run together.
    print("\x1f".join([str(number)] + fields + ([""] if len(fields) == 4 else [])))
sys.exit(1 if stale else 0)
EOF
total=$(wc -l < "$rows")
if $check_only; then
    rm -f "$rows"
    echo "== $total rows apply"
    exec "${generated[@]}" --stale
fi
echo "== $total faults, $workers workers"

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
export LP_NUM_THREADS=1

# One copy of the tree per worker, built once in full; every fault after that
# is an incremental build.
copies=()
cleanup() {
    # Put back whatever a worker had planted when the run is cut short.
    for copy in "${copies[@]}"; do
        if [[ -f "$copy/.planted" ]]; then
            cp -p "$root/$(cat "$copy/.planted")" "$copy/$(cat "$copy/.planted")"
            rm -f "$copy/.planted"
        fi
    done
    rm -f "$rows"
    # Replaces the display script's own trap, so its display is stopped here.
    if [[ -n ${BRIMVEX_XVFB_PID:-} ]]; then
        kill "$BRIMVEX_XVFB_PID" 2> /dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

prepare() {
    local copy=$1
    # Built afresh every run: objects left from an older tree could outdate
    # sources whose copies keep their old time stamps.
    rm -rf "$copy"
    mkdir -p "$copy"
    # The tree as it stands, uncommitted edits included; builds and .git stay out.
    tar -C "$root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$copy" -xpf -
    # No debug information and no tools or benchmarks: every fault relinks
    # the test runners, and that is most of the time a fault takes.
    cmake -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=Release -DBRIMVEX_BENCH=OFF \
        -DBRIMVEX_TOOLS=OFF -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold > "$copy/configure.log" 2>&1
    cmake --build "$copy/build" -j "$jobs" > "$copy/build.log" 2>&1
}

# Runs one row in its worker's copy; prints "caught", "survived" or "broken".
# A failed test is run once more: a fault fails it again, a test that only
# stumbled on a busy machine passes, so a fault never counts as caught by luck.
try_fault() {
    local copy=$1 number=$2 path=$3 text=$4 replacement=$5 flags=$6
    local log="$copy/fault-$number.log"
    echo "$path" > "$copy/.planted"
    python3 - "$copy/$path" "$text" "$replacement" <<'EOF'
import sys
path, text, replacement = sys.argv[1:4]
def unescape(s):
    return s.replace("\\\\", "\0").replace("\\t", "\t").replace("\\n", "\n").replace("\0", "\\")
source = open(path, encoding="utf-8").read()
open(path, "w", encoding="utf-8").write(source.replace(unescape(text), unescape(replacement), 1))
EOF
    local verdict
    if ! cmake --build "$copy/build" -j "$jobs" > "$log" 2>&1; then
        verdict=broken
    elif ! ctest --test-dir "$copy/build" -j "$jobs" --timeout 300 --repeat until-pass:2 --stop-on-failure \
        -LE 'e2e|install|bench|format|deb|mutation' >> "$log" 2>&1; then
        verdict=caught
    elif [[ $flags == *e2e* ]] && ! ctest --test-dir "$copy/build" -j "$jobs" --timeout 600 --repeat until-pass:2 \
        --stop-on-failure -L e2e >> "$log" 2>&1; then
        verdict=caught
    else
        verdict=survived
    fi
    # Restored with its old time stamp, so the next build recompiles it once.
    cp "$root/$path" "$copy/$path"
    touch "$copy/$path"
    rm -f "$copy/.planted"
    echo "$verdict"
}

worker() {
    local index=$1 copy=$2
    local n=0
    while IFS=$'\x1f' read -r number path text replacement what flags; do
        if ((n++ % workers != index)); then
            continue
        fi
        local verdict
        verdict=$(try_fault "$copy" "$number" "$path" "$text" "$replacement" "$flags")
        printf '%s\t%s\t%s\t%s\n' "$verdict" "$number" "$path" "$what"
    done < "$rows"
}

for ((i = 0; i < workers; i++)); do
    copies+=("$work/tree-$i")
done
# Waited for by id: a plain wait would also wait for the virtual display.
pids=()
for copy in "${copies[@]}"; do
    prepare "$copy" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    if ! wait "$pid"; then
        echo "the unchanged tree does not build; see $work/tree-*/build.log" >&2
        exit 1
    fi
done
for copy in "${copies[@]}"; do
    if ! ctest --test-dir "$copy/build" -j "$jobs" --timeout 300 --repeat until-pass:2 \
        -LE 'e2e|install|bench|format|deb|mutation' > "$copy/baseline.log" 2>&1; then
        echo "the unchanged tree fails its suite; see $copy/baseline.log" >&2
        exit 1
    fi
    break
done

results="$work/results.tsv"
: > "$results"
pids=()
for ((i = 0; i < workers; i++)); do
    worker "$i" "${copies[$i]}" >> "$results" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

caught=$(grep -c '^caught' "$results" || true)
survived=$(grep -c '^survived' "$results" || true)
broken=$(grep -c '^broken' "$results" || true)
if ((survived > 0)); then
    echo "== faults the suite lets through:"
    grep '^survived' "$results" | sort -t$'\t' -k2,2n |
        awk -F'\t' '{ printf "  row %s, %s: %s\n", $2, $3, $4 }'
fi
if ((broken > 0)); then
    echo "== rows whose fault does not build (fix the row; logs in $work/tree-*/fault-ROW.log):"
    grep '^broken' "$results" | sort -t$'\t' -k2,2n |
        awk -F'\t' '{ printf "  row %s, %s: %s\n", $2, $3, $4 }'
fi
echo "== $caught caught, $survived survived, $broken broken of $total in $(($(date +%s) - started)) s"
table_ok=true
((survived == 0 && broken == 0)) || table_ok=false
if [[ -z $pick ]]; then
    "${generated[@]}"
fi
$table_ok
