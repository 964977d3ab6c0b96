#!/bin/bash
# Random events against the real program under Xvfb and openbox, all sent by x_monkey
# through XTest. First identical rounds of a short game (days, the suggestion, the automatic
# run, the longest text a field holds pasted and cleared, the history and the report opened
# and closed, "Nuova"), which judge memory as a leak shows itself: growth round after round.
# Then random clicks inside the windows that are up, keys (Enter, Tab, Escape, letters,
# digits, the planning keys P, S and A), typed texts (long, non-ASCII, markup, numbers at
# the edges; a field's text also doubled by copying and pasting it onto itself), every box
# that comes up answered and every minimised window brought back. At the end the board is
# closed through the window manager, whatever stands in front of it, and the question about
# the game is answered "Non salvare". It fails on a crash, a sanitizer report, a window
# that stops answering for 10 s, memory that grows round after round, events that reach no
# window, or a program that does not end with status 0 when its board is closed. Every
# event waits for the program to have handled the one before: the same seed plays the same
# events.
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
# Sanitizer builds: a small quarantine, so that memory measures the program, not the checker.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"
# A game the events save lands in the test's own folder.
cd "$work" || fail "no folder for the test"
start=$(date +%s%N)
start_program "$program"
"$x_monkey" run "$program_pid" "$events" "$seed" "$rounds"
driver=$?
program_output() { echo "program output:"; tail -n 40 "$work/program.log"; }
if [ "$driver" -ne 0 ]; then
    # The screen as the fault left it, where asked for.
    [ -n "${FORNAVAL_MONKEY_SHOT:-}" ] && import -window root "$FORNAVAL_MONKEY_SHOT" 2>/dev/null
    echo "repeat with: monkey.sh $1 $2 $events $seed $rounds"
    program_output
    exit 1
fi
wait_exit 20 || { program_output; fail "the program did not end"; }
if grep -qE "ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" "$work/program.log"; then
    echo "sanitizer report; repeat with: monkey.sh $1 $2 $events $seed $rounds"
    program_output
    exit 1
fi
[ "$program_status" -eq 0 ] || { program_output; fail "the program ended with status $program_status"; }
echo "ok: $rounds rounds, $events events, seed $seed, in $((($(date +%s%N) - start) / 1000000)) ms"
