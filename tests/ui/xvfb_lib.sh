# Sourced by the tests that drive the real program on a private Xvfb display with the
# openbox window manager. Exits 77 (skipped) where Xvfb, openbox or the X tools are missing
# or Xvfb cannot start.

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian: xvfb openbox xdotool x11-utils)"
done

work=$(mktemp -d)
pids=()
# Ends every process the test started, as before the next screen size.
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    pids=()
}
cleanup() {
    stop_all
    rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb (it picks a free display itself) and openbox on it; the screen is 1280x1024
# unless a size is given.
start_display() {  # [WIDTHxHEIGHT]
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    local xvfb=$!
    pids+=($xvfb)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || skip "Xvfb could not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
    export DISPLAY=":$(head -n 1 "$work/display")"
    export XDG_RUNTIME_DIR="$work"
    # The program keeps where its windows were: here, in a folder that goes with the test.
    export XDG_CONFIG_HOME="$work/config"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # Xvfb names its display a little before it takes connections: wait until one is taken.
    for _ in $(seq 100); do
        xprop -root >/dev/null 2>&1 && break
        sleep 0.1
    done
    # On a loaded machine openbox can take a while, or give up on the display at once; it
    # gets three tries, and if it never comes, what it said is shown.
    local openbox
    for _ in 1 2 3; do
        openbox >"$work/openbox.log" 2>&1 &
        openbox=$!
        pids+=($openbox)
        for _ in $(seq 300); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$openbox" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$openbox" 2>/dev/null && break
    done
    fail "openbox did not start: $(tail -n 5 "$work/openbox.log" | tr '\n' ' ')"
}

# Starts the program with its arguments; its output goes to $work/program.log, its process
# id to program_pid.
start_program() {  # program [argument...]
    "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=($program_pid)
}

# Starts a screenshot program with its arguments and waits up to `seconds` for it to print
# "ready"; its output goes to $work/program.log, its process id to program_pid.
start_until_ready() {  # label seconds program [argument...]
    local label=$1 seconds=$2
    shift 2
    start_program "$@"
    for _ in $(seq $((seconds * 10))); do
        grep -q '^ready' "$work/program.log" && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "$label ended early: $(cat "$work/program.log")"
        sleep 0.1
    done
    fail "$label did not get ready: $(cat "$work/program.log")"
}

# Waits up to `seconds` for a line of the program's output that matches; false if none came.
wait_line() {  # pattern seconds
    for _ in $(seq $(($2 * 10))); do
        grep -q "$1" "$work/program.log" && return 0
        sleep 0.1
    done
    grep -q "$1" "$work/program.log"
}

board_name="Simulazione Fornaval - realizzato da ing. Orvelli"
# The board's title as a pattern for xdotool: the open game's file may come first, and a
# star marks a game with days not saved.
board_title="(.* - )?Simulazione Fornaval - realizzato da ing\\. Orvelli\\*?"
dati_title="Dati della simulazione"

find_window() {  # name [seconds] -> id of a visible window of that exact name, waiting
    timeout "${2:-15}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
window_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_gone() {  # name [seconds]
    local i
    for i in $(seq $((${2:-5} * 10))); do
        window_shown "$1" || return 0
        sleep 0.1
    done
    return 1
}
# Answers a box: activates it and types the key until it has gone, for the key may reach
# the window that had the focus before the box got it.
answer_box() {  # window-id key
    local i
    for i in $(seq 20); do
        xdotool windowactivate --sync "$1" key "$2" 2>/dev/null || xdotool key "$2"
        for _ in $(seq 5); do
            xdotool getwindowname "$1" >/dev/null 2>&1 && xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
            sleep 0.1
        done
    done
    return 1
}

# Waits for the program to end; its status in program_status, or returns 1 if it goes on.
wait_exit() {  # seconds
    local i
    for i in $(seq $(($1 * 10))); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && return 1
    wait "$program_pid"
    program_status=$?
    return 0
}
tabs() { for _ in $(seq "$2"); do printf '%s ' "$1"; done; }

# Starts the program and waits for the board and the parameter window it opens with.
start_to_dati() {  # program [argument...]
    start_program "$@"
    [ -n "$(find_window "$board_title")" ] || fail "the board window did not appear: $(cat "$work/program.log")"
    [ -n "$(find_window "$dati_title")" ] || fail "the parameter window did not come up by itself"
}

# Confirms the parameter window that is up. With a letter, it is first typed on "conferma
# dati" (P switches the hidden planning mode on); with a length, it goes in durata.
confirm_dati() {  # [durata] [letter]
    sleep 0.3
    if [ -n "${1:-}" ]; then xdotool key ctrl+a; xdotool type "$1"; fi
    xdotool key --delay 20 $(tabs Tab 11)
    if [ -n "${2:-}" ]; then xdotool type "$2"; fi
    xdotool key Return
    wait_gone "$dati_title" || fail "confirming did not close the parameter window"
    sleep 0.3
}

start_confirmed() {  # program [durata] [letter]
    start_to_dati "$1"
    confirm_dati "${2:-}" "${3:-}"
}

# The frame of a window as "left top width height": the client area as X reports it, grown
# by the extents the window manager has published. Empty until the window is framed.
frame_of() {  # window id
    local info extents left top width height l r t b
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    left=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    top=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    width=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
    height=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$extents" ] || return 1
    read -r l r t b <<<"$extents"
    echo "$((left - l)) $((top - t)) $((width + l + r)) $((height + t + b))"
}
