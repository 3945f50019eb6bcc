#!/usr/bin/env bash
# The strength report: Kairo against GNU Go level 10 on 9x9 and 19x19 over
# playouts per move, with three builds of the data: the shipped (trained)
# data, the trained pattern tables and gammas with the untrained playout
# data, and the untrained data. Builds the three engines, plays the matches
# (resuming from the matches already in the output folder), and writes
# strength.md and strength.png there. Hours of play; more cores shorten it.
#
#   bash tools/strength.sh [OUT] [JOBS]     (default build/strength, 4 games at once)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/strength}
jobs=${2:-4}
bash tools/install-deps.sh
command -v gnuplot >/dev/null || echo "gnuplot not found: the table is written, the plot is not (apt-get install gnuplot-nox)" >&2
for preset in release trained-priors provisional; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target kairo >/dev/null
done
python3 tools/match/strength.py --out "$out" -j "$jobs" \
  --variant shipped=build/release/tools/kairo \
  --variant trained-priors=build/trained-priors/tools/kairo \
  --variant provisional=build/provisional/tools/kairo \
  --points 9:250,1000,4000,10000 --points 19:500,2000 \
  --games 9:60 --games 19:16 --games-at 9:10000:100
