#!/usr/bin/env bash
# Formats the C++ sources with .clang-format; with --check, only says which differ and
# fails if any does (as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${sources[@]}"
  echo "Every source is formatted."
else
  clang-format -i "${sources[@]}"
fi
