#!/bin/sh
# The engine's folders form layers: a file may include headers of its own
# folder and of the folders below it, never of one above. The one exception:
# the board's move code calls the tactical readers (board/CBoard.cpp includes
# tactics/Tactics.h and tactics/PlayoutRestrictions.h).
# Usage: check_layers.sh SRC_DIR
src=${1:?usage: check_layers.sh SRC_DIR}
allowed() {
  case $1 in
    board) echo "board" ;;
    tactics | patterns | player) echo "$1 board" ;;
    playout) echo "playout tactics patterns player board" ;;
    book) echo "book player board" ;;
    features) echo "features playout tactics patterns player board" ;;
    territory) echo "territory features playout tactics patterns player board" ;;
    network) echo "network features playout tactics patterns player board" ;;
    search) echo "search network territory book features playout tactics patterns player board" ;;
    *) echo "" ;;
  esac
}
report=$(
  for dir in "$src"/*/; do
    layer=$(basename "$dir")
    ok=$(allowed "$layer")
    if [ -z "$ok" ]; then
      echo "unknown engine folder src/$layer: give it a layer in check_layers.sh"
      continue
    fi
    for file in "$dir"*; do
      grep -o '^#include "[a-z]*/[^"]*"' "$file" | sed 's/^#include "//; s/"$//' | while read -r inc; do
        to=${inc%%/*}
        case " $ok " in *" $to "*) continue ;; esac
        rel=src/$layer/$(basename "$file")
        if [ "$rel" = src/board/CBoard.cpp ] && [ "$to" = tactics ]; then continue; fi
        echo "$rel includes $inc from a higher layer"
      done
    done
  done)
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "include layers: clean"
