#!/usr/bin/env bash
# Configures and builds tavlo and its tests in build/ (installs packages first).
#   bash scripts/build.sh [TARGET...]   only these targets (default: everything, tests too)
# JOBS sets the number of build jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build" -j"${JOBS:-$(nproc)}" "${targets[@]}"
