#!/usr/bin/env bash
# The WebAssembly fornaval-sim under node against the native one: the same bytes on
# standard output and standard error, the same exit status and the same files written, for
# the golden scripts and for whole games played, saved, replayed and reported, each build
# reading the other's saved game.
# usage: same_as_native.sh NATIVE_SIM WASM_SIM_JS GOLDEN_DIR
set -u
native=$1
wasm=(node "$2")
golden=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

compare() {  # label, arguments (the word OUT stands for a file in a folder of each build's own)
    local label=$1
    shift
    mkdir -p "$work/n" "$work/w"
    "$native" "${@//OUT/$work/n}" >"$work/n.out" 2>"$work/n.err"
    local ns=$?
    "${wasm[@]}" "${@//OUT/$work/w}" >"$work/w.out" 2>"$work/w.err"
    local ws=$?
    sed -i "s#$work/[nw]#DIR#g" "$work/n.err" "$work/w.err"
    if [ $ns -ne $ws ] || ! cmp -s "$work/n.out" "$work/w.out" || ! cmp -s "$work/n.err" "$work/w.err"; then
        echo "FAIL $label: status $ns against $ws"
        diff "$work/n.out" "$work/w.out" | head -5
        diff "$work/n.err" "$work/w.err" | head -5
        failed=1
    fi
    for f in "$work"/n/*; do
        [ -e "$f" ] || continue
        local name
        name=$(basename "$f")
        # A saved game's header says when it was saved.
        if ! cmp -s <(grep -av '^# salvata: ' "$f") <(grep -av '^# salvata: ' "$work/w/$name"); then
            echo "FAIL $label: $name differs"
            failed=1
        fi
    done
    rm -rf "$work/n" "$work/w"
}

for s in "$golden"/*.script; do
    compare "$(basename "$s")" script "$s"
    compare "$(basename "$s") with a seed" script --seed 4294967295 "$s"
done
compare "play" play --seed 7 --save OUT/g.fvl --csv OUT/g.csv
compare "play intl" play --seed 8 --set venditemax=9 --csv OUT/g.csv --csv-dialect intl
compare "play with no orders" play --seed 3 --policy nessuna
compare "lab" lab --seeds 1..5 --grid ScortaSicurezza=10:30:5 --set durata=60 --jobs 1 --csv OUT/lab.csv
compare "bad script line" script "$golden/../../README.md"

# Each build opens the game the other saved.
"$native" play --seed 21 --save "$work/native.fvl" >/dev/null
"${wasm[@]}" play --seed 21 --save "$work/wasm.fvl" >/dev/null
for g in native wasm; do
    compare "replay of the $g game" replay "$work/$g.fvl" --csv OUT/r.csv
    compare "report of the $g game" report "$work/$g.fvl"
    compare "report --json of the $g game" report --json "$work/$g.fvl"
done
compare "classe of both games" classe --json "$work/native.fvl" "$work/wasm.fvl" --csv OUT/c.csv
# A folder with a FIFO named as a saved game (passed over, never waited on) and a game
# whose name is not UTF-8 (read, as the native build reads it).
mkdir "$work/cartella"
cp "$work/native.fvl" "$work/cartella/a.fvl"
cp "$work/wasm.fvl" "$work/cartella/"$'\xff'".fvl"
mkfifo "$work/cartella/b.fvl"
compare "classe of a folder with a FIFO and a name that is not UTF-8" classe "$work/cartella" --csv OUT/c.csv
compare "report of a FIFO" report "$work/cartella/b.fvl"

[ $failed -eq 0 ] && echo "The WebAssembly fornaval-sim gives the native bytes in every case."
exit $failed
