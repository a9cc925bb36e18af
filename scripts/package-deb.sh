#!/usr/bin/env bash
# Builds the Debian package dist/brimvex_<version>_<arch>.deb from this tree
# and checks it with lintian.
#
#   bash scripts/package-deb.sh [--build-dir DIR] [--out DIR] [--no-lintian]
#
# A Release build of the game alone (no tests, benchmarks or tools) in
# build-deb/ is installed with the Debian layout into a staging root:
#
#   /usr/games/brimvex                    the launcher
#   /usr/lib/games/brimvex/brimvex        the game, which only the launcher runs
#   /usr/share/games/brimvex/data/        pictures and sounds
#   /usr/share/{applications,icons,metainfo,man/man6,doc/brimvex,lintian}/...
#
# The control file comes from packaging/debian/ through dpkg-gencontrol, with
# Depends computed by dpkg-shlibdeps from the libraries the game really links.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Directories given are taken relative to where the script was started.
build=$root/build-deb
out=$root/dist
lintian=yes
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build=$(realpath -m -- "${2:?}"); shift 2 ;;
        --out) out=$(realpath -m -- "${2:?}"); shift 2 ;;
        --no-lintian) lintian=no; shift ;;
        *) echo "usage: $0 [--build-dir DIR] [--out DIR] [--no-lintian]" >&2; exit 2 ;;
    esac
done
# From the top of the tree, where dpkg-buildflags maps the file names in the
# debugging information from.
cd "$root"
jobs=${BRIMVEX_JOBS:-$(nproc)}

for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol dpkg-buildflags dpkg-parsechangelog; do
    command -v "$tool" > /dev/null || {
        echo "package-deb: $tool is missing (bash scripts/deps.sh installs dpkg-dev)" >&2
        exit 1
    }
done

debian=$root/packaging/debian
version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
# Timestamps in the package come from the changelog, so that the same tree
# gives the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

# Debian's hardening flags, as a package built by debhelper would get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

echo "== configure and build in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DBRIMVEX_TESTS=OFF -DBRIMVEX_BENCH=OFF -DBRIMVEX_TOOLS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DBRIMVEX_INSTALL_BINDIR=games \
    -DBRIMVEX_INSTALL_GAMEDIR=lib/games/brimvex \
    -DBRIMVEX_INSTALL_GAMEDATADIR=share/games/brimvex \
    -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > "$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    exit 1
}
rm -f "$build/configure.log"
cmake --build "$build" -j "$jobs"

upstream=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ "${version%-*}" != "$upstream" ]; then
    echo "package-deb: packaging/debian/changelog is at $version, the project at $upstream" >&2
    exit 1
fi

echo "== stage"
# dpkg-shlibdeps and dpkg-gencontrol expect the tree of a source package:
# debian/control, debian/changelog and the staging root in debian/brimvex.
scratch=$build/deb
staging=$scratch/debian/brimvex
rm -rf "$scratch"
mkdir -p "$scratch/debian"
umask 022
DESTDIR=$staging cmake --install "$build" > "$scratch/install.log"

game=$staging/usr/lib/games/brimvex/brimvex
# As dh_strip does: no debugging symbols and no notes in the installed game.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$game"

doc=$staging/usr/share/doc/brimvex
install -d "$doc" "$staging/usr/share/lintian/overrides"
install -m 644 "$debian/copyright" "$doc/copyright"
gzip -9n < "$debian/changelog" > "$doc/changelog.Debian.gz"
gzip -9n "$staging/usr/share/man/man6/brimvex.6"
install -m 644 "$debian/brimvex.lintian-overrides" "$staging/usr/share/lintian/overrides/brimvex"

# Plain modes whatever the umask of whoever built it: only the launcher and
# the game are executable.
find "$staging" -type d -exec chmod 755 {} +
find "$staging" -type f -exec chmod 644 {} +
chmod 755 "$staging/usr/games/brimvex" "$game"

echo "== control"
cp "$debian/control" "$debian/changelog" "$scratch/debian/"
(
    cd "$scratch"
    # The DEBIAN directory tells dpkg-shlibdeps where the package's root is.
    mkdir -p "$staging/DEBIAN"
    dpkg-shlibdeps -Tdebian/substvars debian/brimvex/usr/lib/games/brimvex/brimvex
    dpkg-gencontrol -pbrimvex -Tdebian/substvars -Pdebian/brimvex -fdebian/files
)
(cd "$staging" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
    > "$staging/DEBIAN/md5sums"
chmod 644 "$staging/DEBIAN/control" "$staging/DEBIAN/md5sums"

mkdir -p "$out"
deb=$out/brimvex_${version}_$arch.deb
dpkg-deb --build --root-owner-group -Zxz "$staging" "$deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size

if [ "$lintian" = yes ]; then
    if command -v lintian > /dev/null; then
        echo "== lintian"
        lintian --fail-on error,warning "$deb"
    else
        echo "package-deb: lintian is not installed; the package was not checked" >&2
    fi
fi
echo "built $deb"
