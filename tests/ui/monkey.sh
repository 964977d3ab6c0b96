#!/bin/bash
# Random events against the real program under Xvfb and openbox: clicks anywhere inside the
# windows that are up, keys (Enter, Tab, Escape, letters, digits, the planning keys P, S
# and A), typed texts (long, non-ASCII, markup, numbers at the edges; a field's text is
# also made long by copying and pasting it onto itself) and every box that
# comes up closed again. It fails on a crash, a sanitizer report, a window that stops
# answering for 10 s, memory that keeps growing, or a program that does not end with
# status 0 when its board is closed. The seed is printed; the same seed repeats a run.
#
# usage: monkey.sh PATH/TO/Fornaval PATH/TO/x_ping EVENTS [SEED]
# Exits 77 (skipped) where Xvfb cannot start.

set -u
program=$1
x_ping=$2
events=$3
seed=${4:-$(( $(date +%s%N) % 1000000007 ))}
source "$(dirname "$0")/xvfb_lib.sh"

echo "monkey: $events events, seed $seed"
repeat="repeat with: monkey.sh $program $x_ping $events $seed"
monkey_fail() { echo "FAILED after event $event: $*"; echo "$repeat"; echo "last events:"; tail -n 8 "$work/events"; 
                echo "program output:"; tail -n 40 "$work/program.log"; exit 1; }
RANDOM=$seed

start_display
# Sanitizer builds: a small quarantine, so that memory measures the program, not the checker.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
start_program "$program"
board=$(find_window "$board_title")
[ -n "$board" ] || fail "the board window did not appear: $(cat "$work/program.log")"
: >"$work/events"

texts=(
    "0" "1" "-1" "250" "2147483647" "2147483648" "\$7FFFFFFF" "-2147483648" "0,5" "1.5" " 7 " "1e3"
    "abc" "<b>x</b>" "<i>&amp;</i>" "àèìòù" "€" "漢字" "Ünïcödé" "😀" "'quoted'" "%s%n" "\\" ""
    "$(printf '%0100d' 9)" "$(printf 'x%.0s' $(seq 120))" "$(printf '<b>%.0s' $(seq 20))"
)
keys=(Return Tab Tab Tab shift+Tab Escape space BackSpace Delete Home End Left Right
      P p S s A a x 0 1 5 9 minus comma period ctrl+a ctrl+c ctrl+v ctrl+z)

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null; }
alive() { kill -0 "$program_pid" 2>/dev/null || monkey_fail "the program ended: $(tail -n 20 "$work/program.log")"; }
sanitizer_check() {
    grep -qE "ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" "$work/program.log" \
        && monkey_fail "sanitizer report"
    return 0
}
answering() {  # every window of the program that is up answers a ping within 10 s
    local w
    for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        "$x_ping" "$w" 10000 || monkey_fail "window $(xdotool getwindowname "$w" 2>/dev/null) did not answer for 10 s"
    done
}
close_boxes() {
    local box i
    for i in 1 2 3 4 5; do
        box=$(xdotool search --onlyvisible --name "^Fornaval\$" 2>/dev/null | head -n 1)
        [ -z "$box" ] && return 0
        xdotool windowactivate --sync "$box" 2>/dev/null
        if [ $((RANDOM % 2)) -eq 0 ]; then xdotool key Return; else xdotool key Escape; fi
        echo "closed a box" >>"$work/events"
        sleep 0.05
    done
}
click() {
    local windows w
    mapfile -t windows < <(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null)
    [ "${#windows[@]}" -eq 0 ] && return 0
    w=${windows[$((RANDOM % ${#windows[@]}))]}
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || return 0
    local x=$((RANDOM % WIDTH)) y=$((RANDOM % HEIGHT))
    echo "click in window $w at $x,$y" >>"$work/events"
    xdotool mousemove --window "$w" "$x" "$y" click 1 2>/dev/null
}

samples=()
for event in $(seq "$events"); do
    r=$((RANDOM % 100))
    if [ "$r" -lt 35 ]; then
        click
    elif [ "$r" -lt 80 ]; then
        k=${keys[$((RANDOM % ${#keys[@]}))]}
        echo "key $k" >>"$work/events"
        xdotool key "$k"
    elif [ "$r" -lt 95 ]; then
        t=${texts[$((RANDOM % ${#texts[@]}))]}
        echo "type ${t:0:40} (${#t} characters)" >>"$work/events"
        xdotool type --delay 0 -- "$t"
    else
        # A field's text doubled a few times by copying and pasting.
        echo "double the focused text" >>"$work/events"
        for _ in $(seq $((RANDOM % 4 + 1))); do xdotool key --delay 0 ctrl+a ctrl+c End ctrl+v; done
    fi
    close_boxes
    alive
    if [ $((event % 25)) -eq 0 ] || [ "$event" -eq "$events" ]; then
        sanitizer_check
        answering
        samples+=("$(rss)")
    fi
done

# Memory: after the first quarter of the run, growth beyond 200 MB that is still going on at
# the end is a leak, not the program's working set.
n=${#samples[@]}
if [ "$n" -ge 4 ]; then
    base=${samples[$((n / 4))]} last=${samples[$((n - 1))]} before=${samples[$((n - 2))]}
    echo "memory (kB) every 25 events: ${samples[*]}"
    if [ $((last - base)) -gt 204800 ] && [ "$last" -gt "$before" ]; then
        monkey_fail "memory keeps growing: ${samples[*]} kB"
    fi
fi

close_boxes
# Closing the board: whatever stands in front of it is closed first (the parameter window,
# a file dialog of the menu), and the question about an unsaved game is answered "Non
# salvare".
for round in $(seq 8); do
    # A random click may have iconified the windows (the parameter window's title bar has
    # an iconify button under openbox): bring them back first.
    for name in "$board_title" "$dati_title"; do
        for w in $(xdotool search --pid "$program_pid" --name "^$name\$" 2>/dev/null); do
            xprop -id "$w" WM_STATE 2>/dev/null | grep -q Iconic && xdotool windowactivate --sync "$w" 2>/dev/null
        done
    done
    xdotool search --onlyvisible --name "^$board_title\$" windowactivate --sync key alt+F4 2>/dev/null
    wait_exit 2 && break
    for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in
            *"$board_name"*) ;;
            Fornaval)
                xdotool windowactivate --sync "$w" key alt+n 2>/dev/null
                sleep 0.2
                window_shown Fornaval && xdotool key Return ;;
            "$dati_title") xdotool windowactivate --sync "$w" key alt+F4 2>/dev/null ;;
            *) xdotool windowactivate --sync "$w" key Escape 2>/dev/null ;;
        esac
        sleep 0.1
    done
    wait_exit 2 && break
done
windows_up() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}
kill -0 "$program_pid" 2>/dev/null && { wait_exit 20 || monkey_fail "closing the board did not end the program; windows up: $(windows_up)"; }
sanitizer_check
[ "$program_status" -eq 0 ] || monkey_fail "the program ended with status $program_status"
echo "ok: $events events, seed $seed"
