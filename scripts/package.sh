#!/usr/bin/env bash
# Builds the Debian package of tavlo in build/ (installs packages first) and prints its path.
# Install it with: sudo apt install ./build/tavlo_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the package holds; the tests are built by the test command.
cmake --build "$root/build" -j"$(nproc)" --target tavlo tavlo_icons tavlo_docs
cd "$root/build"
cpack -G DEB >/dev/null
ls "$root"/build/tavlo_*.deb
