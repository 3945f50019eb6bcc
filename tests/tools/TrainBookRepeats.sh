#!/bin/sh
# kairo train book on a short walk: the same book for one thread and for
# three, the given empty-board lines kept word for word, the asked number of
# entries, every sum of counts 2 or more, and a text that makes a table.
# Skipped (77) without GNU Go.
set -e
kairo=$1
source=$2
[ -x /usr/games/gnugo ] || exit 77
# Fewer playouts under the sanitizers, which run the searches many times slower.
playouts=300
[ "${KAIRO_SANITIZED:-0}" = 1 ] && playouts=60
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$kairo" train book --book "$source" --out "$dir/one.txt" --entries 10 --playouts $playouts --threads 1 2>/dev/null
"$kairo" train book --book "$source" --out "$dir/three.txt" --entries 10 --playouts $playouts --threads 3 2>/dev/null
cmp "$dir/one.txt" "$dir/three.txt"
grep -E '^ *->' "$source" > "$dir/given"
grep -E '^ *->' "$dir/one.txt" > "$dir/kept"
cmp "$dir/given" "$dir/kept"
entries=$(sed 's/#.*//' "$dir/one.txt" | grep -c -- '->')
[ "$entries" -eq 10 ] || { echo "$entries entries, not 10"; exit 1; }
sed 's/#.*//' "$dir/one.txt" | awk '/->/ { if ($(NF) + $(NF-1) + $(NF-2) < 2) { print "sum below 2: " $0; bad = 1 } } END { exit bad }'
"$kairo" book "$dir/one.txt" "$dir/table.inc"
echo "train book: repeatable, $entries entries"
