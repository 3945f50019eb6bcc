#!/usr/bin/env bash
# Remakes the playout policy's learned data from the 19x19 game records: the
# shape weights data/ShapeWeight.bin and the pattern factors
# data/PlayoutTableA.bin and data/PlayoutTableB.bin, from the 10,000 games of
# train-01. Run from anywhere; the same games give the same files whatever
# the thread count.
#
#   tools/train/remake-playouts.sh [THREADS]     (default 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${KAIRO_RECORDS:-$root/../shared/data/sgf19}
threads=${1:-4}
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$threads" --target kairo
build/release/tools/kairo train playouts --games "$records/train-01.sgf" --count 10000 \
  --iterations 20 --min-count 20 --threads "$threads" --out data/ShapeWeight.bin \
  --table-a data/PlayoutTableA.bin --table-b data/PlayoutTableB.bin
# A table that appeared or changed size needs a new configuration.
cmake --preset release >/dev/null
echo "data/ShapeWeight.bin, data/PlayoutTableA.bin and data/PlayoutTableB.bin remade"
# The move model's features read the shape weights (data/README.md, "The
# gammas read the shape weights"): its gammas must be learned again with them.
if ! cmp -s data/ShapeWeight.bin <(git show HEAD:data/ShapeWeight.bin 2>/dev/null); then
  echo "the shape weights changed: rebuild, then remake data/Gammas.bin (kairo train gammas, see data/README.md)"
fi
