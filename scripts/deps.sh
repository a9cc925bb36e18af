#!/usr/bin/env bash
# Installs whatever Debian packages from scripts/packages.txt are missing, and
# gives the user the subordinate ids that the Debian package's build needs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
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
