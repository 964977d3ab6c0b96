#!/bin/bash
# The "Classe" window on a class handed in, under Xvfb and openbox at a small laptop's
# screen and a larger one: it comes up, reads the class and finds the policy's frontiers,
# and a student's game opens read-only with its history and Pagella. Screenshots of the
# whole screen at each size (classe-WxH.png, studente-WxH.png), of each tab, the class's
# CSV and PDF go to the folder, for review by eye.
#
# usage: xvfb_classe.sh PATH/TO/ui_class_screens OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
mkdir -p "$out" || fail "cannot make $out"

one_size() {  # WIDTHxHEIGHT
    local size=$1
    rm -f "$out/next" "$out/done"
    start_display "$size"
    start_until_ready ui_class_screens 120 "$program" "$out"
    local window
    window=$(find_window "Classe - classe")
    [ -n "$window" ] || fail "no window Classe at $size"
    # The whole window on the screen, frame included.
    local frame
    read -r left top width height <<<"$(frame_of "$window")"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le "${size%x*}" ] && [ $((top + height)) -le "${size#*x}" ] ||
        fail "the window Classe ($left,$top ${width}x$height) does not fit the screen $size"
    sleep 0.5
    import -window root "$out/classe-$size.png" || fail "cannot take a screenshot"
    touch "$out/next"
    wait_line '^student' 30 || fail "the student's game did not open: $(cat "$work/program.log")"
    [ -n "$(find_window "Pagella - .*")" ] || fail "no Pagella of the student"
    [ -n "$(find_window "Storico e grafici - .*")" ] || fail "no history of the student"
    [ -n "$(find_window ".*, sola lettura - .*")" ] || fail "no read-only board of the student"
    sleep 0.5
    import -window root "$out/studente-$size.png" || fail "cannot take a screenshot"
    touch "$out/done"
    wait_exit 20 || fail "ui_class_screens did not end"
    [ "$program_status" -eq 0 ] || fail "ui_class_screens ended with status $program_status: $(cat "$work/program.log")"
    stop_all
}

one_size 1366x768
one_size 1600x1000
head -c 5 "$out/classe.pdf" | grep -q '%PDF-' || fail "$out/classe.pdf is not a PDF"
if command -v pdftoppm >/dev/null 2>&1; then
    pdftoppm -r 60 -png "$out/classe.pdf" "$out/classe-pdf" || fail "pdftoppm cannot read the class's PDF"
fi
echo "screenshots in $out: $(cd "$out" && ls -- *.png | tr '\n' ' ')"
