#!/bin/bash
# The board's menu in the real program under Xvfb and openbox, driven by the keyboard as a
# user would: each menu opened by its mnemonic, the guide (F1), the explanation of the
# suggestion and the program's information opened and closed, the history (F2) and the
# report (F3) windows opened, a game saved through the file dialog (Ctrl+S) and the
# program closed with Ctrl+Q, asking about the game played after the save, with the guide
# still open. Screenshots go
# to the output folder for review.
#
# usage: xvfb_menu.sh PATH/TO/Fornaval OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
start_display
start_confirmed "$program"
board=$(find_window "$board_title")
[ -n "$board" ] || fail "no board window"

# One day played: "Giorno successivo" is nine Tabs on from the first field.
xdotool key --delay 20 $(tabs Tab 9) space
sleep 0.3
import -window "$board" "$out/fornaval-menu-board.png"

# Each menu by its mnemonic; the screenshot shows it open over the board.
for menu in p:partita v:visualizza a:aiuto; do
    xdotool key "alt+${menu%%:*}"
    sleep 0.4
    import -window root "$out/fornaval-menu-${menu#*:}.png"
    xdotool key Escape
    sleep 0.2
done

# A window of the menu: opened by the keys given, captured, closed with Alt+F4 (or the keys
# given last).
open_window() {  # title file keys... ; the keys that close it follow "--"
    local title=$1 file=$2 win
    shift 2
    local open=() close=(alt+F4)
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do open+=("$1"); shift; done
    [ $# -gt 0 ] && shift && close=("$@")
    xdotool key --delay 150 "${open[@]}"
    win=$(find_window "$title")
    [ -n "$win" ] || fail "\"$title\" did not open with ${open[*]}"
    sleep 0.4
    [ -n "$file" ] && import -window "$win" "$out/$file"
    xdotool windowactivate --sync "$win" key "${close[@]}" 2>/dev/null || xdotool key "${close[@]}"
    wait_gone "$title" || fail "\"$title\" did not close"
    xdotool windowactivate --sync "$board" 2>/dev/null
    sleep 0.2
}
open_window "Guida di Fornaval" fornaval-guida.png F1
open_window "Come funziona il suggerimento" fornaval-suggerimento.png alt+a s
open_window "Informazioni su Fornaval" fornaval-informazioni.png alt+a i -- Return
open_window "Storico e grafici" "" F2
open_window "Pagella" "" F3

# Ctrl+S asks where to save; the file is written there.
saved="$work/prova.fvl"
xdotool key ctrl+s
dialog=$(find_window "Salva partita")
[ -n "$dialog" ] || fail "Ctrl+S did not open the save dialog"
sleep 0.5
import -window root "$out/fornaval-salva.png"
xdotool key ctrl+a
xdotool type --delay 10 "$saved"
xdotool key Return
wait_gone "Salva partita" || fail "the save dialog did not close"
for _ in $(seq 50); do [ -s "$saved" ] && break; sleep 0.1; done
head -n 1 "$saved" 2>/dev/null | grep -qx "# Fornaval partita" || fail "no saved game at $saved"
grep -qx "click calcolo" "$saved" || fail "the saved game does not hold the day played: $(cat "$saved")"

# Saved: Ctrl+Q would end the program at once. One more day, and it asks first. The
# mouse presses "Giorno successivo" (204, 345, 166 x 47 on the board, below the menu bar
# of about 20 pixels). The guide left open does not keep the program alive.
xdotool windowactivate --sync "$board" 2>/dev/null
xdotool key F1
[ -n "$(find_window "Guida di Fornaval")" ] || fail "F1 did not open the guide again"
xdotool windowactivate --sync "$board" 2>/dev/null
xdotool mousemove --window "$board" 287 390 click 1
sleep 0.3
xdotool key ctrl+q
box=$(find_window Fornaval)
[ -n "$box" ] || fail "Ctrl+Q with a day played since the save did not ask about the game"
answer_box "$box" alt+n || fail "the question about the unsaved game did not go"
wait_exit 15 || fail "Ctrl+Q did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(cat "$work/program.log")"
echo "screenshots: $(cd "$out" && ls fornaval-menu-*.png fornaval-guida.png fornaval-suggerimento.png fornaval-informazioni.png fornaval-salva.png | tr '\n' ' ')"
