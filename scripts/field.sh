#!/usr/bin/env bash
# Field trials: builds the agent and the trial runner in Release (build/field) and runs the named
# trials (all by default) with the agent as real processes against the real simulation server,
# then prints one table (runs, passes, median and worst of every figure). Exit status 1 when a
# trial misses its bar.
#
#   scripts/field.sh [--list] [--ci] [--runs N] [--parallel N] [--host H] [--port P]
#                    [--monitor-port M] [--keep-logs] [TRIAL...]
#
# When a server listens on --port (default 3100, or QOR_FIELD_PORT) at --host, the trials play on
# it one after another and nothing is started. Otherwise each run starts a server of its own from
# ../shared/sim/ (ports --port + i and --monitor-port + i for --parallel N runs at once) and stops
# it afterwards; without that folder the trials are skipped with one line.
#
# QOR_FIELD_BUILD_DIR names a build folder that is configured already (such as build/test, made
# by scripts/test.sh) to take the agent and the runner from instead; CI does that.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${QOR_FIELD_BUILD_DIR:-build/field}
if [ "$build_dir" = build/field ]; then
  scripts/deps.sh test
  # The agent builds its robot from the server's scene files: those beside the project when there.
  data_dir=${QOR_SERVER_DATA_DIR:-/usr/local/share/rcssserver3d/}
  if [ -z "${QOR_SERVER_DATA_DIR:-}" ] && [ -d "$root/../shared/rcssserver3d" ]; then
    data_dir=$(cd "$root/../shared/rcssserver3d" && pwd)/
  fi
  cmake -S . -B build/field -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=ON -DQOR_BUILD_BENCH=OFF \
    -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
fi
cmake --build "$build_dir" --target qor-pitch qor-field -j "$(nproc)" >/dev/null
exec "$build_dir/tests/field/qor-field" --sim "$root/../shared/sim" "$@"
