#!/usr/bin/env bash
# Builds the Debian source package of the committed tree, and the binary
# packages from it in a clean bookworm chroot, and leaves them in dist/:
#
#   brimvex_<version>.dsc, brimvex_<upstream>.orig.tar.xz,
#   brimvex_<version>.debian.tar.xz     the source package
#   brimvex_<version>_<arch>.deb        the game
#   brimvex-dbgsym_<version>_<arch>.deb its debugging symbols
#   brimvex_<version>_<arch>.buildinfo  what it was built with
#   brimvex_<version>_<arch>.changes    all of the above, with checksums
#
#   bash scripts/package-deb.sh [--host] [--vary] [--build-dir DIR] [--out DIR]
#                               [--no-lintian] [--no-autopkgtest]
#
# The upstream tarball is `git archive` of the commit, without debian/, its
# file times those of the last commit outside debian/, so the same upstream
# tree always gives the same bytes. The binaries are built by sbuild in
# unshare mode (no root, no daemon) in a chroot that mmdebstrap makes from
# Debian's archive (variant buildd, so that nothing but Build-Depends is
# there) and keeps in build-deb/chroot/ for a week; the autopkgtest then
# installs the built game in a fresh copy of that chroot and plays it under a
# virtual display. --host builds with dpkg-buildpackage on this machine
# instead, for one without the chroot tools (its Build-Depends installed),
# and runs no autopkgtest. lintian checks the .changes: source and binaries.
#
# --vary builds in the chroot as differently as the result may not show: in
# another build path, with umask 0002, another time zone and locale, and the
# clock three days ahead (faketime). Its game package must be the same bytes
# as a plain build's; tests/package/deb_test.sh compares the two.
#
# DEB_BUILD_OPTIONS (nocheck, nostrip, parallel=N) and DEB_BUILD_PROFILES
# (nocheck: the Build-Depends marked <!nocheck> are not even installed) pass
# through to the build.
#
# Nothing is put in dist/ unless every step passed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Directories given are taken relative to where the script was started.
work=$root/build-deb/work
out=$root/dist
route=chroot
vary=no
lintian=yes
autopkgtest=yes
while [ $# -gt 0 ]; do
    case $1 in
        --host) route=host; shift ;;
        --vary) vary=yes; shift ;;
        --build-dir) work=$(realpath -m -- "${2:?}"); shift 2 ;;
        --out) out=$(realpath -m -- "${2:?}"); shift 2 ;;
        --no-lintian) lintian=no; shift ;;
        --no-autopkgtest) autopkgtest=no; shift ;;
        *)
            echo "usage: $0 [--host] [--vary] [--build-dir DIR] [--out DIR] [--no-lintian] [--no-autopkgtest]" >&2
            exit 2
            ;;
    esac
done
# The chroot is kept with the checkout, whatever the build directory.
cache=${BRIMVEX_DEB_CHROOT_DIR:-$root/build-deb/chroot}
mirror=${BRIMVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
jobs=${BRIMVEX_JOBS:-$(nproc)}

die() {
    echo "package-deb: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null ||
            die "$tool is missing (bash scripts/deps.sh installs it; --host builds without a chroot)"
    done
}
need git dpkg-source dpkg-parsechangelog xz tar
case $route in
    chroot)
        need mmdebstrap sbuild newuidmap newgidmap
        for ids in /etc/subuid /etc/subgid; do
            grep -q "^$(id -un):" "$ids" 2> /dev/null ||
                die "$(id -un) has no subordinate ids in $ids for the chroot (bash scripts/deps.sh adds them)"
        done
        [ "$autopkgtest" = no ] || need autopkgtest autopkgtest-virt-unshare
        ;;
    host) need dpkg-buildpackage dpkg-checkbuilddeps ;;
esac
[ "$lintian" = no ] || need lintian
[ "$vary" = no ] || [ "$route" = chroot ] || die "--vary builds in the chroot; it does not go with --host"

# Whoever runs this, the source package gets the same modes.
umask 022
cd "$root"
git rev-parse --verify -q HEAD > /dev/null || die "$root is not a git checkout with a commit"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "package-deb: note: building commit $(git rev-parse --short HEAD); uncommitted changes are left out" >&2
fi

changelog=$(git show HEAD:debian/changelog)
version=$(dpkg-parsechangelog -l- -S Version <<< "$changelog")
upstream=${version%-*}
project=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(brimvex VERSION \([^ )]*\).*/\1/p')
[ "$upstream" = "$project" ] || die "debian/changelog is at $version, the project at $project"
arch=$(dpkg --print-architecture)
name=brimvex_$version
orig=brimvex_$upstream.orig.tar.xz

rm -rf "$work"
mkdir -p "$work"
log=$work/log

step() {
    echo "== $*"
}

# Runs a command with its output in the log, shown only when it fails.
logged() {
    local what=$1
    shift
    if ! "$@" > "$log" 2>&1; then
        tail -n 60 "$log" >&2
        die "$what failed (whole output: $log)"
    fi
}

step "upstream tarball $orig"
# The upstream tree of this commit is that of the last commit that changed
# anything outside debian/, whose time the files then get: a new Debian
# revision keeps the same upstream tarball, byte for byte.
upstream_commit=$(git log -1 --format=%H HEAD -- . ':(exclude)debian')
git archive --format=tar --prefix="brimvex-$upstream/" "$upstream_commit" -- . ':(exclude)debian' |
    xz -6 -T1 > "$work/$orig"

step "source package $name.dsc"
src=$work/brimvex-$upstream
tar -xJf "$work/$orig" -C "$work"
git archive --format=tar HEAD debian | tar -x -C "$src"
(cd "$work" && logged "dpkg-source -b" dpkg-source -b "brimvex-$upstream")

changes=$work/${name}_$arch.changes
case $route in
    chroot)
        # Both the chroot and the Build-Depends come from the archive.
        /usr/lib/apt/apt-helper download-file "$mirror/dists/$suite/Release" "$work/Release" \
            > "$log" 2>&1 || die "Debian's archive is out of reach at $mirror (BRIMVEX_DEBIAN_MIRROR)"
        tarball=$cache/$suite-$arch.tar
        if [ -z "$(find "$tarball" -mtime -7 2> /dev/null)" ]; then
            step "clean $suite chroot from $mirror (kept for a week in $cache)"
            mkdir -p "$cache"
            mmdebstrap --mode=unshare --variant=buildd --architecture="$arch" \
                "$suite" "$cache/new-$suite-$arch.tar" "$mirror" > "$log" 2>&1 ||
                die "mmdebstrap could not make the chroot: $(grep -m1 '^E:' "$log" || tail -n 1 "$log") (log: $log)"
            mv "$cache/new-$suite-$arch.tar" "$tarball"
        fi
        # The chroot is bookworm's; --dist only names the distribution the
        # .changes is for, which is the changelog's.
        sbuild=(sbuild --chroot-mode=unshare --chroot="$tarball"
            --dist="$(dpkg-parsechangelog -l- -S Distribution <<< "$changelog")"
            --arch="$arch" --source --no-run-lintian --no-run-piuparts --no-run-autopkgtest
            --build-dir="$work")
        if [ -n "${DEB_BUILD_PROFILES:-}" ]; then
            sbuild+=(--profiles="$(tr ' ' ',' <<< "$DEB_BUILD_PROFILES")")
        fi
        if [ "$vary" = yes ]; then
            step "build in the chroot with sbuild, varied"
            # dpkg-buildpackage, which sbuild runs through this wrapper, would
            # set the umask back to 022 (--sanitize-env): it is left out.
            wrapper='#!/bin/sh
umask 0002
export TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8
for arg; do
    shift
    [ "$arg" = --sanitize-env ] || set -- "$@" "$arg"
done
exec faketime -f +3d "$@"'
            sbuild+=(--build-path=/build/another/path/for/brimvex --add-depends=faketime
                --chroot-setup-commands="echo $(base64 -w0 <<< "$wrapper") | base64 -d > /usr/local/bin/brimvex-vary && chmod 755 /usr/local/bin/brimvex-vary")
            # sbuild takes the wrapper from its configuration only.
            echo "\$build_env_cmnd = '/usr/local/bin/brimvex-vary'; 1;" > "$work/sbuild.conf"
            export SBUILD_CONFIG=$work/sbuild.conf
        else
            step "build in the chroot with sbuild"
        fi
        # DEB_BUILD_OPTIONS passes through: nocheck, nostrip, parallel=...
        if ! (cd "$work" && env DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}" \
            "${sbuild[@]}" "$work/$name.dsc" > "$log" 2>&1); then
            # What failed, from sbuild's log of the build: the failed tests,
            # the errors of the compiler, debhelper and apt.
            grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|Subprocess|SEGFAULT|Exception)|error:|^E: ' \
                "$work/${name}_$arch.build" 2> /dev/null | tail -n 30 >&2 || tail -n 30 "$log" >&2
            die "sbuild failed (the build's whole log: $work/${name}_$arch.build)"
        fi
        if [ "$autopkgtest" = yes ]; then
            step "autopkgtest in a fresh copy of the chroot"
            # The chroot comes without package lists: the test's Depends are
            # installed from the archive, the built game from $work.
            logged "autopkgtest" autopkgtest --output-dir="$work/autopkgtest" \
                --setup-commands="apt-get update -q" \
                "$work/${name}_${arch}.deb" "$work/$name.dsc" \
                -- unshare --release="$suite" --arch="$arch" --tarball="$tarball"
        fi
        ;;
    host)
        step "build on this machine with dpkg-buildpackage"
        (cd "$src" && logged "the Build-Depends check" dpkg-checkbuilddeps ${DEB_BUILD_PROFILES:+-P"$(tr ' ' ',' <<< "$DEB_BUILD_PROFILES")"})
        (cd "$src" && logged "dpkg-buildpackage" \
            env DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}" \
            dpkg-buildpackage --no-sign --build=full)
        ;;
esac

files=("$name.dsc" "$orig" "$name.debian.tar.xz" "${name}_$arch.deb"
    "brimvex-dbgsym_${version}_$arch.deb" "${name}_$arch.buildinfo" "${name}_$arch.changes")
for f in "${files[@]}"; do
    [ -f "$work/$f" ] || die "the build made no $f"
done

if [ "$lintian" = yes ]; then
    step "lintian"
    lintian -I --pedantic --fail-on error,warning "$changes" || die "lintian found errors or warnings"
fi

# Into dist/ only now, and only these files, replacing those of an earlier run.
mkdir -p "$out"
for f in "${files[@]}"; do
    cp "$work/$f" "$out/.$f.new"
done
for f in "${files[@]}"; do
    mv "$out/.$f.new" "$out/$f"
done
dpkg-deb -f "$out/${name}_$arch.deb" Package Version Architecture Depends Installed-Size
echo "built ${files[*]} in $out"
