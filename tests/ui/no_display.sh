#!/bin/bash
# The windowed program started where it cannot show its windows: it must say that it needs
# a display and how to run it under a virtual one, and exit with status 1; Qt on its own
# aborts with a core dump. A platform chosen on purpose (QT_QPA_PLATFORM) still works.
#
# usage: no_display.sh PATH/TO/Fornaval

set -u
program=$(realpath "$1")
failures=0
hint="xvfb-run -a Fornaval"

# A display number with no X server behind it.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# name | environment (env arguments) | status wanted | text wanted on standard error
cases=(
    "no display at all|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|1|needs a display"
    "empty DISPLAY|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=|1|needs a display"
    "a display with no server|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$free|1|cannot be reached"
    "a Wayland display with no server|-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=fornaval-none|1|cannot be reached"
    "the offscreen platform, chosen|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen FORNAVAL_QUIT_WHEN_SHOWN=1|0|"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${cases[@]}"; do
    IFS='|' read -r name environment wanted text <<<"$entry"
    # shellcheck disable=SC2086  # the environment is a list of env arguments
    (cd "$work" && ulimit -c 0 && exec timeout 30 env $environment XDG_RUNTIME_DIR="$work" "$program") >"$work/out" 2>"$work/err" </dev/null
    status=$?
    problem=""
    [ "$status" -eq "$wanted" ] || problem="status $status, wanted $wanted"
    if [ -n "$text" ]; then
        grep -q "$text" "$work/err" || problem="$problem; no '$text' on standard error"
        grep -qF "$hint" "$work/err" || problem="$problem; no '$hint' on standard error"
    fi
    if [ -n "$problem" ]; then
        echo "FAILED: $name (env $environment): ${problem#; }"
        sed 's/^/    stderr: /' "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
done
[ "$failures" -eq 0 ]
