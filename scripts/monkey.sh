#!/usr/bin/env bash
# Sets up, builds and runs N random events (default 1000) against the windowed program
# under Xvfb and openbox. With a seed, repeats that run; with --sanitize, uses the
# AddressSanitizer and UndefinedBehaviorSanitizer build in build-asan.
# usage: scripts/monkey.sh [--sanitize] [N] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build
flags=(-DCMAKE_BUILD_TYPE=Release -DFORNAVAL_UI=ON -DFORNAVAL_TESTS=ON -DFORNAVAL_SANITIZE=OFF)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DFORNAVAL_UI=ON -DFORNAVAL_TESTS=ON -DFORNAVAL_BENCH=OFF -DFORNAVAL_SANITIZE=ON)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j2 --target Fornaval x_monkey
export LSAN_OPTIONS="suppressions=$PWD/tests/ui/lsan.supp:print_suppressions=0"
exec bash tests/ui/monkey.sh "$dir/ui/Fornaval" "$dir/tests/ui/x_monkey" "${1:-1000}" ${2:+"$2"}
