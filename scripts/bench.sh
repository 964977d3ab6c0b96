#!/usr/bin/env bash
# Builds and runs the benchmarks; prints the medians of five repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFORNAVAL_UI=ON -DFORNAVAL_SANITIZE=OFF >/dev/null
cmake --build build -j2 --target fornaval_bench
build/bench/fornaval_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
