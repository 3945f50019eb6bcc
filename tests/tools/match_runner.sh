#!/bin/sh
# Two short games of kairo against GNU Go through the match runner, refereed
# by GNU Go, with their SGF; then a handicap game, whose taker plays Black on
# the referee's stones. Usage: match_runner.sh KAIRO MATCH_PY.
# Exits 77 (skipped) without GNU Go and under the sanitizers, where the games
# would only be slower.
[ -n "${KAIRO_SANITIZED:-}" ] && exit 77
[ -x /usr/games/gnugo ] || exit 77
d=$(mktemp -d)
python3 "$2" --engine1 "$1 gtp --playouts 50" --engine2 "/usr/games/gnugo --mode gtp --level 1" \
  --games 2 -j 2 --max-moves 30 --sgf-dir "$d" &&
  grep -q 'RE\[[BW0]' "$d/game0000.sgf" && grep -q 'RE\[[BW0]' "$d/game0001.sgf" &&
  python3 "$2" --engine1 "$1 gtp --playouts 50" --engine2 "/usr/games/gnugo --mode gtp --level 1" \
    --games 1 --max-moves 10 --handicap 3 --komi 0.5 --sgf-dir "$d/h" >/dev/null &&
  grep -q 'PB\[gnugo\]PW\[kairo\].*HA\[3\]AB\[..\]\[..\]\[..\]' "$d/h/game0000.sgf" &&
  grep -q '^;W\[' "$d/h/game0000.sgf"
r=$?
rm -rf "$d"
exit $r
