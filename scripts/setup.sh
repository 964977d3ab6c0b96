#!/usr/bin/env bash
# Installs the Debian packages that building and testing Fornaval need, if missing.
# Safe to run again: it does nothing when everything is there.
# FORNAVAL_WITH_FUZZ=1 adds clang for scripts/fuzz.sh and clang-format for scripts/format.sh; FORNAVAL_WITH_PACKAGING=1 adds the
# tools that build and check the Debian package; FORNAVAL_WITH_WEB=1 those of the browser page.
set -euo pipefail

# Debian's qt6-charts-dev needs the CMake files of Qt OpenGL without depending on them.
# Open MPI builds and runs fornaval-lab-mpi, the lab over the processes of an MPI job.
# poppler-utils reads the report's PDF back in the tests (its pages, its text).
packages=(
  build-essential cmake pkg-config
  libgtest-dev libbenchmark-dev libcli11-dev libzip-dev
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-base-dev-tools
  fonts-wine qt6-translations-l10n
  xvfb xauth openbox xdotool x11-utils imagemagick libxcb1-dev libxcb-xtest0-dev poppler-utils
  libopenmpi-dev openmpi-bin
)
if [ "${FORNAVAL_WITH_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev clang-format)
fi
# The browser page: emscripten builds it, Chromium runs its tests, node and npm drive them.
if [ "${FORNAVAL_WITH_WEB:-0}" = 1 ]; then
  packages+=(emscripten chromium python3)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
# Building the Debian package and checking what goes into it.
if [ "${FORNAVAL_WITH_PACKAGING:-0}" = 1 ]; then
  packages+=(dpkg-dev file desktop-file-utils appstream groff-base shared-mime-info libxml2-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
