#!/usr/bin/env bash
# debian/control's Build-Depends, less those kept for the checks (<!nocheck>),
# must be exactly the packages that building and playing need
# (scripts/packages-play.txt), less build-essential (which every Debian build
# has), plus the packaging's own debhelper-compat: a library the game starts
# linking goes into both, and the nocheck rebuild proves the list builds it.
#
#   build_depends_test.sh SOURCE_DIR
set -euo pipefail
src=$1
control=$src/debian/control
if [ ! -f "$control" ]; then
    echo "SKIP: no debian/control in $src"
    exit 77
fi
# The field's lines up to the next field, one relation per entry, without
# versions, architectures and the profile-less entries' punctuation.
build_depends=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
    on && /^[^ \t]/ { on = 0 } on' "$control" | tr ',' '\n' |
    grep -v '<!nocheck>' | sed -E 's/\(.*\)//; s/\[.*\]//; s/<.*>//; s/[[:space:]]//g' |
    grep -v '^$' | grep -vx 'debhelper-compat' | LC_ALL=C sort)
play=$(grep -vhE '^\s*(#|$)' "$src/scripts/packages-play.txt" | sed 's/[[:space:]]//g' |
    grep -vx 'build-essential' | LC_ALL=C sort)
if [ "$build_depends" != "$play" ]; then
    echo "FAIL: Build-Depends (less <!nocheck>) and scripts/packages-play.txt differ:" >&2
    diff <(echo "$build_depends") <(echo "$play") | sed 's/^</  debian\/control:/; s/^>/  packages-play.txt:/' >&2
    exit 1
fi
grep -qE '^ *debhelper-compat ' "$control" || {
    echo "FAIL: Build-Depends lacks debhelper-compat" >&2
    exit 1
}
echo "Build-Depends less <!nocheck>: $(echo $build_depends) debhelper-compat"
