#!/usr/bin/env bash
# Installs what is missing, builds qor-pitch in Release and runs it with the given options.
# Run from anywhere; the agent runs in the project root, where "formation.conf",
# "data/" and "logs/" are found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh run
data_dir=${QOR_SERVER_DATA_DIR:-/usr/local/share/rcssserver3d/}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF \
  -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build build/release --target qor-pitch -j "$(nproc)"
exec build/release/qor-pitch "$@"
