#!/usr/bin/env bash
# Installs the Debian packages qor-pitch needs, only those that are missing.
# Usage: scripts/deps.sh run|test|fuzz|tsan
set -euo pipefail

run_packages=(
  g++ make cmake pkg-config
  libboost-program-options-dev libboost-thread-dev libboost-date-time-dev
  libsexp-dev libdevil-dev libgl-dev libglu1-mesa-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libosmesa6-dev
)
# clang with its sanitizer and libFuzzer run-time libraries, for the fuzz targets and the
# ThreadSanitizer build of the tests.
clang_packages=(
  clang libclang-rt-dev
)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${run_packages[@]}" "${clang_packages[@]}") ;;
  tsan) wanted=("${run_packages[@]}" "${test_packages[@]}" "${clang_packages[@]}") ;;
  *) echo "usage: $0 run|test|fuzz|tsan" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "[ERROR] installing ${missing[*]} needs root or sudo" >&2; exit 1; }
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
