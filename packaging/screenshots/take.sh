#!/bin/bash
# Takes the screenshots that the AppStream metadata names, from the program as built, under
# Xvfb and openbox: the parameter window at start, the board after 40 days played with the
# planning aid, and "Storico e grafici" beside it. Review them by eye before committing.
#
# usage: packaging/screenshots/take.sh PATH/TO/Fornaval
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
source "$here/../../tests/ui/xvfb_lib.sh"
start_display
start_program "$program"
board=$(find_window "$board_title")
dati=$(find_window "$dati_title")
[ -n "$board" ] && [ -n "$dati" ] || fail "the windows did not come up: $(cat "$work/program.log")"
sleep 0.5
import -window "$dati" "$here/parameters.png" || fail "cannot take a screenshot"

# P on "conferma dati" turns the planning aid on; on "Giorno successivo", S fills in the
# suggested orders and the space bar plays the day.
xdotool key --delay 20 $(tabs Tab 11) P Return
wait_gone "$dati_title" || fail "confirming did not close the parameter window"
sleep 0.3
xdotool key --delay 20 $(tabs Tab 9)
for _ in $(seq 40); do xdotool key --delay 30 S space; done
sleep 0.5
import -window "$board" "$here/board.png" || fail "cannot take a screenshot"

xdotool key F2
history=$(find_window "Storico e grafici")
[ -n "$history" ] || fail "Storico did not come up"
sleep 1
import -window "$history" "$here/history.png" || fail "cannot take a screenshot"

xdotool windowactivate --sync "$board" key alt+F4 2>/dev/null || xdotool key alt+F4
box=$(find_window Fornaval 5)
[ -n "$box" ] && answer_box "$box" alt+n
wait_exit 15 || fail "the program did not end"
