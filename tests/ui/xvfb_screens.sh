#!/bin/bash
# "Storico e grafici" and "Pagella" on a game played through the real windows, under Xvfb
# and openbox: checks that both come up beside the board and takes a screenshot of each
# as the window manager shows it (storico.png, pagella.png), of the whole screen
# (schermo.png) and, where pdftoppm is installed, of the report's PDF (pagella-pdf-1.png).
# ui_screens adds each tab of "Storico" and the PDF and CSV files. For review by eye.
#
# usage: xvfb_screens.sh PATH/TO/ui_screens OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
mkdir -p "$out" || fail "cannot make $out"
rm -f "$out/done" "$out"/*.png "$out/pagella.pdf" "$out/pagella.csv"
start_display

"$program" "$out" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
for _ in $(seq 900); do
    grep -q '^ready' "$work/program.log" && break
    kill -0 "$program_pid" 2>/dev/null || fail "ui_screens ended early: $(cat "$work/program.log")"
    sleep 0.1
done
grep -q '^ready' "$work/program.log" || fail "ui_screens did not get ready: $(cat "$work/program.log")"

storico=$(find_window "Storico e grafici")
[ -n "$storico" ] || fail "no window Storico e grafici"
pagella=$(find_window "Pagella")
[ -n "$pagella" ] || fail "no window Pagella"
board=$(find_window "$board_title")
[ -n "$board" ] || fail "no board"

# Ordinary windows, which the student can place, minimise and close apart from the board.
for w in "$storico" "$pagella"; do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL || fail "window $w is not an ordinary window"
done

xdotool windowactivate --sync "$storico" 2>/dev/null
sleep 0.5
import -window root "$out/schermo.png" || fail "cannot take a screenshot"
import -frame -window "$storico" "$out/storico.png" || fail "cannot take a screenshot of Storico"
xdotool windowactivate --sync "$pagella" 2>/dev/null
sleep 0.5
import -frame -window "$pagella" "$out/pagella.png" || fail "cannot take a screenshot of Pagella"
if command -v pdftoppm >/dev/null 2>&1; then
    pdftoppm -r 70 -png "$out/pagella.pdf" "$out/pagella-pdf" || fail "pdftoppm cannot read the report's PDF"
fi

touch "$out/done"
wait_exit 15 || fail "ui_screens did not end"
[ "$program_status" -eq 0 ] || fail "ui_screens ended with status $program_status: $(cat "$work/program.log")"
for png in storico pagella schermo storico-scheda-1 storico-scheda-2 storico-scheda-3; do
    [ "$(stat -c %s "$out/$png.png" 2>/dev/null || echo 0)" -gt 20000 ] || fail "$out/$png.png is missing or nearly empty"
done
head -c 5 "$out/pagella.pdf" | grep -q '%PDF-' || fail "$out/pagella.pdf is not a PDF"
echo "screenshots in $out: $(cd "$out" && ls -- *.png | tr '\n' ' ')"
