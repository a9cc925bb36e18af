#!/usr/bin/env bash
# Builds the Windows release of one commit twice from scratch and compares
# the two byte for byte: two fresh clones in two folders of different depth,
# each fetching the libraries' sources from Debian's archive and
# cross-building them, the second GAP seconds after the first began (600
# unless told), with another umask (022, then 002) and time zone (UTC, then
# Asia/Tokyo). Each build runs the time-stamp test of scripts/windows.sh
# (BRIMVEX_WINDOWS_TESTS, "stamps" unless told). Prints the SHA-256 of every
# release file and of every file in the zip for both builds, and exits
# non-zero when any differs. The builds stay in OUT (a new folder under /tmp
# unless given) for a look with diffoscope or objdump.
#   rebuild_twice.sh [COMMIT [GAP [OUT]]]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse "${1:-HEAD}")
gap=${2:-600}
out=${3:-$(mktemp -d /tmp/brimvex-twice.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export BRIMVEX_JOBS=${BRIMVEX_JOBS:-6}
tests=${BRIMVEX_WINDOWS_TESTS:-stamps}
unset SOURCE_DATE_EPOCH

# One build: a fresh clone at TREE and windows.sh in it, both under the umask
# and zone given, then the hashes of what it made.
build() {
    local tree=$1 mask=$2 zone=$3
    rm -rf "$tree"
    mkdir -p "$(dirname "$tree")"
    echo "rebuild: $tree, umask $mask, TZ=$zone, started $(date -u '+%F %T') UTC"
    (
        umask "$mask"
        export TZ=$zone BRIMVEX_WINDOWS_TESTS=$tests
        git clone -q --no-local --no-checkout "$repo" "$tree"
        git -C "$tree" -c advice.detachedHead=false checkout -q "$commit"
        cd "$tree" && bash scripts/windows.sh
    ) > "$tree.log" 2>&1 ||
        { tail -n 30 "$tree.log" >&2; echo "rebuild: the build in $tree failed" >&2; exit 1; }
    echo "rebuild: $tree done $(date -u '+%F %T') UTC"
    local zip
    zip=$(cd "$tree/dist" && ls ./*.zip)
    rm -rf "$tree.unzipped" && mkdir -p "$tree.unzipped"
    unzip -q "$tree/dist/$zip" -d "$tree.unzipped"
    {
        (cd "$tree/dist" && sha256sum ./*)
        (cd "$tree.unzipped" && find . -type f -print0 | LC_ALL=C sort -z |
            xargs -0 sha256sum | sed "s|  \./|  $zip/|")
    } > "$tree.sums"
}

first=$out/a/brimvex
second=$out/second-build/in/another/folder/brimvex
started=$(date +%s)
echo "rebuild: commit $commit, builds in $out"
build "$first" 022 UTC
wait_until=$((started + gap))
if [ "$(date +%s)" -lt "$wait_until" ]; then
    echo "rebuild: waiting until $(date -u -d "@$wait_until" '+%T') UTC for the second build"
    sleep $((wait_until - $(date +%s)))
fi
build "$second" 002 Asia/Tokyo

echo "rebuild: the first build's files"
sed 's/^/  /' "$first.sums"
if diff -u "$first.sums" "$second.sums"; then
    echo "rebuild: both builds made the same bytes"
else
    echo "rebuild: the builds DIFFER (above: the first build's hashes, then the second's)" >&2
    exit 1
fi
