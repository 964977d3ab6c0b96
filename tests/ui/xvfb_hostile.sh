#!/bin/bash
# The real program under Xvfb and openbox, against what once kept it alive or froze it:
# 1. a FIFO given as the file to open is refused at once with a box naming it (opening it
#    used to wait for a writer for ever);
# 2. the mouse resting on the cells of "Classe" whose students are named like markup
#    (`<img src="/dev/zero">` took the program from 54 MB to 2 GB in 8 s, then it aborted)
#    shows them as text, within bounded memory;
# 3. closing the board in the middle of an automatic run of 100000 days ends the program
#    at once (it used to play on, invisible, showing "Simulazione Terminata" to no one);
# 4. an error box that repeats the longest text a field holds opens at once (Qt's layout of
#    a whole megabyte took 23 s, before the fields held at most 10,000 characters), and
#    typing into a field holding that text does not take seconds a key.
#
# usage: xvfb_hostile.sh PATH/TO/Fornaval PATH/TO/fornaval-sim
# Exits 77 (skipped) where Xvfb cannot start.

set -u
program=$1
sim=$2
source "$(dirname "$0")/xvfb_lib.sh"
start_display
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

# 1. A FIFO, named as a saved game, given to open.
mkfifo "$work/tubo.fvl"
start=$(now)
start_program "$program" "$work/tubo.fvl"
box=$(find_window Fornaval 30)
[ -n "$box" ] || fail "no box said that a FIFO does not open: $(cat "$work/program.log")"
echo "the box refusing a FIFO came up $(ms_since "$start") ms after the start"
[ "$(ms_since "$start")" -lt 10000 ] || fail "the box refusing a FIFO took more than 10 s"
answer_box "$box" Return || fail "the box about the FIFO did not go"
[ -n "$(find_window "$dati_title")" ] || fail "no new game was asked for after the FIFO"
kill "$program_pid" 2>/dev/null
wait_exit 15 || fail "the program did not end"
echo "ok: a FIFO given to open is refused at once"

# 2. "Classe" with students named like markup, the mouse resting on each line of the table.
mkdir -p "$work/ostili"
n=0
for name in '<img src="/dev/zero">' '<b>Grassetto</b><font color=red size=7>Rosso</font>' '<a href="x">link</a>'; do
    n=$((n + 1))
    "$sim" play --seed "$n" --studente "$name" --save "$work/ostili/$n.fvl" >/dev/null || fail "fornaval-sim play failed"
done
start_program "$program" --classe "$work/ostili"
class=$(find_window "Classe - ostili")
[ -n "$class" ] || fail "the Classe window did not open: $(cat "$work/program.log")"
sleep 3
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status"; }
before=$(rss)
eval "$(xdotool getwindowgeometry --shell "$class")"
for y in $(seq 60 22 300); do
    for x in 60 200; do
        xdotool mousemove $((X + x)) $((Y + y))
        sleep 0.8
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended with the mouse over the class's table"
    done
done
after=$(rss)
echo "the mouse over every line of the class: memory held from $((before / 1024)) MB to $((after / 1024)) MB"
# AddressSanitizer keeps up to 256 MB of what is freed apart; the fault took gigabytes.
limit=200
ldd "$program" 2>/dev/null | grep -q libasan && limit=1024
[ $((after - before)) -lt $((limit * 1024)) ] || fail "the memory held grew by more than $limit MB"
kill "$program_pid" 2>/dev/null
wait_exit 15 || fail "the program did not end"
echo "ok: names like markup in the class's table"

# 3. The board closed during an automatic run.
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

# 4. The longest text a field holds in the warehouse's order (22 Tabs on from "Giorno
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
