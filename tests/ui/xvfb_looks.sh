#!/bin/bash
# The windows as a user first sees them, under Xvfb and the openbox window manager: the
# board, the parameter window, an error box, "Informazioni", "Pagella" (with no room beside
# the board) and the question about an unsaved game each come up with their whole frame
# (title bar and borders included) centred on the screen's work area, within 2 pixels. Screenshots
# of the two windows and of a tooltip over a number too long for its field go to the output
# folder for review.
#
# usage: xvfb_looks.sh PATH/TO/Fornaval OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
for tool in xwininfo import; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian: x11-utils imagemagick)"
done
start_display

# Passes when the frame's centre is within 2 pixels of the work area's, both ways. The
# window manager may still be placing the window: the check is repeated for a while.
check_centred() {  # label window-id
    local frame area fx fy fw fh ax ay aw ah dx dy
    read -r ax ay aw ah _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d ',')"
    for _ in $(seq 30); do
        frame=$(frame_of "$2") && {
            read -r fx fy fw fh <<<"$frame"
            # Twice the offset of the centres, to stay in integers.
            dx=$((2 * fx + fw - 2 * ax - aw))
            dy=$((2 * fy + fh - 2 * ay - ah))
            [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] && break
        }
        sleep 0.1
    done
    [ -n "$frame" ] || fail "$1: the window manager never reported its frame"
    echo "$1: frame ${fw}x${fh}+${fx}+${fy} on the work area ${aw}x${ah}+${ax}+${ay}: centre off by $((dx / 2)),$((dy / 2))"
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "$1 is not centred on the work area"
}

start_program "$program"
board=$(find_window "$board_title")
[ -n "$board" ] || fail "the board window did not appear: $(cat "$work/program.log")"
dati=$(find_window "$dati_title")
[ -n "$dati" ] || fail "the parameter window did not come up by itself"
check_centred "the board" "$board"
check_centred "the parameter window" "$dati"
sleep 0.3
import -window "$dati" "$out/looks-dati.png" || fail "cannot take a screenshot"
import -window root "$out/looks-startup.png"

# Confirm, then order more pieces for the warehouse (31 Tabs on from the first field) than
# the pieces on the way (inv_M) can show.
xdotool key --delay 20 $(tabs Tab 11) Return
wait_gone "$dati_title" || fail "confirming did not close the parameter window"
sleep 0.3
xdotool key --delay 20 $(tabs Tab 31)
xdotool type --delay 20 1999999999
xdotool key --delay 20 $(tabs shift+Tab 22)
sleep 0.3
# The focus is on "Giorno successivo": its frame shows in the screenshot.
import -window "$board" "$out/looks-board.png" || fail "cannot take a screenshot"
xdotool key space
sleep 0.5
# The pointer rests on inv_M: its tooltip shows the whole number.
xdotool mousemove --window "$board" 170 68
sleep 0.2
xdotool mousemove --window "$board" 175 70
sleep 1.5
import -window root "$out/looks-tooltip.png"

# Letters in that order make the next day fail with an error box.
xdotool key --delay 20 $(tabs Tab 22) ctrl+a
xdotool type --delay 20 abc
xdotool key --delay 20 $(tabs shift+Tab 22) space
box=$(find_window Fornaval)
[ -n "$box" ] || fail "no error box captioned Fornaval"
check_centred "the error box" "$box"
xdotool key Return
wait_gone Fornaval || fail "the error box did not close"

# The program's information, and the report where the screen has no room beside the board:
# centred too, frames included.
xdotool windowactivate --sync "$board" key alt+a i 2>/dev/null
about=$(find_window "Informazioni su Fornaval")
[ -n "$about" ] || fail "Informazioni did not open"
check_centred "Informazioni" "$about"
xdotool windowactivate --sync "$about" key Return 2>/dev/null
wait_gone "Informazioni su Fornaval" || fail "Informazioni did not close"
xdotool windowactivate --sync "$board" key F3 2>/dev/null
report=$(find_window Pagella)
[ -n "$report" ] || fail "Pagella did not open"
check_centred "Pagella" "$report"
xdotool windowactivate --sync "$report" key alt+F4 2>/dev/null
wait_gone Pagella || fail "Pagella did not close"

xdotool windowactivate --sync "$board" key alt+F4 2>/dev/null || xdotool key alt+F4
# Days have been played and not saved: the program asks first; not saving ends it.
box=$(find_window Fornaval)
[ -n "$box" ] || fail "closing the board with days played did not ask about the game"
check_centred "the question about the unsaved game" "$box"
answer_box "$box" alt+n
wait_exit 15 || fail "closing the board did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(cat "$work/program.log")"
echo "screenshots: $out/looks-board.png $out/looks-dati.png $out/looks-startup.png $out/looks-tooltip.png"
