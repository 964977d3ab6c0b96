#!/usr/bin/env bash
# Sets up, builds and starts the windowed program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFORNAVAL_UI=ON -DFORNAVAL_SANITIZE=OFF >/dev/null
cmake --build build -j2 --target Fornaval
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Fornaval is built (build/ui/Fornaval), but this session has no display to show it on." >&2
  echo "Run it on a desktop, or under a virtual display: xvfb-run -a build/ui/Fornaval" >&2
  exit 1
fi
exec build/ui/Fornaval
