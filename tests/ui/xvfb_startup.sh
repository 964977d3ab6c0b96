#!/bin/bash
# Starts the real program on a private Xvfb display with the openbox window manager and
# checks the start-up flow as a user sees it: the parameter window comes up by itself in
# front of the board, owned by it, and has the focus; confirming it hands the board over;
# minimising and restoring the board does not bring it back; an error box is captioned
# with the title taken from the executable's name; closing the board asks about the
# unsaved game and, not saved, ends the program with status 0. Screenshots go to the output folder for review.
#
# usage: xvfb_startup.sh PATH/TO/Fornaval OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
start_display
start_program "$program"

active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
same_window() { [ $(($1)) -eq $(($2)) ]; }

board=$(find_window "$board_title")
[ -n "$board" ] || fail "the board window did not appear: $(cat "$work/program.log")"
dati=$(find_window "$dati_title")
[ -n "$dati" ] || fail "the parameter window did not come up by itself"

# The window manager gives the focus to the parameter window, which stands above the board.
for _ in $(seq 50); do
    same_window "$(active_window)" "$dati" && break
    sleep 0.1
done
same_window "$(active_window)" "$dati" || fail "the parameter window is not the active window"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
board_at=-1 dati_at=-1 i=0
for w in $stacking; do
    same_window "$w" "$board" && board_at=$i
    same_window "$w" "$dati" && dati_at=$i
    i=$((i + 1))
done
[ "$dati_at" -gt "$board_at" ] || fail "the parameter window is not in front of the board ($stacking)"

# Owned by the board, a tool window of fixed size.
xprop -id "$dati" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' $((board)))" || fail "the parameter window is not owned by the board"
xprop -id "$dati" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY || fail "the parameter window is not a tool window"
hints=$(xprop -id "$dati" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 484 by 440" && echo "$hints" | grep -q "maximum size: 484 by 440" \
    || fail "the parameter window is not fixed at 484 x 440: $hints"

sleep 0.3
import -window root "$out/fornaval-startup.png" || fail "cannot take a screenshot"
import -window "$dati" "$out/fornaval-dati.png"

# "conferma dati" is eleven Tabs after durata; Enter on it confirms.
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Dati della simulazione\$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^Dati della simulazione\$" >/dev/null 2>&1 && fail "confirming did not close the parameter window"
for _ in $(seq 50); do
    same_window "$(active_window)" "$board" && break
    sleep 0.1
done
same_window "$(active_window)" "$board" || fail "the board is not active after the confirmation"

# Focus starts on the first field of the board; "Giorno successivo" is nine Tabs on.
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab space space
sleep 0.5
import -window "$board" "$out/fornaval-board.png"

# A later activation never asks for the parameters again.
xdotool windowminimize --sync "$board"
sleep 0.3
xdotool windowactivate --sync "$board" 2>/dev/null || xdotool windowmap --sync "$board"
sleep 0.5
xdotool search --onlyvisible --name "^Dati della simulazione\$" >/dev/null 2>&1 && fail "the parameter window came back"

# Letters in the warehouse's order (22 Tabs on from "Giorno successivo") make the next day
# fail: the error box is captioned "Fornaval", from the executable's name.
tabs() { for _ in $(seq "$2"); do printf '%s ' "$1"; done; }
xdotool key --delay 20 $(tabs Tab 22)
xdotool type --delay 20 abc
xdotool key --delay 20 $(tabs shift+Tab 22) space
box=$(find_window Fornaval)
[ -n "$box" ] || fail "no error box captioned Fornaval"
sleep 0.3
import -window root "$out/fornaval-error.png"
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Fornaval\$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^Fornaval\$" >/dev/null 2>&1 && fail "the error box did not close"

# Closing the board ends the program; with days played and not saved it asks first.
xdotool windowactivate --sync "$board" key alt+F4 2>/dev/null || xdotool key alt+F4
box=$(find_window Fornaval)
[ -n "$box" ] || fail "closing the board with days played and not saved did not ask about the game"
sleep 0.3
import -window root "$out/fornaval-unsaved.png"
answer_box "$box" alt+n || fail "the question about the unsaved game did not go"
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "closing the board did not end the program"
wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"

echo "screenshots: $out/fornaval-startup.png $out/fornaval-dati.png $out/fornaval-board.png $out/fornaval-error.png $out/fornaval-unsaved.png"
