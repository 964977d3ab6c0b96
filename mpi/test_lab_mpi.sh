#!/usr/bin/env bash
# fornaval-lab-mpi over three processes against fornaval-sim lab --jobs 1: the very
# table and CSV; the same refusal for a game that fails; and Ctrl-C, a rank ended from
# outside and a rank killed each end every process with a message and the status the
# README documents (Open MPI's mpirun reports its own when it is interrupted itself).
#
# usage: test_lab_mpi.sh MPIEXEC FORNAVAL-LAB-MPI FORNAVAL-SIM
set -uo pipefail
mpiexec=${1:?usage: test_lab_mpi.sh MPIEXEC FORNAVAL-LAB-MPI FORNAVAL-SIM}
labmpi=${2:?}
sim=${3:?}

run=("$mpiexec" --oversubscribe)
# CI runs as root, which Open MPI refuses unless told.
[ "$(id -u)" -eq 0 ] && run+=(--allow-run-as-root)
# Open MPI's own allocations outlive its end: not ours to report in a sanitizer build.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:detect_leaks=0"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

printf '%s\n' '# Fornaval scenario' '# formato: 1' '# titolo: Prova' 'seed 42' 'type Dati.venditemax 7' \
  >"$dir/scenario.fvs"

# Seeds that do not fill the last unit of a point, two axes, a scenario and --set.
same() {  # label, processes, threads in each, arguments of lab
  local label=$1 np=$2 jobs=$3
  shift 3
  "$sim" lab "$@" --jobs 1 --csv "$dir/one.csv" >"$dir/one.out" 2>"$dir/one.err" || fail "$label: fornaval-sim: $(cat "$dir/one.err")"
  timeout 120 "${run[@]}" -np "$np" "$labmpi" "$@" --jobs "$jobs" --csv "$dir/mpi.csv" >"$dir/mpi.out" 2>"$dir/mpi.err" ||
    fail "$label: fornaval-lab-mpi exited $?: $(cat "$dir/mpi.err")"
  cmp -s "$dir/one.csv" "$dir/mpi.csv" || fail "$label: the CSV differs from fornaval-sim lab --jobs 1's"
  cmp -s "$dir/one.out" "$dir/mpi.out" || fail "$label: the table differs from fornaval-sim lab --jobs 1's"
  [ -s "$dir/mpi.csv" ] || fail "$label: no CSV"
  rm -f "$dir/one.csv" "$dir/mpi.csv"
}
same "three processes" 3 1 --seeds 7..206 --grid ScortaSicurezza=14:22:2 --grid moltiplicatore=1:2:1 --set durata=120
same "a scenario, intl" 3 1 --scenario "$dir/scenario.fvs" --seeds 0..99 --grid riduzione=0,75:1:0,125 \
  --csv-dialect intl
same "threads in each" 2 2 --seeds 1..150 --grid ScortaSicurezza=16:20:1
same "one process" 1 1 --seeds 1..70 --grid ScortaSicurezza=18:19:1

# Games that stop on an error (an overflow, on a different day for each seed) at every
# other point: the first in the order of play is the one told, whichever rank played
# what; exit 2.
args=(--seeds 1..300 --grid ScortaSicurezza=12:20:1 --grid R_pezzo=100:1000000000000:999999999900)
"$sim" lab "${args[@]}" --jobs 1 2>"$dir/one.err"
[ $? -eq 2 ] || fail "fornaval-sim lab does not refuse a game cut short"
timeout 120 "${run[@]}" -np 3 "$labmpi" "${args[@]}" --csv "$dir/mpi.csv" >"$dir/mpi.out" 2>"$dir/mpi.err"
status=$?
[ "$status" -eq 2 ] || fail "a failing game: exit $status, not 2"
grep -qxF "$(cat "$dir/one.err")" "$dir/mpi.err" || fail "a failing game: not fornaval-sim's message: $(cat "$dir/mpi.err")"
[ -e "$dir/mpi.csv" ] && fail "a failing game: a CSV was written"

# A FIFO given as the scenario: rank 0 refuses it at once, naming it, and every process
# ends (ranks 1 and 2 used to wait for rank 0 for ever, busy, while it waited on the FIFO).
mkfifo "$dir/tubo.fvs"
start=$(date +%s)
timeout 60 "${run[@]}" -np 3 "$labmpi" --scenario "$dir/tubo.fvs" --seeds 1..10 --grid ScortaSicurezza=18:18:1 \
  >"$dir/mpi.out" 2>"$dir/mpi.err"
status=$?
[ "$status" -eq 2 ] || fail "a FIFO as the scenario: exit $status, not 2"
grep -q "tubo.fvs: cannot read: it is a FIFO" "$dir/mpi.err" || fail "a FIFO as the scenario: $(cat "$dir/mpi.err")"
[ $(($(date +%s) - start)) -le 15 ] || fail "a FIFO as the scenario took more than 15 s to be refused"

# A process that has ended may wait as a zombie for a parent that reaps it late.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# Starts a long lab (its games go on far past their last day), does $2 to it once it
# runs, and checks that every process ends, with a message and the status $3.
ended() {  # label, what to do: ctrl-c, term-mpirun, term-rank, kill-rank; status
  local label=$1 what=$2 expected=$3
  timeout 120 "${run[@]}" -np 3 "$labmpi" --seeds 0..999999 --set durata=2147483647 \
    --grid ScortaSicurezza=18:18:1 --csv "$dir/mpi.csv" >"$dir/mpi.out" 2>"$dir/mpi.err" &
  local launcher=$! launched="" ranks=()
  # timeout starts mpiexec, which starts the ranks.
  for _ in $(seq 100); do
    sleep 0.1
    [ -n "$launched" ] || launched=$(pgrep -P "$launcher" | head -n 1)
    [ -n "$launched" ] && mapfile -t ranks < <(pgrep -P "$launched")
    [ ${#ranks[@]} -ge 3 ] && break
  done
  [ ${#ranks[@]} -ge 3 ] || fail "$label: the ranks did not start"
  sleep 1
  case $what in
    ctrl-c) kill -INT "$launched" ;;  # what a terminal's Ctrl-C sends to mpiexec
    term-mpirun) kill -TERM "$launched" ;;  # the end of a job, a time limit
    term-rank) kill -TERM "${ranks[-1]}" ;;
    kill-rank) kill -KILL "${ranks[-1]}" ;;
  esac
  wait "$launcher"
  local status=$?
  [ "$status" -ne 124 ] || fail "$label: the job did not end"
  [ "$status" -eq "$expected" ] || fail "$label: exit status $status, not $expected"
  for pid in "${ranks[@]}"; do
    running "$pid" && fail "$label: rank process $pid is still running"
  done
  if [ "$what" != kill-rank ]; then
    grep -q "the lab was stopped" "$dir/mpi.err" || fail "$label: no message: $(cat "$dir/mpi.err")"
  fi
  [ -e "$dir/mpi.csv" ] && fail "$label: a CSV was written"
}
# mpirun interrupted itself reports 1, whatever the ranks return; a rank ended from outside
# returns the lab's 130, which mpirun passes on; a rank killed outright gives mpirun's
# 128 + 9.
ended "Ctrl-C at mpiexec" ctrl-c 1
ended "mpiexec ended from outside" term-mpirun 1
ended "a rank ended from outside" term-rank 130
ended "a rank killed" kill-rank 137

[ "$failed" -eq 0 ] && echo "fornaval-lab-mpi gives fornaval-sim lab's figures, refusals and stops"
exit "$failed"
