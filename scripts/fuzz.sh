#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang's libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS (default 60), one after the
# other; prints executions per second, total executions and findings per target. Exits 1 when any
# target found something: the inputs stay in build/fuzz/findings/<target>/ until its next run.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]    (TARGET: perception, frames, scene, ...)
#
# Seeds are made afresh on every run from the paths each target names in fuzz/CMakeLists.txt:
# the server's recorded messages and scene files where they sit beside the project
# (../shared/), and the project's own files. What the fuzzer learns stays in
# build/fuzz/corpus/<target>/ for the next local run. To replay one input with the code's own
# output: QOR_FUZZ_VERBOSE=1 build/fuzz/fuzz/fuzz_<target> <input file>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-60}
shift || true
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

scripts/deps.sh fuzz
data_dir=/usr/local/share/rcssserver3d/
if [ -d "$root/../shared/rcssserver3d" ]; then
  data_dir=$(cd "$root/../shared/rcssserver3d" && pwd)/
fi
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DQOR_FUZZ=ON -DQOR_WERROR=ON -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF \
  -DQOR_SERVER_DATA_DIR="$data_dir" >/dev/null
cmake --build "$build" --target qor-fuzz -j "$(nproc)"

# ---- seeds ----

# Every file at a path: the file itself, or every file below a folder; nothing for a missing path.
files_at() {
  if [ -d "$1" ]; then find "$1" -type f ! -name '*.md' | LC_ALL=C sort; elif [ -f "$1" ]; then echo "$1"; fi
}

# Writes the lines of a file in groups of n as seeds named prefix-0000, prefix-0001, ...
seed_lines() {
  local n=$1 file=$2 prefix=$3
  split -l "$n" -a 4 -d "$file" "$prefix-"
}

# The same, every line framed as on the wire, behind one byte that chooses the receive pieces.
seed_frames() {
  local n=$1 file=$2 prefix=$3 index=0 count=0 line out LC_ALL=C
  local pieces=(0 1 3 7 64 200)
  while IFS= read -r line || [ -n "$line" ]; do
    if [ $((count % n)) -eq 0 ]; then
      out=$(printf '%s-%04d' "$prefix" "$index")
      printf "\\x$(printf %02x "${pieces[$((index % ${#pieces[@]}))]}")" >"$out"
      index=$((index + 1))
    fi
    local length=${#line}
    printf "\\x$(printf %02x $((length >> 24 & 255)))\\x$(printf %02x $((length >> 16 & 255)))" >>"$out"
    printf "\\x$(printf %02x $((length >> 8 & 255)))\\x$(printf %02x $((length & 255)))" >>"$out"
    printf '%s' "$line" >>"$out"
    count=$((count + 1))
  done <"$file"
}

make_seeds() {
  local manifest=$1 dir=$2 kind a b file n=0
  rm -rf "$dir"
  mkdir -p "$dir"
  while read -r kind a b; do
    case "$kind" in
      files) for file in $(files_at "$a"); do cp "$file" "$dir/file-$((n++))"; done ;;
      lines) for file in $(files_at "$b"); do seed_lines "$a" "$file" "$dir/lines-$((n++))"; done ;;
      frames) for file in $(files_at "$b"); do seed_frames "$a" "$file" "$dir/frames-$((n++))"; done ;;
      joined) [ -f "$a" ] && [ -f "$b" ] && { cat "$a"; printf '\0'; cat "$b"; } >"$dir/joined-$((n++))" ;;
    esac
  done <"$manifest"
}

# ---- runs ----

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do
    [ -x "$program" ] && [ -f "$program" ] && targets+=("${program##*/fuzz_}")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
bad=0
report=()
for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "[ERROR] no fuzz target '$target'" >&2; exit 2; }
  seeds=$build/seeds/$target
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/logs/$target.log
  make_seeds "$program.seeds" "$seeds"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # An input may take 30 s before it counts as a hang: the slowest real ones (whole robot models)
  # take a quarter of a second here, and ten times that on a busy machine.
  options=(-max_total_time="$seconds" -timeout=30 -close_fd_mask=3 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  echo "== fuzz_$target for ${seconds} s ($(find "$seeds" -type f | wc -l) seeds)"
  status=0
  # The folders a target writes its inputs' files into; whatever a run leaves there goes with it.
  scratch=$(mktemp -d /dev/shm/qor-fuzz-run-XXXXXX 2>/dev/null || mktemp -d)
  QOR_FUZZ_SCRATCH=$scratch "$program" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \
          -o -name 'deadly-*' \) | wc -l)
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then
    found=1  # it ended badly without leaving an input: the log says why
  fi
  report+=("$(printf '%-12s %10s %14s %9s' "$target" "${rate:-?}" "${execs:-?}" "$found")")
  if [ "$found" -ne 0 ]; then
    failed=1
    bad=$((bad + 1))
    echo "[ERROR] fuzz_$target found something (exit status $status); the end of $log:" >&2
    tail -n 40 "$log" >&2
    find "$findings" -type f | sed 's/^/  input: /' >&2
  fi
done

printf '\n%-12s %10s %14s %9s\n' target exec/s "total execs" findings
printf '%s\n' "${report[@]}"
echo "fuzz: $((${#targets[@]} - bad)) passed, $bad failed"
exit "$failed"
