#!/bin/bash
# The real program started with a file, as the desktop starts it (Exec=Fornaval %f), and
# with a class, under Xvfb and openbox: a saved game opens on the board with no parameter
# window; a scenario shows its box, then the parameter window; a broken file says what the
# menu says and a new game's parameters are asked for; --classe opens the "Classe" window
# alone, and closing the board ends the program with it open; bad arguments are refused.
# A screenshot of each start goes to the output folder.
#
# usage: xvfb_files.sh PATH/TO/Fornaval PATH/TO/fornaval-sim OUTPUT_FOLDER
# Exits 77 (skipped) where Xvfb, openbox or the X tools are missing or Xvfb cannot start.

set -u
program=$1
sim=$2
out=$3
source "$(dirname "$0")/xvfb_lib.sh"
command -v import >/dev/null 2>&1 || skip "import is not installed (Debian: imagemagick)"
mkdir -p "$out" || fail "cannot make $out"

# Help needs no display.
"$program" --help | grep -q -- "--classe PATH" || fail "--help does not name --classe"

mkdir -p "$work/classe"
"$sim" play --seed 3 --set ScortaSicurezza=14 --studente "Anna Rossi" --save "$work/classe/anna.fvl" >/dev/null ||
    fail "fornaval-sim play failed"
"$sim" play --seed 4 --policy nessuna --save "$work/classe/bruno.fvl" >/dev/null || fail "fornaval-sim play failed"
printf '# Fornaval partita\nseed 1\n' >"$work/rotta.fvl"
printf '# Fornaval scenario\n# formato: 1\n# titolo: Domanda alta\nseed 11\ntype Dati.venditemax 6\n' >"$work/alta.fvs"

start_display 1366x768

# Refused before any window is shown.
"$program" --bogus >"$work/bogus.out" 2>"$work/bogus.err"
[ $? -eq 2 ] || fail "an unknown option did not end with status 2"
grep -q "unknown option '--bogus'" "$work/bogus.err" || fail "an unknown option was not named: $(cat "$work/bogus.err")"

end_with_ctrl_q() {  # board window id
    xdotool windowactivate --sync "$1" key ctrl+q 2>/dev/null || xdotool key ctrl+q
    wait_exit 15 || fail "Ctrl+Q did not end the program"
    [ "$program_status" -eq 0 ] || fail "the program ended with status $program_status: $(cat "$work/program.log")"
}

# A saved game: on the board, named in its title, with no parameter window.
start_program "$program" "$work/classe/anna.fvl"
board=$(find_window "anna.fvl - $board_title")
[ -n "$board" ] || fail "the saved game did not open on the board: $(cat "$work/program.log")"
sleep 1
window_shown "$dati_title" && fail "the parameter window came up over the saved game"
import -window root "$out/file-partita.png"
end_with_ctrl_q "$board"

# A scenario: its box, then the parameter window with the scenario's parameters.
start_program "$program" "$work/alta.fvs"
box=$(find_window Scenario)
[ -n "$box" ] || fail "the scenario's box did not come up: $(cat "$work/program.log")"
import -window root "$out/file-scenario.png"
answer_box "$box" Return || fail "the scenario's box did not go"
[ -n "$(find_window "$dati_title")" ] || fail "the parameter window did not come up after the scenario"
confirm_dati
end_with_ctrl_q "$(find_window "$board_title")"

# A broken file: the menu's message, then a new game.
start_program "$program" "$work/rotta.fvl"
box=$(find_window Fornaval)
[ -n "$box" ] || fail "no box said the file does not open: $(cat "$work/program.log")"
import -window root "$out/file-rotto.png"
answer_box "$box" Return || fail "the error box did not go"
[ -n "$(find_window "$dati_title")" ] || fail "no new game was asked for after the broken file"
confirm_dati
end_with_ctrl_q "$(find_window "$board_title")"

# A class: its window alone; the board's Ctrl+Q ends the program with it open.
start_program "$program" --classe "$work/classe"
class=$(find_window "Classe - classe")
[ -n "$class" ] || fail "the Classe window did not open: $(cat "$work/program.log")"
sleep 2
window_shown "$dati_title" && fail "the parameter window came up with the class"
import -window root "$out/file-classe.png"
end_with_ctrl_q "$(find_window "$board_title")"
echo "screenshots: $(cd "$out" && ls file-*.png | tr '\n' ' ')"
