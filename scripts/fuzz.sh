#!/usr/bin/env bash
# Runs the conversions' fuzz target for the given number of seconds (default 60).
# Exits 77 (skipped) where clang with libFuzzer cannot be had. FORNAVAL_WERROR=1 makes
# compiler warnings errors, as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! FORNAVAL_WITH_FUZZ=1 bash scripts/setup.sh || ! command -v clang++ >/dev/null; then
  echo "SKIPPED: clang with libFuzzer is not available here (Debian: clang libclang-rt-14-dev)." >&2
  echo "The bounded random-input test of the suite (ConversionsRandomInput) still covers" >&2
  echo "the conversions." >&2
  exit 77
fi
werror=OFF
[ "${FORNAVAL_WERROR:-0}" = 1 ] && werror=ON
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFORNAVAL_FUZZ=ON -DFORNAVAL_WERROR="$werror" \
  -DFORNAVAL_TESTS=OFF -DFORNAVAL_BENCH=OFF -DFORNAVAL_UI=OFF >/dev/null
cmake --build build-fuzz -j2 --target conversions_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
printf '120' >"$corpus/a"; printf '0,21' >"$corpus/b"; printf '$7FFFFFFF' >"$corpus/c"; printf ' -2,5E2 ' >"$corpus/d"
build-fuzz/tests/fuzz/conversions_fuzz -max_total_time="${1:-60}" -max_len=4096 -print_final_stats=1 "$corpus"
