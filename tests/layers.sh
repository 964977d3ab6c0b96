#!/usr/bin/env bash
# Each layer includes only what lies below it: the game's rules know nothing of the files,
# the files nothing of what draws them, the MPI lab nothing of fornaval-sim's commands
# (both take the lab's front end from console/), and only the windows include Qt. Fails on
# every include that crosses a layer the wrong way, naming the file and the line.
#
# usage: layers.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: layers.sh SOURCE_DIR}" || exit 2

# A layer, and the project's folders it may not include from.
declare -A forbidden=(
  [core]="planning analysis files view console cli mpi ui web"
  [planning]="analysis files view console cli mpi ui web"
  [analysis]="files view console cli mpi ui web"
  [files]="view console cli mpi ui web"
  [view]="console cli mpi ui web"
  [console]="view cli mpi ui web"
  [cli]="view mpi ui web"
  [mpi]="view cli ui web"
  [ui]="console cli mpi web"
  [web]="console cli mpi ui"
)
found=0
for layer in "${!forbidden[@]}"; do
  [ -d "$layer" ] || continue
  pattern=$(tr ' ' '|' <<<"${forbidden[$layer]}")
  hits=$(grep -rnE "^#include \"($pattern)/" "$layer" --include='*.cpp' --include='*.hpp')
  # Qt, outside the windows.
  [ "$layer" = ui ] || hits+=$(grep -rnE '^#include <Q[A-Za-z]*>' "$layer" --include='*.cpp' --include='*.hpp')
  if [ -n "$hits" ]; then
    echo "$layer/ includes what it may not (${forbidden[$layer]}, or Qt):"
    echo "$hits"
    found=1
  fi
done
[ "$found" -eq 0 ] && echo "Every layer includes only what lies below it."
exit "$found"
