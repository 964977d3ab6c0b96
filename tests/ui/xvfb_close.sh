#!/bin/bash
# The real program under Xvfb and openbox: closing the board ends the program whenever it
# is asked, also while a box stands in front of it. The fault: an automatic run of 100000
# days shows "Simulazione Terminata" once for every turn past day 200, and while a box was
# up the window manager's close request for the board was dropped, so that the only way out
# was to kill the program.
# 1. the board's close box (asked through the window manager) while a run's box is up: the
#    question about the game, "Non salvare", and the program ends with no later box;
# 2. Ctrl+Q on a run's box, the same;
# 3. the close box, then "Annulla": the program and the run go on; closed again, it ends;
# 4. the close box while the parameter window is up at start-up: it ends at once.
#
# usage: xvfb_close.sh PATH/TO/Fornaval PATH/TO/x_monkey
# Exits 77 (skipped) where Xvfb cannot start.

set -u
program=$1
x_monkey=$2
source "$(dirname "$0")/xvfb_lib.sh"
# A failure shows the program's windows and what it said.
fail() { echo "FAILED: $*"; echo "windows up: $("$x_monkey" windows "$program_pid" 2>/dev/null | tr '\n' ';')"; tail -n 20 "$work/program.log"; exit 1; }
start_display

board_id() { xdotool search --onlyvisible --name "^$board_title\$" 2>/dev/null | head -n 1; }
close_board() { "$x_monkey" close "$(board_id)" || fail "could not ask the window manager to close the board"; }
# The program's boxes on the screen, bottom to top (top-level windows only: xdotool would
# also find the board's inner windows, which bear the program's name).
boxes() { "$x_monkey" windows "$program_pid" 2>/dev/null | awk 'NF == 2 && $2 == "Fornaval" { print $1 }'; }
boxes_up() {  # count -> the topmost box once at least that many are up, waiting
    local i
    for i in $(seq 100); do
        [ "$(boxes | wc -l)" -ge "$1" ] && { boxes | tail -n 1; return 0; }
        sleep 0.1
    done
    return 1
}

# The board with an automatic run of 100000 days past day 200: "Simulazione Terminata" up.
run_to_the_box() {
    start_confirmed "$program" 100000 P
    # "Giorno successivo" is nine Tabs on from the first field; A starts the run.
    xdotool key --delay 20 $(tabs Tab 9)
    xdotool key shift+a
    boxes_up 1 >/dev/null || fail "the run showed no box after day 200"
    sleep 0.3
}

# The question about the game comes up in front of the run's box.
question() { boxes_up 2; }

ends() {  # what
    wait_exit 15 || fail "$1 did not end the program; windows up: $(for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do printf '"%s" ' "$(xdotool getwindowname "$w")"; done)"
    [ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(tail -n 20 "$work/program.log")"
    grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/program.log" && fail "sanitizer report: $(cat "$work/program.log")"
    echo "ok: $1 ends the program"
}

# 1. The close box while a run's box is up.
run_to_the_box
close_board
box=$(question) || fail "closing the board during the run's box did not ask about the game"
answer_box "$box" alt+n || fail "the question did not take Non salvare"
ends "the board's close box during a run's box"

# 2. Ctrl+Q on the run's box.
run_to_the_box
xdotool windowactivate --sync "$(boxes | tail -n 1)" key ctrl+q 2>/dev/null
box=$(question) || fail "Ctrl+Q on the run's box did not ask about the game"
answer_box "$box" alt+n || fail "the question did not take Non salvare"
ends "Ctrl+Q on a run's box"

# 3. "Annulla" keeps the program, and the run, going.
run_to_the_box
close_board
box=$(question) || fail "closing the board during the run's box did not ask about the game"
answer_box "$box" Escape || fail "the question did not take Annulla"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "Annulla ended the program"
# The run goes on: its next box is up, with the board, and the board closes when asked again.
boxes_up 1 >/dev/null || fail "after Annulla the run's boxes stopped"
[ -n "$(board_id)" ] || fail "after Annulla the board is gone"
close_board
box=$(question) || fail "closing the board a second time did not ask about the game"
answer_box "$box" alt+n || fail "the question did not take Non salvare"
ends "the board's close box after Annulla"

# 4. The parameter window up at start-up, nothing played: no question.
start_to_dati "$program"
sleep 0.3
close_board
ends "the board's close box with the parameter window up"
