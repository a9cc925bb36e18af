#!/usr/bin/env bash
# Fetches the sources of the Windows build's libraries from Debian's archive
# through apt with a private configuration (nothing system-wide changes):
# SFML, FreeType, Ogg, Vorbis and FLAC from bookworm, and OpenAL Soft's
# upstream tarball from trixie, whose hash is checked against trixie's signed
# source index before it is used. Usage: fetch.sh WORKDIR
set -euo pipefail
mkdir -p "$1"
work=$(cd "$1" && pwd)
apt_dir=$work/apt
src_dir=$work/sources
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$src_dir"

cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
LIST

apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Get::List-Cleanup=0"
    -o "APT::Sandbox::User=root"
)

# Fresh indexes each time (a few seconds): the archive drops the files of
# versions it has replaced, so old lists could name files no longer there.
apt-get "${apt_opts[@]}" -qq update

# Bookworm's source packages, one folder each, unpacked with Debian's patches.
fetch_debian() {
    local pkg=$1 dir=$2
    [ -d "$src_dir/$dir" ] && return 0
    local tmp=$src_dir/.get-$pkg
    rm -rf "$tmp" && mkdir -p "$tmp"
    (cd "$tmp" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg/bookworm" > /dev/null)
    # apt has checked every file against the signed index; dpkg-source checks
    # them against the .dsc again as it unpacks (it leaves copies of the
    # tarballs beside the folder, which are not needed).
    if ! (cd "$tmp" && dpkg-source -x ./*.dsc "$src_dir/$dir" > "$tmp.log" 2>&1); then
        cat "$tmp.log" >&2
        exit 1
    fi
    rm -rf "$tmp" "$tmp.log"
    rm -f "$src_dir/${pkg}_"*
}

fetch_debian libsfml sfml
fetch_debian freetype freetype
fetch_debian libogg libogg
fetch_debian libvorbis libvorbis
fetch_debian flac flac

# OpenAL Soft: only the upstream tarball of trixie's source package is used.
if [ ! -d "$src_dir/openal-soft" ]; then
    index=$(ls "$apt_dir/lists/"*trixie_main_source_Sources* | head -n 1)
    # The index is stored compressed; apt-helper reads it back.
    entry=$(/usr/lib/apt/apt-helper cat-file "$index" | awk -v RS= '/(^|\n)Package: openal-soft\n/')
    directory=$(printf '%s\n' "$entry" | sed -n 's/^Directory: //p')
    line=$(printf '%s\n' "$entry" | sed -n '/^Checksums-Sha256:/,/^[^ ]/p' |
        grep -E ' openal-soft_[^ ]+\.orig\.tar\.[a-z0-9]+$' || true)
    read -r sha size name <<< "$line" || true
    [ -n "$name" ] || { echo "openal-soft: no upstream tarball in trixie's index" >&2; exit 1; }
    tarball=$src_dir/$name
    if [ ! -f "$tarball" ]; then
        # apt-helper refuses the file unless its SHA-256 is the index's.
        /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file \
            "http://deb.debian.org/debian/$directory/$name" "$tarball.part" "SHA256:$sha" > /dev/null
        mv "$tarball.part" "$tarball"
    fi
    echo "$sha  $tarball" | sha256sum -c --quiet -
    [ "$(stat -c %s "$tarball")" = "$size" ]
    mkdir -p "$src_dir/openal-soft.tmp"
    tar -xf "$tarball" -C "$src_dir/openal-soft.tmp" --strip-components=1
    mv "$src_dir/openal-soft.tmp" "$src_dir/openal-soft"
fi
