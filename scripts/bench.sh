#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; extra options go to Google Benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh test
data_dir=/usr/local/share/rcssserver3d/
if [ -d "$root/../shared/rcssserver3d" ]; then
  data_dir=$(cd "$root/../shared/rcssserver3d" && pwd)/
fi
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF \
  -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build build/bench --target qor-bench -j "$(nproc)"
exec build/bench/bench/qor-bench "$@"
