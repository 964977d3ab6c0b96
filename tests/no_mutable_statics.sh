#!/usr/bin/env bash
# The Qt-free libraries keep no mutable data of namespace or static scope: every game's
# state lives in its own context, so games can run side by side. Fails on any object in
# a writable data section of the given static libraries, naming it. With --ignore REGEX
# first, objects whose line matches it are let through (what Qt's templates and resource
# compiler make in a library of windows).
set -euo pipefail
ignore='^$'
if [ "${1:-}" = "--ignore" ]; then
  ignore=$2
  shift 2
fi
found=0
for lib in "$@"; do
  # objdump -t: "... O SECTION SIZE NAME"; writable sections are .bss and .data (and the
  # thread-local ones), not .data.rel.ro, which holds constants that need relocating;
  # DW.ref symbols are the compiler's own references for exception handling.
  hits=$(objdump -t -C "$lib" | awk '$0 ~ / O / {
      for (i = 1; i <= NF; ++i) if ($i == "O") { section = $(i + 1); break }
      if (section ~ /^\.(bss|data|tbss|tdata)(\.|$)/ && section !~ /^\.data\.rel\.ro/ && $0 !~ / DW\.ref\./)
        print
    }' | { grep -Ev -- "$ignore" || true; })
  if [ -n "$hits" ]; then
    echo "$(basename "$lib") holds mutable data of static scope:"
    echo "$hits"
    found=1
  fi
done
exit $found
