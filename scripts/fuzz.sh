#!/usr/bin/env bash
# Fuzzes with libFuzzer, for the given number of seconds in all (default 60) shared
# between the targets: the integer and money conversions, and the file parsers (script
# lines; saved games opened, saved again and replayed; scenarios), each parser from its
# corpus of hostile files in tests/fuzz/corpus (copied: what the fuzzer adds stays out of
# the sources). Exits 77 (skipped) where clang with libFuzzer cannot be had.
# FORNAVAL_WERROR=1 makes compiler warnings errors, as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! FORNAVAL_WITH_FUZZ=1 bash scripts/setup.sh || ! command -v clang++ >/dev/null; then
  echo "SKIPPED: clang with libFuzzer is not available here (Debian: clang libclang-rt-14-dev)." >&2
  echo "The suite's bounded random-input tests (ConversionsRandomInput, FilesCorpus) still" >&2
  echo "cover the conversions and the parsers." >&2
  exit 77
fi
werror=OFF
[ "${FORNAVAL_WERROR:-0}" = 1 ] && werror=ON
total=${1:-60}
targets=(conversions script_lines saved_game scenario)
each=$((total / ${#targets[@]}))
[ "$each" -ge 1 ] || each=1
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFORNAVAL_FUZZ=ON -DFORNAVAL_WERROR="$werror" \
  -DFORNAVAL_TESTS=OFF -DFORNAVAL_BENCH=OFF -DFORNAVAL_UI=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/%/_fuzz}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/conversions"
printf '120' >"$work/conversions/a"; printf '0,21' >"$work/conversions/b"
printf '$7FFFFFFF' >"$work/conversions/c"; printf ' -2,5E2 ' >"$work/conversions/d"
for target in "${targets[@]}"; do
  [ -d "tests/fuzz/corpus/$target" ] && cp -r "tests/fuzz/corpus/$target" "$work/"
  echo "=== $target: $each s"
  # A crash, a timeout or memory beyond the limit leaves the input in build-fuzz.
  build-fuzz/tests/fuzz/"$target"_fuzz -max_total_time="$each" -max_len=8192 -timeout=10 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/"$target"- "$work/$target"
done
