#!/bin/sh
# kairo train playouts on 150 expert games: the same three files for one
# thread and for three, tables of the sizes the build embeds, factors stored
# in both tables, and a log-likelihood that training raised. Skipped (77)
# without the records.
set -e
kairo=$1
games=$2
[ -f "$games" ] || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for t in 1 3; do
  "$kairo" train playouts --games "$games" --count 150 --iterations 4 --min-count 5 --threads $t \
    --out "$dir/shape$t" --table-a "$dir/a$t" --table-b "$dir/b$t" 2>"$dir/log$t"
done
for f in shape a b; do cmp "$dir/${f}1" "$dir/${f}3"; done
[ "$(wc -c < "$dir/shape1")" -eq 8664 ] && [ "$(wc -c < "$dir/a1")" -eq 524288 ] &&
  [ "$(wc -c < "$dir/b1")" -eq 1048576 ] || { echo "wrong table sizes"; exit 1; }
grep -Eq 'table A: [1-9][0-9]* patterns' "$dir/log1" && grep -Eq 'table B: [1-9][0-9]* patterns' "$dir/log1" ||
  { cat "$dir/log1"; exit 1; }
first=$(grep 'iteration  1:' "$dir/log1" | awk '{print $NF}')
last=$(grep 'after 4 iterations' "$dir/log1" | awk '{print $NF}')
awk -v a="$first" -v b="$last" 'BEGIN { exit !(b > a) }' || { echo "log-likelihood $first -> $last"; exit 1; }
echo "train playouts: repeatable, log-likelihood $first -> $last"
