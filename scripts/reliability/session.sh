#!/usr/bin/env bash
# The session ending a game: a bare X server that resets under the game, the
# display going away, SIGTERM/SIGHUP/SIGINT, a read-only directory holding a
# writable save, and a save that is a symbolic link. Parts as arguments
# (bare display signals readonly link); BRIMVEX_BARE_STARTS sets the starts.
BRIMVEX_CMAKE_ARGS=()
source "$(dirname "$0")/common.sh"
python3 tests/e2e/session_test.py "$build/brimvex" "$root" "$@"
