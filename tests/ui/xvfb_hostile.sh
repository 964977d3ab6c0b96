#!/bin/bash
# The real program under Xvfb and openbox, against what once kept it alive or froze it:
# 1. closing the board in the middle of an automatic run of 100000 days ends the program
#    at once (it used to play on, invisible, showing "Simulazione Terminata" to no one);
# 2. an error box that repeats the longest text a field holds opens at once (Qt's layout of
#    a whole megabyte took 23 s, before the fields held at most 10,000 characters), and
#    typing into a field holding that text does not take seconds a key.
#
# usage: xvfb_hostile.sh PATH/TO/Fornaval
# Exits 77 (skipped) where Xvfb cannot start.

set -u
program=$1
source "$(dirname "$0")/xvfb_lib.sh"
start_display
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

# 1. The board closed during an automatic run.
start_confirmed "$program" 100000 P
# "Giorno successivo" is nine Tabs on from the first field; A starts the run, and the
# close follows in the same breath, so that it arrives while the first days are played
# however slow the machine is.
xdotool key --delay 20 $(tabs Tab 9)
xdotool key --delay 0 shift+a alt+F4
# Days have been played and not saved: the program asks first, and not saving ends it.
box=$(find_window Fornaval)
[ -n "$box" ] || fail "closing the board during the run did not ask about the unsaved game"
# "Simulazione Terminata" would mean the run had played its 200 days before the close.
answer_box "$box" alt+n || fail "the box after the close was not the question about the game (the run ended first?)"
wait_exit 15 || fail "closing the board during an automatic run did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(cat "$work/program.log")"
echo "ok: closing the board ends an automatic run"

# 2. The longest text a field holds in the warehouse's order (22 Tabs on from "Giorno
#    successivo"): a thousand digits, doubled by copying and pasting until the box cuts it.
start_confirmed "$program"
xdotool key --delay 20 $(tabs Tab 31)
xdotool type --delay 0 "$(printf '%01000d' 7)"
for _ in $(seq 10); do xdotool key --delay 0 ctrl+a ctrl+c End ctrl+v; done
# The number is too large: the next day fails with an error box repeating the text.
xdotool key --delay 20 $(tabs shift+Tab 22)
start=$(now)
xdotool key space
box=$(find_window Fornaval 20)
[ -n "$box" ] || fail "no error box within 20 s"
echo "the error box over the longest text a field holds came up in $(ms_since "$start") ms"
[ "$(ms_since "$start")" -lt 10000 ] || fail "the error box took more than 10 s to come up"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" -le 1280 ] && [ "$HEIGHT" -le 1024 ] || fail "the error box is ${WIDTH} x ${HEIGHT}, larger than the screen"
xdotool key Return
wait_gone Fornaval || fail "the error box did not close"

# Thirty keys typed at the end of that text (the box cuts them, with a beep), then the next
# day: the box comes up again soon.
xdotool key --delay 20 $(tabs Tab 22) End
start=$(now)
xdotool type --delay 0 "$(printf '%030d' 1)"
xdotool key --delay 20 $(tabs shift+Tab 22) space
box=$(find_window Fornaval 60)
[ -n "$box" ] || fail "no error box within 60 s of typing thirty keys"
echo "thirty keys into that field and the next error box took $(ms_since "$start") ms"
[ "$(ms_since "$start")" -lt 20000 ] || fail "thirty keys and the next error box took more than 20 s"
xdotool key Return
wait_gone Fornaval || fail "the error box did not close"

xdotool search --onlyvisible --name "^$board_title\$" windowactivate --sync key alt+F4 2>/dev/null || xdotool key alt+F4
wait_exit 15 || fail "closing the board did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(cat "$work/program.log")"
echo "ok: long texts in a box and in a field"
