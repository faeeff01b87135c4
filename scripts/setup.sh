#!/usr/bin/env bash
# Installs every Debian package that building, testing and running tavlo needs.
# Idempotent: packages already present are left alone and nothing is printed for them.
# With --fuzz it also installs clang and its runtime (libFuzzer and the sanitizers), which only
# scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  libqt6webenginecore6-bin libqt6svg6
  qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libcanberra-dev sound-theme-freedesktop
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth xdotool x11-apps x11-utils imagemagick libx11-dev libxtst-dev
  qt6-translations-l10n
  librsvg2-bin desktop-file-utils dpkg-dev file poppler-utils lintian
  samba smbnetfs
)

if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
