#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh test
# Tests read the server's real scene files where they sit beside the project.
data_dir=/usr/local/share/rcssserver3d/
if [ -d "$root/../shared/rcssserver3d" ]; then
  data_dir=$(cd "$root/../shared/rcssserver3d" && pwd)/
fi
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_WERROR=ON \
  -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build build/test -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"
