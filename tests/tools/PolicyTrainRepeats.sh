#!/bin/sh
# kairo train policy on a tiny net: the same seed gives the same weights, and
# a run stopped after its first steps and resumed from its checkpoint ends
# with the weights of the run that went through. Skipped (77) without the
# records or without PyTorch (bash tools/install-deps.sh policy).
# Usage: PolicyTrainRepeats.sh KAIRO SGF_DIR
kairo=$1
sgf=$2
[ -r "$sgf/train-01.sgf" ] && [ -r "$sgf/train-10.sgf" ] || exit 77
/usr/bin/python3 -c "import torch, numpy" 2>/dev/null || exit 77
dir=$(mktemp -d "${TMPDIR:-/tmp}/kairo-policy-train.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$kairo" train policy-export --games 60 --quiet --out "$dir" "$sgf/train-01.sgf" "$sgf/train-10.sgf" >/dev/null || exit 1
train() {
  name=$1
  shift
  "$kairo" train policy --data "$dir" --train train-01 --val train-10 --val-positions 300 \
    --filters 8 --blocks 1 --batch 16 --steps 12 --threads 1 --eval-every 6 \
    --checkpoint-every 3 --checkpoint "$dir/$name.pt" --out "$dir/$name.bin" "$@" >"$dir/$name.log" 2>&1 \
    || { cat "$dir/$name.log"; exit 1; }
}
train a
train b
train c --minutes 0.0001
grep -q "Summary: step [1-9] of 12" "$dir/c.log" || { echo "the short run did not stop early"; cat "$dir/c.log"; exit 1; }
train c
grep -q "Resumed" "$dir/c.log" || { echo "no resume"; exit 1; }
cmp "$dir/a.bin" "$dir/b.bin" || { echo "same seed, other weights"; exit 1; }
cmp "$dir/a.bin" "$dir/c.bin" || { echo "the resumed run ends with other weights"; exit 1; }
grep "Summary" "$dir/a.log"
