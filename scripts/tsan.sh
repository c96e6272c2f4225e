#!/usr/bin/env bash
# Builds the agent and its end-to-end tests with ThreadSanitizer (clang) in build/tsan and runs
# the tests: the real binary, with its sense, think and act threads, against the fake server.
# Every report fails the run, whether it comes from a test program or from an agent it started;
# the reports stay in build/tsan/reports/ until the next run.
#
# Usage: scripts/tsan.sh [GTEST OPTIONS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh tsan
data_dir=/usr/local/share/rcssserver3d/
if [ -d "$root/../shared/rcssserver3d" ]; then
  data_dir=$(cd "$root/../shared/rcssserver3d" && pwd)/
fi
build=build/tsan
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DQOR_TSAN=ON -DQOR_WERROR=ON -DQOR_BUILD_BENCH=OFF -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build "$build" --target qor-pitch test_e2e -j "$(nproc)"

reports=$root/$build/reports
rm -rf "$reports"
mkdir -p "$reports"
# Each process writes its reports to a file of its own (tsan.<pid>). Nothing is suppressed.
export TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1"
runner=()
# The sanitizer's memory layout can clash with a kernel that randomises mappings widely; the
# layout does not matter to the tests, so they run without randomisation where that is allowed.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  runner=(setarch "$(uname -m)" -R)
fi
status=0
"${runner[@]}" "$build/tests/test_e2e" "$@" 2>&1 | tee "$build/e2e.log" || status=$?
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$build/e2e.log")
failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$build/e2e.log")

found=$(find "$reports" -type f | wc -l)
if [ "$found" -ne 0 ]; then
  echo "[ERROR] ThreadSanitizer reported in $found process(es):" >&2
  for report in "$reports"/*; do
    echo "---- $report" >&2
    cat "$report" >&2
  done
  status=1
fi
# Each process that reported counts as one more failure.
echo "tsan: ${passed:-0} passed, $((${failed:-0} + found)) failed"
exit "$status"
