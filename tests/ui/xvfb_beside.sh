#!/bin/bash
# The board and "Storico e grafici" side by side, under Xvfb and openbox, on a classroom
# laptop's screen (1366x768) and a larger one (1600x1000): after a 200-day automatic run
# both are whole on the screen and do not overlap, the history takes the room there is
# beside the board, and the guide opened then does not cover the board either. Screenshots
# (beside-WxH.png, guide-WxH.png) go to the output folder for review.
#
# usage: xvfb_beside.sh PATH/TO/ui_screens OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
out=$2
source "$(dirname "$0")/xvfb_lib.sh"
for tool in xwininfo import; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian: x11-utils imagemagick)"
done
mkdir -p "$out" || fail "cannot make $out"

# The four edges of a frame "left top width height" as "left top right bottom", exclusive.
edges() { read -r x y w h <<<"$1"; echo "$x $y $((x + w)) $((y + h))"; }
overlap() {  # frame frame: true when they share a pixel
    local a b
    read -r al at ar ab <<<"$(edges "$1")"
    read -r bl bt br bb <<<"$(edges "$2")"
    [ "$al" -lt "$br" ] && [ "$bl" -lt "$ar" ] && [ "$at" -lt "$bb" ] && [ "$bt" -lt "$ab" ]
}
inside() {  # frame work-area: true when the frame lies whole in it
    read -r fl ft fr fb <<<"$(edges "$1")"
    read -r al at ar ab <<<"$(edges "$2")"
    [ "$fl" -ge "$al" ] && [ "$ft" -ge "$at" ] && [ "$fr" -le "$ar" ] && [ "$fb" -le "$ab" ]
}
framed() {  # window id: its frame, waiting for the window manager
    local f
    for _ in $(seq 50); do
        f=$(frame_of "$1") && { echo "$f"; return 0; }
        sleep 0.1
    done
    return 1
}

for size in 1366x768 1600x1000; do
    start_display "$size"
    rm -f "$out/next" "$out/done"
    start_until_ready "$size: ui_screens" 60 "$program" "$out" beside
    board=$(find_window "$board_title")
    storico=$(find_window "Storico e grafici")
    [ -n "$board" ] && [ -n "$storico" ] || fail "$size: the board or the history is missing"
    area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-4)
    # The window manager may still be moving the board and framing the history: the
    # checks are repeated for a while before they fail.
    for try in $(seq 30); do
        board_frame=$(framed "$board") || fail "$size: the board was never framed"
        storico_frame=$(framed "$storico") || fail "$size: the history was never framed"
        read -r bl _ br _ <<<"$(edges "$board_frame")"
        read -r sl _ sr _ <<<"$(edges "$storico_frame")"
        read -r al _ ar _ <<<"$(edges "$area")"
        problem=
        inside "$board_frame" "$area" || problem="the board is not whole on the screen"
        inside "$storico_frame" "$area" || problem="the history is not whole on the screen"
        overlap "$board_frame" "$storico_frame" && problem="the history covers the board"
        # The room there is: from the board's right edge to the screen's.
        [ $((ar - br)) -le $((sr - sl + 2)) ] || problem="the history leaves room unused beside the board"
        [ -z "$problem" ] && break
        sleep 0.2
    done
    echo "$size: work area $area, board $board_frame, history $storico_frame"
    import -window root "$out/beside-$size.png" || fail "cannot take a screenshot"
    [ -z "$problem" ] || fail "$size: $problem"

    touch "$out/next"
    wait_line '^guide' 10 || true  # the window itself is waited for below
    guide=$(find_window "Guida di Fornaval")
    [ -n "$guide" ] || fail "$size: the guide did not open"
    for try in $(seq 30); do
        guide_frame=$(framed "$guide") || fail "$size: the guide was never framed"
        problem=
        inside "$guide_frame" "$area" || problem="the guide is not whole on the screen"
        overlap "$board_frame" "$guide_frame" && problem="the guide covers the board"
        [ -z "$problem" ] && break
        sleep 0.2
    done
    echo "$size: guide $guide_frame"
    import -window root "$out/guide-$size.png" || fail "cannot take a screenshot"
    [ -z "$problem" ] || fail "$size: $problem"

    touch "$out/done"
    wait_exit 15 || fail "$size: ui_screens did not end"
    [ "$program_status" -eq 0 ] || fail "$size: ui_screens ended with status $program_status: $(cat "$work/program.log")"
    # The next screen size on a display of its own.
    stop_all
done
echo "screenshots: $(cd "$out" && ls beside-*.png guide-*.png | tr '\n' ' ')"
