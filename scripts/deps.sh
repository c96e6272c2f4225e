#!/usr/bin/env bash
# Installs the Debian packages qor-pitch needs, only those that are missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

run_packages=(
  g++ make cmake pkg-config
  libboost-program-options-dev libboost-thread-dev libboost-date-time-dev
  libsexp-dev libdevil-dev libgl-dev libglu1-mesa-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libosmesa6-dev
)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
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
