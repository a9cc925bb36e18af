#!/bin/sh
# Installs the built game into a scratch prefix and checks it the way a
# desktop would use it: the layout, the menu entry and AppStream data pass
# their validators, and the launcher sets up a per-user directory and passes
# options through to the game.
#
#   install_test.sh BUILD_DIR APP_ID BINDIR GAMEDIR GAMEDATADIR DATADIR MANDIR "ICON_SIZES"
#
# BINDIR holds the launcher, GAMEDIR the game, GAMEDATADIR its data/; all are
# relative to the prefix.
set -eu

build=$1
id=$2
bindir=$3
gamedir=$4
gamedatadir=$5
datadir=$6
mandir=$7
sizes=$8

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brimvex-install-XXXXXX")
# The install below rewrites the build's install manifest; keep the one of a
# real install, so that the uninstall target still removes that install.
manifest="$build/install_manifest.txt"
if [ -f "$manifest" ]; then
    cp -p "$manifest" "$scratch/manifest.saved"
fi
restore() {
    if [ -f "$scratch/manifest.saved" ]; then
        cp -p "$scratch/manifest.saved" "$manifest"
    else
        rm -f "$manifest"
    fi
    chmod -R u+w "$scratch" 2> /dev/null
    rm -rf "$scratch"
}
trap restore EXIT
# A blank in the prefix catches unquoted paths in the launcher and the entry.
prefix="$scratch/the prefix"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_file() {
    [ -f "$1" ] || fail "missing $1"
}

echo "== cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
}

marker="$scratch/installed"
touch "$marker"

echo "== layout"
game="$prefix/$gamedir/brimvex"
launcher="$prefix/$bindir/brimvex"
data="$prefix/$gamedatadir/data"
[ -x "$game" ] || fail "game not executable at $game"
[ -x "$launcher" ] || fail "launcher not executable at $launcher"
head -n 1 "$launcher" | grep -qx '#!/bin/sh' || fail "launcher is not a POSIX sh script"
for f in brimvex.png default_font.png large_font.png background.png title.png play_bg.png \
    tiles.png sel_tile.png scramble.png select.wav score.wav limit.wav scramble.wav levelup.wav; do
    expect_file "$data/$f"
done
desktop="$prefix/$datadir/applications/$id.desktop"
metainfo="$prefix/$datadir/metainfo/$id.metainfo.xml"
expect_file "$desktop"
expect_file "$metainfo"
expect_file "$prefix/$mandir/man6/brimvex.6"
expect_file "$prefix/$datadir/icons/hicolor/32x32/apps/$id.png"
cmp -s "$data/brimvex.png" "$prefix/$datadir/icons/hicolor/32x32/apps/$id.png" ||
    fail "the 32x32 icon is not the game's icon"
for size in $sizes; do
    icon="$prefix/$datadir/icons/hicolor/${size}x$size/apps/$id.png"
    expect_file "$icon"
    # PNG width and height are the big-endian words at bytes 16 and 20.
    got=$(od -An -tu1 -j16 -N8 "$icon" 2> /dev/null | tr -s ' ' | sed 's/^ //')
    want="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$got" = "$want" ] || fail "$icon is not ${size}x$size (header bytes: $got)"
done

echo "== validators"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qxF "Exec=\"$launcher\"" "$desktop" || fail "Exec does not start the installed launcher"
grep -qxF "Icon=$id" "$desktop" || fail "Icon is not $id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

echo "== launcher"
# Read-only prefix: the launcher and the game must not write into it.
chmod -R a-w "$prefix"
home="$scratch/home"
mkdir "$home"

# "-v" prints the banner (on stderr when no display is there to show a box).
status=0
env -u DISPLAY -u XDG_DATA_HOME HOME="$home" "$launcher" -v > "$scratch/out" 2> "$scratch/err" ||
    status=$?
[ "$status" -eq 0 ] || fail "launcher -v ended with status $status: $(cat "$scratch/err")"
grep -q 'Brimvex! ' "$scratch/out" "$scratch/err" || fail "-v showed no version banner"
userdir="$home/.local/share/brimvex"
[ -d "$userdir" ] || fail "no per-user directory $userdir"
[ -L "$userdir/data" ] || fail "$userdir/data is not a symlink"
[ "$(cd "$userdir/data" && pwd -P)" = "$(cd "$data" && pwd -P)" ] ||
    fail "$userdir/data does not lead to the installed data"

# The game itself runs in that directory, wherever it was started from: that is
# where it reads data/ and keeps the best score. Seen from outside while it
# runs (the launcher execs it, so the process is the one started here).
if [ -n "${DISPLAY:-}" ]; then
    (cd "$scratch" && exec env -u XDG_DATA_HOME HOME="$home" ALSOFT_DRIVERS=null "$launcher") \
        > "$scratch/out" 2>&1 &
    pid=$!
    running=
    for _ in $(seq 1 200); do
        if [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$(readlink -f "$game")" ]; then
            running=$(readlink "/proc/$pid/cwd")
            break
        fi
        sleep 0.1
    done
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    [ -n "$running" ] || fail "the launcher did not start the game: $(cat "$scratch/out")"
    [ -z "$running" ] || [ "$running" = "$(cd "$userdir" && pwd -P)" ] ||
        fail "the game runs in $running, not in $userdir"
else
    echo "no display: the game's working directory is not checked"
fi

# XDG_DATA_HOME wins over HOME, and a stale link is pointed back at the data.
xdg="$scratch/xdg"
mkdir -p "$xdg/brimvex"
ln -s "$scratch/nowhere" "$xdg/brimvex/data"
env -u DISPLAY HOME="$home" XDG_DATA_HOME="$xdg" "$launcher" -v > /dev/null 2>&1 ||
    fail "launcher -v with XDG_DATA_HOME failed"
[ "$(cd "$xdg/brimvex/data" 2> /dev/null && pwd -P)" = "$(cd "$data" && pwd -P)" ] ||
    fail "a stale data link was not refreshed"

# Where the player may not write, the launcher says which step failed. Root is
# not stopped by permissions, so as root these runs are made as nobody.
as_player() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}
chmod 755 "$scratch"
locked="$scratch/locked"
mkdir -p "$locked/share" "$locked/made/brimvex"
chmod 555 "$locked/share" "$locked/made/brimvex"
for case in "share:cannot make $locked/share/brimvex" \
    "made:cannot link $locked/made/brimvex/data to $(cd "$data" && pwd -P)"; do
    status=0
    as_player env -u DISPLAY HOME="$home" XDG_DATA_HOME="$locked/${case%%:*}" "$launcher" -v \
        > "$scratch/out" 2> "$scratch/err" || status=$?
    [ "$status" -eq 1 ] || fail "a directory the player cannot write gave status $status, not 1"
    grep -qxF "brimvex: ${case#*:}" "$scratch/err" ||
        fail "expected \"brimvex: ${case#*:}\", got: $(cat "$scratch/err")"
done

# A relative XDG_DATA_HOME is ignored, as the base directory rules ask.
(cd "$scratch" && env -u DISPLAY HOME="$home" XDG_DATA_HOME=relative "$launcher" -v) \
    > /dev/null 2>&1 || fail "launcher -v with a relative XDG_DATA_HOME failed"
[ ! -e "$scratch/relative" ] || fail "a relative XDG_DATA_HOME was used"

# A real directory of the user's in place of the link is left alone.
mine="$scratch/mine"
mkdir -p "$mine/brimvex/data"
touch "$mine/brimvex/data/keep"
# The player is told what is in the way, and the launcher fails as the game does.
status=0
env -u DISPLAY HOME="$home" XDG_DATA_HOME="$mine" "$launcher" -v > "$scratch/out" 2> "$scratch/err" ||
    status=$?
[ "$status" -ne 0 ] || fail "launcher ran over a directory in the way of the data link"
[ "$status" -eq 1 ] || fail "a directory in the way gave status $status, not 1"
grep -qxF "brimvex: $mine/brimvex/data is in the way: move it aside so that it can link to $(cd "$data" && pwd -P)" \
    "$scratch/err" || fail "a directory in the way was not named: $(cat "$scratch/err")"
[ -f "$mine/brimvex/data/keep" ] || fail "the user's own data directory was touched"

# A copy of the install that lost its data, or its game, says which and fails.
for part in data game; do
    broken="$scratch/broken $part"
    cp -R "$prefix" "$broken"
    chmod -R u+w "$broken"
    if [ $part = data ]; then
        rm -rf "$broken/$gamedatadir/data"
        expected="brimvex: the game's data is missing: $broken/$bindir/"
    else
        rm -f "$broken/$gamedir/brimvex"
        expected="brimvex: the game is missing: $broken/$bindir/"
    fi
    status=0
    env -u DISPLAY HOME="$home" "$broken/$bindir/brimvex" -v > "$scratch/out" 2> "$scratch/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "an install without its $part gave status $status, not 1"
    grep -qF "$expected" "$scratch/err" || fail "a missing $part was not named: $(cat "$scratch/err")"
    rm -rf "$broken"
done

# Options are passed on unchanged: an unknown one is refused by the game itself.
status=0
env -u DISPLAY HOME="$home" "$launcher" --no-such-option > "$scratch/out" 2> "$scratch/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "an unknown option gave status $status, not 1"
grep -q 'Unsupported option: --no-such-option' "$scratch/out" "$scratch/err" ||
    fail "the unknown option did not reach the game"

# Started through a symlink elsewhere (say ~/bin/brimvex), it still finds the game.
mkdir "$scratch/bin"
ln -s "$launcher" "$scratch/bin/brimvex"
env -u DISPLAY HOME="$home" "$scratch/bin/brimvex" -v > /dev/null 2>&1 ||
    fail "launcher started through a symlink failed"

# Nothing was written into the prefix by running.
chmod -R u+w "$prefix"
if find "$prefix" -newer "$marker" | grep .; then
    fail "files appeared in the prefix at run time"
fi

echo "== uninstall"
cmake -DMANIFEST="$manifest" -P "$source_dir/packaging/Uninstall.cmake" > "$scratch/uninstall.log" 2>&1 ||
    fail "uninstall: $(cat "$scratch/uninstall.log")"
left=$(find "$prefix" \( -type f -o -type l \) | head -n 5)
[ -z "$left" ] || fail "uninstall left files behind: $left"
[ ! -e "$prefix/$gamedatadir" ] || fail "uninstall left $gamedatadir behind"
[ ! -e "$prefix/$gamedir" ] || fail "uninstall left $gamedir behind"

echo "== an install into the player's own ~/.local"
# There the installed data stands exactly where the launcher keeps the
# player's link to it, ~/.local/share/brimvex/data; the game must start, and
# an uninstall must leave the best score beside it alone.
own=$scratch/own-home
mkdir -p "$own"
cmake --install "$build" --prefix "$own/.local" > "$scratch/own-install.log" 2>&1 ||
    fail "install into ~/.local: $(cat "$scratch/own-install.log")"
status=0
env -u DISPLAY -u XDG_DATA_HOME HOME="$own" "$own/.local/$bindir/brimvex" -v \
    > "$scratch/out" 2> "$scratch/err" || status=$?
[ "$status" -eq 0 ] || fail "launcher -v from ~/.local ended with status $status: $(cat "$scratch/err")"
if [ "$gamedatadir" = share/brimvex ]; then
    printf 'BvX!' > "$own/.local/share/brimvex/savegame.dat"
    cmake -DMANIFEST="$manifest" -P "$source_dir/packaging/Uninstall.cmake" > "$scratch/uninstall.log" 2>&1 ||
        fail "uninstall from ~/.local: $(cat "$scratch/uninstall.log")"
    [ -f "$own/.local/share/brimvex/savegame.dat" ] || fail "uninstall from ~/.local took the best score"
    [ ! -e "$own/.local/share/brimvex/data" ] || fail "uninstall from ~/.local left the data"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install checks passed"
