#!/usr/bin/env bash
# Sets up (Debian's emscripten and chromium, the npm packages of web/package-lock.json),
# builds the page into build-web/site/ and serves it on http://127.0.0.1:8080.
# With --build, only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
FORNAVAL_WITH_WEB=1 bash scripts/setup.sh
# Debian's emscripten runs its tools with node; a node from elsewhere looks for Debian's
# node modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The browser tests drive the system's Chromium: puppeteer never downloads one.
(cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DFORNAVAL_UI=OFF -DFORNAVAL_TESTS=OFF \
  -DFORNAVAL_BENCH=OFF >/dev/null
cmake --build build-web -j2
echo "The site is in build-web/site/ ($(du -sh build-web/site | cut -f1)): copy the folder to any static web server."
[ "${1:-}" = "--build" ] && exit 0
echo "Serving it on http://127.0.0.1:8080 (Ctrl-C stops)."
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web/site
