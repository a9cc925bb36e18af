#!/usr/bin/env bash
# Installs whatever Debian packages the game needs and are missing.
#
#   bash scripts/deps.sh play   # building and playing: scripts/packages-play.txt
#   bash scripts/deps.sh test   # that, and everything scripts/packages-test.txt
#                               # names for the tests, the packages and the
#                               # Windows build (the default)
#
# Only "test" also gives the user the subordinate ids that the Debian
# package's chroot build needs; "play" changes nothing but the packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${1:-test} in
    play) lists=("$here/packages-play.txt") ;;
    test) lists=("$here/packages-play.txt" "$here/packages-test.txt") ;;
    *)
        echo "usage: $0 [play|test]" >&2
        exit 2
        ;;
esac
mapfile -t wanted < <(grep -vhE '^\s*(#|$)' "${lists[@]}")
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2> /dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "${1:-test}" = test ] || exit 0

# sbuild and autopkgtest build and test the Debian package in a user
# namespace, which maps the chroot's users onto the builder's subordinate ids;
# a user made by adduser has them, root and some container users do not.
user=$(id -un)
for file in /etc/subuid /etc/subgid; do
    if ! grep -q "^$user:" "$file" 2> /dev/null; then
        first=$(awk -F: 'BEGIN { n = 100000 } $2 + $3 > n { n = $2 + $3 } END { print n }' "$file" 2> /dev/null || echo 100000)
        echo "Adding subordinate ids $first-$((first + 65535)) for $user to $file"
        echo "$user:$first:65536" | $sudo tee -a "$file" > /dev/null
    fi
done
