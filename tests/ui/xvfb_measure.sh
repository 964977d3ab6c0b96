#!/bin/bash
# Not a test: measures the windowed program under Xvfb and openbox and prints the figures.
# - start-up: the time from starting the program to both its windows painted
#   (FORNAVAL_QUIT_WHEN_SHOWN=1), and its peak resident memory, over RUNS runs;
# - an automatic run of 200 days with the board alone, with "Storico" open, and with
#   "Storico" and "Pagella" open, then the time each takes to open on that game
#   (ui_autorun_timing).
# The machine's other work shows in the times: compare the medians of runs made together.
#
# The start-up is measured for each PROGRAM given (Fornaval itself, and
# tests/ui/fornaval_with_charts, which loads Qt Charts as the program does once a menu
# opens the windows that use it), in turns, so that the machine's load falls on all alike.
#
# usage: xvfb_measure.sh PATH/TO/ui_autorun_timing RUNS PROGRAM...
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
timing=$1
runs=$2
shift 2
source "$(dirname "$0")/xvfb_lib.sh"
[ -x /usr/bin/time ] || skip "/usr/bin/time is not installed (Debian: time)"
start_display

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for p in "$@"; do : >"$work/startup-$(basename "$p")"; done
for _ in $(seq "$runs"); do
    for p in "$@"; do
        start=$(date +%s%N)
        FORNAVAL_QUIT_WHEN_SHOWN=1 /usr/bin/time -f '%M' -o "$work/one" "$p" >/dev/null 2>&1 \
            || fail "$p did not start: $(cat "$work/one")"
        echo "$((($(date +%s%N) - start) / 1000000)) $(tail -n 1 "$work/one")" >>"$work/startup-$(basename "$p")"
    done
done
for p in "$@"; do
    f="$work/startup-$(basename "$p")"
    echo "start-up of $(basename "$p") over $runs runs: median $(awk '{ print $1 }' "$f" | median) ms," \
         "best $(awk '{ print $1 }' "$f" | sort -n | head -n 1) ms;" \
         "peak memory median $(awk '{ print $2 / 1024 }' "$f" | median) MB"
done

for windows in "" storico "storico pagella"; do
    # shellcheck disable=SC2086
    "$timing" 200 $windows 2>/dev/null | grep -E '^(automatic run|Storico|Pagella)' || fail "ui_autorun_timing failed with: $windows"
done
