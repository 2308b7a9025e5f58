#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds in build/. Safe to run again: it installs and rebuilds only what is needed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-pdf-dev qt6-qpa-plugins qt6-translations-l10n nlohmann-json3-dev zlib1g-dev libdeflate-dev
  libpng-dev
  libfontconfig-dev libfreetype-dev
  fonts-open-sans fonts-jetbrains-mono fonts-dejavu-core fonts-symbola
  googletest libgtest-dev libbenchmark-dev
  qpdf poppler-utils
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install packages." >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# --packages-only: stop after the packages (the packaging script builds elsewhere).
[ "${1:-}" = "--packages-only" ] && exit 0

build="$root/build"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANTILOOM_WERROR=$werror
fi
cmake --build "$build" -j "$(nproc)"
