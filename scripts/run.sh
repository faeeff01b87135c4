#!/usr/bin/env bash
# Installs, builds and starts the desk on a scratch copy of the bundled sample lesson, so that
# what the desk saves never dirties the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Only what the desk needs; the tests are built by the test command.
bash "$root/scripts/build.sh" tavlo
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-lesson.XXXXXX")"
cp -a "$root/examples/lesson/." "$scratch/"
echo "tavlo: lesson folder $scratch"
# The web engine refuses its sandbox when run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec "$root/build/tavlo" "$scratch"
