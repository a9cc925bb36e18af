#!/usr/bin/env bash
# The version is set once, in CMakeLists.txt's project(); what is generated
# from it (the metainfo, the manual page, the Windows resources and installer)
# follows on its own. The texts the game shows keep their words literal, so
# this check holds each of them, and debian/changelog's newest entry, to the
# project's version.
#
#   version_test.sh SOURCE_DIR
set -euo pipefail
src=$1
version=$(sed -n 's/^project(brimvex VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || {
    echo "FAIL: no project version in CMakeLists.txt" >&2
    exit 1
}
failures=0
expect() {
    local file=$1 literal=$2
    if ! grep -qF -- "$literal" "$src/$file"; then
        echo "FAIL: $file does not say $literal (the project is $version)" >&2
        failures=$((failures + 1))
    fi
}
# The banner that -v shows ("Brimvex! 1.0.2" and the "-1" after it) and the
# credits' line.
expect src/app/main.cpp "std::string version = \"Brimvex! $version\";"
expect src/title/CreditsState.cpp "\"version $version\","
if [ -f "$src/debian/changelog" ]; then
    newest=$(sed -n '1s/^brimvex (\([^)]*\)).*/\1/p' "$src/debian/changelog")
    if [ "${newest%-*}" != "$version" ]; then
        echo "FAIL: debian/changelog's newest entry is $newest, the project $version" >&2
        failures=$((failures + 1))
    fi
fi
# What is generated from the project's version must not spell it out (a
# comment may).
for file in packaging/windows/brimvex.nsi scripts/windows/installer.sh scripts/windows/README.txt.in \
    packaging/io.github.brimvex.Brimvex.metainfo.xml.in packaging/brimvex.6.in; do
    [ -f "$src/$file" ] || continue
    if grep -nF -- "$version" "$src/$file" | grep -vE '^[0-9]+:[[:space:]]*(#|;|<!--|\.\\")'; then
        echo "FAIL: $file spells out the version; it comes from CMakeLists.txt" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "version $version everywhere"
