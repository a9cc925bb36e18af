#!/usr/bin/env bash
# Installs the packages that building and playing need (and nothing else),
# builds the game alone into build-play/ and starts it from the repo root,
# where it finds data/ and keeps savegame.dat. Options pass through ("-f", "-v").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRIMVEX_TESTS=OFF -DBRIMVEX_BENCH=OFF -DBRIMVEX_TOOLS=OFF > /dev/null
cmake --build build-play --target brimvex -j "$(nproc)"
exec ./build-play/brimvex "$@"
