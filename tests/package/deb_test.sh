#!/usr/bin/env bash
# Builds the Debian packages with scripts/package-deb.sh (in the clean chroot,
# with its autopkgtest) and checks them as Debian and a player's machine would
# see them: the source package as dpkg-source unpacks it, the game's control
# fields, Depends as dpkg-shlibdeps works it out from the game itself, the
# file list, the md5sums, the package unpacked into a scratch root and the
# game started from there through its launcher under a virtual display,
# lintian on the whole upload, and a second build of the same commit, varied
# (another path, umask, time zone, locale and day, with the nocheck build
# profile), that must give the same bytes.
#
#   deb_test.sh WORK_DIR
set -euo pipefail

work=$(realpath -m -- "$1")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brimvex-deb-XXXXXX")
cleanup() {
    chmod -R u+w "$scratch" 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The packages are those of a commit: a copy of the tree without its history
# (an unpacked tarball, the fault-injection copies) has none to package.
if ! git -C "$source_dir" rev-parse --verify -q HEAD > /dev/null 2>&1; then
    echo "SKIP: $source_dir is not a git checkout"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The whole suite runs at once: a few jobs are enough for this small build.
jobs=${BRIMVEX_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
package() {
    local log=$1
    shift
    BRIMVEX_JOBS=$jobs bash "$source_dir/scripts/package-deb.sh" "$@" > "$log" 2>&1 || {
        cat "$log" >&2
        echo "FAIL: scripts/package-deb.sh $*" >&2
        exit 1
    }
}

echo "== build the packages in the chroot, with the autopkgtest"
rm -rf "$work"
mkdir -p "$work"
# Without running the suite in the chroot: the plain and sanitizer runs of
# this same suite on the host have just done so, and the autopkgtest below
# plays the built game. The Build-Depends that building and playing need are
# proved by this build, and again by the rebuild with the nocheck profile,
# which installs nothing but them.
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
    package "$work/first.log" --build-dir "$work/first" --out "$work/dist" --no-lintian
changelog=$(git -C "$source_dir" show HEAD:debian/changelog)
version=$(dpkg-parsechangelog -l- -S Version <<< "$changelog")
upstream=${version%-*}
arch=$(dpkg --print-architecture)
dist=$work/dist
deb=$dist/brimvex_${version}_$arch.deb
expected_files="brimvex-dbgsym_${version}_$arch.deb brimvex_${version}.debian.tar.xz brimvex_${version}.dsc
brimvex_${version}_$arch.buildinfo brimvex_${version}_$arch.changes brimvex_${version}_$arch.deb
brimvex_$upstream.orig.tar.xz"
[ "$(LC_ALL=C ls "$dist")" = "$(tr ' ' '\n' <<< "$expected_files" | LC_ALL=C sort)" ] ||
    fail "dist/ holds $(ls "$dist" | tr '\n' ' ')"
for test in game remove; do
    grep -q "^$test *PASS" "$work/first/autopkgtest/summary" || fail "the autopkgtest $test did not pass"
done

echo "== the source package"
# (Unsigned, as a local build is: only the checksums are checked.)
dpkg-source -x "$dist/brimvex_$version.dsc" "$scratch/source" 2>&1 > /dev/null | grep -v 'extracting unsigned' >&2 || true
unpacked=$scratch/source
grep -qE '^ *debhelper-compat \(= 13\),?$' "$unpacked/debian/control" ||
    fail "debian/control does not build-depend on debhelper-compat (= 13)"
[ ! -e "$unpacked/debian/compat" ] || fail "debian/compat next to debhelper-compat"
grep -qx 'Rules-Requires-Root: no' "$unpacked/debian/control" || fail "no Rules-Requires-Root: no"
grep -qP '^\tdh \$@' "$unpacked/debian/rules" || fail "debian/rules does not hand over to dh \$@"
[ "$(cat "$unpacked/debian/source/format")" = "3.0 (quilt)" ] || fail "the source format is not 3.0 (quilt)"
if tar -tJf "$dist/brimvex_$upstream.orig.tar.xz" | grep -qvE "^brimvex-$upstream/"; then
    fail "the upstream tarball has files outside brimvex-$upstream/"
fi
if tar -tJf "$dist/brimvex_$upstream.orig.tar.xz" | grep -q "^brimvex-$upstream/debian/"; then
    fail "the upstream tarball holds debian/"
fi

echo "== control fields"
field() {
    dpkg-deb -f "$deb" "$1"
}
expect_field() {
    local got
    got=$(field "$1")
    [ "$got" = "$2" ] || fail "$1 is '$got', not '$2'"
}
expect_field Package brimvex
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section games
expect_field Priority optional
field Maintainer | grep -qE '^[^<]+ <[^@<>]+@[^@<>]+>$' ||
    fail "Maintainer is not a name and an address: $(field Maintainer)"
field Installed-Size | grep -qE '^[0-9]+$' || fail "no Installed-Size"
description=$(field Description)
synopsis=$(printf '%s\n' "$description" | head -n 1)
[ -n "$synopsis" ] && [ "${#synopsis}" -le 80 ] || fail "bad synopsis: '$synopsis'"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "the description has no long text"

echo "== Depends from the game's shared libraries"
# Worked out again here from the packaged binary itself, so a hand-written
# list, or one left over from another build, would differ.
raw=$scratch/raw/debian/brimvex
mkdir -p "$(dirname "$raw")"
dpkg-deb -R "$deb" "$raw"
cp "$unpacked/debian/control" "$scratch/raw/debian/control"
game_in_raw=usr/lib/games/brimvex/brimvex
shlibs=$(cd "$scratch/raw" && dpkg-shlibdeps -O "debian/brimvex/$game_in_raw" 2> "$scratch/shlibdeps.err" |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || fail "dpkg-shlibdeps found nothing: $(cat "$scratch/shlibdeps.err")"
depends=$(field Depends)
[ "$depends" = "$shlibs" ] || fail "Depends is '$depends', dpkg-shlibdeps says '$shlibs'"
for lib in libc6 libstdc++6 libsfml-graphics2.5 libsfml-audio2.5; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) fail "Depends lacks $lib: $depends" ;;
    esac
done

echo "== file list"
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' > "$scratch/files"
grep -v '^#' "$here/deb_files.txt" > "$scratch/files.expected"
diff -u "$scratch/files.expected" "$scratch/files" || fail "the file list differs (expected - / packaged +)"
(cd "$raw" && md5sum --quiet -c DEBIAN/md5sums) || fail "md5sums do not match the files"
[ "$(grep -c . "$raw/DEBIAN/md5sums")" -eq "$(find "$raw/usr" -type f | wc -l)" ] ||
    fail "md5sums does not list every file"
if readelf -S "$raw/$game_in_raw" | grep -qE '\.(symtab|debug_)'; then
    fail "the game is not stripped"
fi
zcat "$raw/usr/share/man/man6/brimvex.6.gz" | grep -q '^\.SH EXIT STATUS' ||
    fail "the manual page has no exit statuses"
head -n 1 "$raw/usr/share/doc/brimvex/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'Exec=/usr/games/brimvex' "$raw/usr/share/applications/io.github.brimvex.Brimvex.desktop" ||
    fail "the menu entry does not start /usr/games/brimvex"

echo "== the unpacked game, through its launcher"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
# Nothing may be written into the installed tree, as on a real system.
chmod -R a-w "$root"
mkdir -p "$scratch/home" "$scratch/xdg" "$scratch/cwd"
(cd "$scratch/cwd" && HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg" \
    python3 "$here/deb_run.py" "$root" "$scratch/xdg/brimvex" "$work/title.png") ||
    fail "running the unpacked game"
if [ -n "$(ls -A "$scratch/cwd")" ] || [ -n "$(ls -A "$scratch/home")" ]; then
    fail "files were written outside the player's directory: $(ls -A "$scratch/cwd" "$scratch/home")"
fi

echo "== lintian on the upload: source, game and debugging symbols"
if lintian -I --pedantic --fail-on error,warning "$dist/brimvex_${version}_$arch.changes" \
    > "$scratch/lintian.out" 2>&1; then
    # An override that no longer matches anything would hide the next real
    # warning of that name.
    if grep -E 'unused-override|mismatched-override' "$scratch/lintian.out"; then
        fail "lintian overrides that match nothing"
    fi
    grep -E '^[IPX]: ' "$scratch/lintian.out" || true
else
    cat "$scratch/lintian.out" >&2
    fail "lintian found errors or warnings"
fi
cmp -s "$raw/usr/share/lintian/overrides/brimvex" "$unpacked/debian/brimvex.lintian-overrides" ||
    fail "the package does not carry debian/brimvex.lintian-overrides"

echo "== reproducible: the same commit built again, varied, gives the same bytes"
# With the nocheck profile: only the Build-Depends not marked <!nocheck> are
# installed, so this proves they build the game, and, compared byte for byte,
# that the profile changes nothing in the packages.
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck package "$work/second.log" --vary \
    --build-dir "$work/another/path/second" --out "$work/dist-again" --no-lintian --no-autopkgtest
for f in "brimvex_${version}_$arch.deb" "brimvex-dbgsym_${version}_$arch.deb" \
    "brimvex_$version.dsc" "brimvex_$upstream.orig.tar.xz" "brimvex_$version.debian.tar.xz"; do
    if ! cmp -s "$dist/$f" "$work/dist-again/$f"; then
        fail "$f differs between the two builds:"
        diffoscope --text - "$dist/$f" "$work/dist-again/$f" | head -n 200 >&2 || true
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "deb checks passed"
