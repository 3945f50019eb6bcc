#!/usr/bin/env bash
# Remakes the learned move-prediction data from the 19x19 game records: the
# twelve geometric pattern tables (packed as data/PatternTables.tar.xz) and
# data/Gammas.bin, from train-01..train-09; then rates the moves of the
# held-out train-10 with them. Run from anywhere; the log is kept beside the
# unpacked tables in the printed directory.
# The features read the shape weights the build compiles in
# (data/ShapeWeight.bin): after remake-playouts.sh, not before it.
#
#   tools/train/remake-data.sh [THREADS]     (default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${KAIRO_RECORDS:-$root/../shared/data/sgf19}
threads=${1:-8}
out=$(mktemp -d /tmp/kairo-train.XXXXXX)
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target kairo
build/release/tools/kairo train all -j "$threads" --positions 600000 --tolerance 1e-4 --out "$out" \
  --eval "$records/train-10.sgf" "$records"/train-0{1..9}.sgf | tee "$out/train.log"
# A fixed archive for fixed tables: sorted names, no dates or owners, one xz thread.
XZ_OPT="-9 -T1" tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner \
  -C "$out" -cJf data/PatternTables.tar.xz $(printf 'PatternTable%d.bin ' {0..11})
cp "$out/Gammas.bin" data/Gammas.bin
echo "data/PatternTables.tar.xz and data/Gammas.bin remade; tables and log in $out"
