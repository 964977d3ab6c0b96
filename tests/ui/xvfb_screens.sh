#!/bin/bash
# "Storico e grafici", "Pagella" and the guide on a carelessly played game, played through
# the real windows, under Xvfb and openbox on a classroom laptop's screen (1366x768) and a
# larger one (1600x1000): checks that they come up and takes a screenshot of each as the
# window manager shows it (storico-WxH.png, pagella-WxH.png, guida-WxH.png) and of the
# whole screen (schermo-WxH.png); the report's PDF is one page (where pdfinfo is
# installed) and is drawn as pagella-pdf-1.png (where pdftoppm is). ui_screens adds each
# tab of "Storico" and the PDF and CSV files. For review by eye.
#
# usage: xvfb_screens.sh PATH/TO/ui_screens OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
mkdir -p "$out" || fail "cannot make $out"
rm -f "$out/done" "$out/next" "$out"/*.png "$out/pagella.pdf" "$out/pagella.csv"

for size in 1366x768 1600x1000; do
    start_display "$size"
    rm -f "$out/next" "$out/done"
    start_until_ready "$size: ui_screens" 90 "$program" "$out"
    echo "$size: $(grep '^findings' "$work/program.log")"

    storico=$(find_window "Storico e grafici")
    [ -n "$storico" ] || fail "$size: no window Storico e grafici"
    pagella=$(find_window "Pagella")
    [ -n "$pagella" ] || fail "$size: no window Pagella"
    board=$(find_window "$board_title")
    [ -n "$board" ] || fail "$size: no board"

    # Ordinary windows, which the student can place, minimise and close apart from the board.
    for w in "$storico" "$pagella"; do
        xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL || fail "window $w is not an ordinary window"
    done

    xdotool windowactivate --sync "$storico" 2>/dev/null
    sleep 0.5
    import -window root "$out/schermo-$size.png" || fail "cannot take a screenshot"
    import -frame -window "$storico" "$out/storico-$size.png" || fail "cannot take a screenshot of Storico"
    xdotool windowactivate --sync "$pagella" 2>/dev/null
    sleep 0.5
    import -frame -window "$pagella" "$out/pagella-$size.png" || fail "cannot take a screenshot of Pagella"
    import -window root "$out/schermo-pagella-$size.png" || fail "cannot take a screenshot"

    touch "$out/next"
    wait_line '^guide' 10 || true  # the window itself is waited for below
    guide=$(find_window "Guida di Fornaval")
    [ -n "$guide" ] || fail "$size: the guide did not open"
    sleep 0.3
    import -frame -window "$guide" "$out/guida-$size.png" || fail "cannot take a screenshot of the guide"

    touch "$out/done"
    wait_exit 15 || fail "$size: ui_screens did not end"
    [ "$program_status" -eq 0 ] || fail "$size: ui_screens ended with status $program_status: $(cat "$work/program.log")"
    for png in "storico-$size" "pagella-$size" "schermo-$size" "guida-$size" storico-scheda-1 storico-scheda-2 storico-scheda-3; do
        [ "$(stat -c %s "$out/$png.png" 2>/dev/null || echo 0)" -gt 20000 ] || fail "$out/$png.png is missing or nearly empty"
    done
    # The next screen size on a display of its own.
    stop_all
done

head -c 5 "$out/pagella.pdf" | grep -q '%PDF-' || fail "$out/pagella.pdf is not a PDF"
if command -v pdfinfo >/dev/null 2>&1; then
    pages=$(pdfinfo "$out/pagella.pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" = 1 ] || fail "the report's PDF has $pages pages, not one"
fi
if command -v pdftoppm >/dev/null 2>&1; then
    pdftoppm -r 110 -png "$out/pagella.pdf" "$out/pagella-pdf" || fail "pdftoppm cannot read the report's PDF"
fi
echo "screenshots in $out: $(cd "$out" && ls -- *.png | tr '\n' ' ')"
