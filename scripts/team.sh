#!/usr/bin/env bash
# Starts a team: N players (default 2) against the simulation server on HOST (default localhost),
# one agent process each, numbered 1 to N, about a second apart, and ends them together when the
# script is stopped (Ctrl-C) or one of them cannot play on. A simulation server must be running
# there, and its data directory installed where the agent was built to look (QOR_SERVER_DATA_DIR).
#
#   scripts/team.sh [HOST] [N] [TEAM] [PORT]      (defaults: localhost 2 QOR 3100)
#
# Each player's output goes to logs/<TEAM>-<unum>.out in the project root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
host=${1:-localhost}
count=${2:-2}
team=${3:-QOR}
port=${4:-3100}
if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -lt 1 ] || [ "$count" -gt 11 ]; then
  echo "usage: scripts/team.sh [HOST] [N (1 to 11)] [TEAM] [PORT]" >&2
  exit 2
fi

scripts/deps.sh run
data_dir=${QOR_SERVER_DATA_DIR:-/usr/local/share/rcssserver3d/}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF \
  -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build build/release --target qor-pitch -j "$(nproc)" >/dev/null

pids=()
end_team() {
  trap - INT TERM EXIT
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'end_team; exit 130' INT TERM
trap end_team EXIT

mkdir -p logs
for unum in $(seq 1 "$count"); do
  [ "$unum" -gt 1 ] && sleep 1  # the server copes badly with robots joining in the same moment
  build/release/qor-pitch -s "$host" -p "$port" -t "$team" -u "$unum" >"logs/$team-$unum.out" 2>&1 &
  pids+=("$!")
  echo "$team-$unum started (pid $!), output in logs/$team-$unum.out"
done

# Play until a player ends; then end the rest with it.
status=0
wait -n "${pids[@]}" || status=$?
for unum in $(seq 1 "$count"); do
  if grep -q "Simulation Finished!" "logs/$team-$unum.out" 2>/dev/null; then continue; fi
  if ! kill -0 "${pids[$((unum - 1))]}" 2>/dev/null; then
    reason=$(grep -m 1 '^\[ERROR\]' "logs/$team-$unum.out" || tail -n 1 "logs/$team-$unum.out")
    echo "$team-$unum ended: $reason (logs/$team-$unum.out)" >&2
  fi
done
end_team
exit "$status"
