#!/bin/sh
# kairo train policy-export writes the same file on one thread and on three,
# of the documented layout: the header, then 4 + 361 bytes per position,
# the first record the first game's first move with Black to move.
# Usage: PolicyExportRepeats.sh KAIRO TRAIN-01.SGF (exit 77 when it is absent)
kairo=$1
records=$2
[ -r "$records" ] || exit 77
dir=$(mktemp -d "${TMPDIR:-/tmp}/kairo-policy-export.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$kairo" train policy-export --games 40 -j 1 --quiet --out "$dir/one" "$records" >/dev/null || exit 1
"$kairo" train policy-export --games 40 -j 3 --quiet --out "$dir/three" "$records" >/dev/null || exit 1
name=$(basename "$records" .sgf).kpx
cmp "$dir/one/$name" "$dir/three/$name" || { echo "files differ across thread counts"; exit 1; }
size=$(wc -c < "$dir/one/$name")
[ $(( (size - 16) % 365 )) -eq 0 ] && [ "$size" -gt 16 ] || { echo "size $size is no whole number of records"; exit 1; }
# KRPX, version 1, width 19, record 365; then the first record's label and side.
# The first game of train-01 opens with Black Q4: index 3 * 19 + 15 = 72.
head=$(od -A n -t u1 -N 20 "$dir/one/$name" | xargs)
expected="75 82 80 88 1 0 0 0 19 0 0 0 109 1 0 0 72 0 1 1"
[ "$head" = "$expected" ] || { echo "header and first record: $head, expected $expected"; exit 1; }
echo "policy export: $(( (size - 16) / 365 )) positions, same on 1 and 3 threads"
