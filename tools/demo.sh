#!/usr/bin/env bash
# The main job: builds kairo and plays one complete 9x9 game of Kairo (Black)
# against GNU Go (White, level 10), played out without resignation and
# printed move by move, ending with the final board, the dead stones and the
# score as the referee and both engines count them. Extra arguments go to
# the match runner (tools/match/match.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kairo >/dev/null
gnugo=$(command -v gnugo || echo /usr/games/gnugo)
python3 tools/match/match.py --games 1 --size 9 --komi 7 --verbose \
  --engine1 "build/release/tools/kairo gtp --time 1 --threads 2 --resign off" --name1 Kairo \
  --engine2 "$gnugo --mode gtp --level 10" --name2 "GNU-Go" "$@"
