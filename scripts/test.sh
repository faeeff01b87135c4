#!/usr/bin/env bash
# Installs, builds and runs every test headless; ends with CTest's summary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1
cd "$root/build"
ctest --output-on-failure -j2 --timeout 600
