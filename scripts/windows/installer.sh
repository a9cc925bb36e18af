#!/usr/bin/env bash
# Makes the Windows installer (packaging/windows/brimvex.nsi) of the folder
# FOLDER as it stands: the installer puts exactly its files into the install
# folder, and the uninstaller removes exactly them again. WORK holds the
# generated lists and makensis's log. VERSION is the game's, release.sh's
# reading of the project's version in CMakeLists.txt.
#   installer.sh FOLDER VERSION ICON OUTFILE WORK
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(cd "$1" && pwd)
version=$2
icon=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
outfile=$4
mkdir -p "$5"
work=$(cd "$5" && pwd)
export LC_ALL=C

files=$(cd "$folder" && find . -type f -printf '%P\n' | sort)
# NSIS names the folders as Windows does; no name here holds a quote or a $.
windows() { printf '%s' "$1" | tr / '\\'; }
# The File lines, each folder's files after the SetOutPath of that folder.
previous=-
while IFS= read -r f; do
    dir=$(dirname "$f")
    if [ "$dir" != "$previous" ]; then
        if [ "$dir" = . ]; then
            echo 'SetOutPath "$INSTDIR"'
        else
            echo "SetOutPath \"\$INSTDIR\\$(windows "$dir")\""
        fi
        previous=$dir
    fi
    echo "File \"$folder/$f\""
done <<< "$files" > "$work/files.nsh"
{
    while IFS= read -r f; do echo "Delete \"\$INSTDIR\\$(windows "$f")\""; done <<< "$files"
    # The folders, deepest first; RMDir takes only an empty one.
    echo "$files" | grep / | sed 's|/[^/]*$||' | sort -u -r |
        while IFS= read -r d; do echo "RMDir \"\$INSTDIR\\$(windows "$d")\""; done
} > "$work/unfiles.nsh"
size_kb=$(cd "$folder" && echo "$files" | xargs -d '\n' stat -c %s |
    awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')

# Windows' file version has four numbers; the missing ones are 0.
IFS=. read -r major minor patch tweak <<< "$version"
version4=$major.${minor:-0}.${patch:-0}.${tweak:-0}

rm -f "$outfile"
if ! makensis -V2 -NOCD -DVERSION="$version" -DVERSION4="$version4" -DOUTFILE="$outfile" \
    -DICON="$icon" -DPICTURE="$root/packaging/windows/finish-page.bmp" \
    -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" -DSIZE_KB="$size_kb" \
    -DPUBLISHER="The Brimvex! developers" -DCOPYRIGHT="$(grep -m1 '^Copyright ' "$root/LICENSE")" \
    "$root/packaging/windows/brimvex.nsi" > "$work/nsis.log" 2>&1; then
    cat "$work/nsis.log" >&2
    echo "windows: makensis failed" >&2
    exit 1
fi
