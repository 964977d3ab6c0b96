#!/bin/bash
# Random events against the real program under Xvfb and openbox, all sent by x_monkey
# through XTest. First identical rounds of a short game (days, the suggestion, the automatic
# run, the longest text a field holds pasted and cleared, the history and the report opened
# and closed, "Nuova"), which judge memory as a leak shows itself: growth round after round
# (under AddressSanitizer, whose allocator grows on its own, LeakSanitizer judges instead).
# Then random clicks inside the windows that are up, keys (Enter, Tab, Escape, letters,
# digits, the planning keys P, S and A), typed texts (long, non-ASCII, markup, numbers at
# the edges; a field's text also doubled by copying and pasting it onto itself), a window
# in front of the board closed or one minimised through the window manager; every box that
# comes up is answered and every minimised window brought back. At the end the board is
# closed through the window manager, whatever stands in front of it, and the question about
# the game is answered "Non salvare". It fails on a crash, a sanitizer report, a window
# that stops answering for 10 s, memory that grows round after round, events that reach no
# window, or a program that does not end with status 0 when its board is closed. Every
# event waits for the program to have handled the one before: the same seed plays the same
# events, and the digest printed at the end says so. FORNAVAL_MONKEY_SHOT=FILE.png keeps a
# screenshot of a failure.
#
# usage: monkey.sh PATH/TO/Fornaval PATH/TO/x_monkey EVENTS [SEED [ROUNDS]]
# Exits 77 (skipped) where Xvfb cannot start.

set -u
program=$(realpath "$1")
x_monkey=$(realpath "$2")
events=$3
seed=${4:-$(( $(date +%s%N) % 1000000007 ))}
rounds=${5:-8}
source "$(dirname "$0")/xvfb_lib.sh"

echo "monkey: $rounds rounds, $events events, seed $seed"
start_display
# A game the events save lands in the test's own folder.
cd "$work" || fail "no folder for the test"
start=$(date +%s%N)
start_program "$program"
"$x_monkey" run "$program_pid" "$events" "$seed" "$rounds"
driver=$?
repeat="repeat with: monkey.sh $1 $2 $events $seed $rounds"
failed() {
    # The screen as the fault left it, where asked for.
    [ -n "${FORNAVAL_MONKEY_SHOT:-}" ] && import -window root "$FORNAVAL_MONKEY_SHOT" 2>/dev/null
    echo "FAILED: $*"
    echo "$repeat"
    echo "program output:"
    tail -n 40 "$work/program.log"
    exit 1
}
# 0: the board was closed at the end; 3: the random events closed the program themselves
# (a click reaches the menu's Esci too), which is fine with status 0 and no report.
[ "$driver" -eq 0 ] || [ "$driver" -eq 3 ] || failed "see above"
wait_exit 20 || failed "the program did not end"
grep -qE "ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" \
    "$work/program.log" && failed "sanitizer report"
[ "$program_status" -eq 0 ] || failed "the program ended with status $program_status"
echo "ok: $rounds rounds, $events events, seed $seed, in $((($(date +%s%N) - start) / 1000000)) ms"
