#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repo root,
# where it finds data/ and keeps savegame.dat. Options pass through ("-f", "-v").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target brimvex -j "$(nproc)"
exec ./build/brimvex "$@"
