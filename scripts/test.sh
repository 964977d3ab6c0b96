#!/usr/bin/env bash
# Sets up, builds and runs every test: the native suite, and with it the WebAssembly build
# (build-web) under node and the page in headless Chromium. With --sanitize, the native
# suite is built in build-asan with AddressSanitizer and UndefinedBehaviorSanitizer.
# FORNAVAL_WERROR=1 in the environment makes every compiler warning an error, as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

werror=OFF
[ "${FORNAVAL_WERROR:-0}" = 1 ] && werror=ON

dir=build
flags=(-DCMAKE_BUILD_TYPE=Release -DFORNAVAL_UI=ON -DFORNAVAL_TESTS=ON -DFORNAVAL_BENCH=ON -DFORNAVAL_SANITIZE=OFF)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DFORNAVAL_UI=ON -DFORNAVAL_TESTS=ON -DFORNAVAL_BENCH=OFF -DFORNAVAL_SANITIZE=ON)
fi
web=()
if [ "${1:-}" != "--sanitize" ]; then
  bash scripts/web.sh --build
  web=(-DFORNAVAL_WEB_BUILD="$PWD/build-web")
fi
cmake -S . -B "$dir" "${flags[@]}" "${web[@]}" -DFORNAVAL_WERROR="$werror" >/dev/null
cmake --build "$dir" -j2
ctest --test-dir "$dir" --output-on-failure -j2
