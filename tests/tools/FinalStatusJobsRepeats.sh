#!/bin/sh
# kairo final-status judges the same counted games on any number of jobs: the
# first COUNT counted games, however they fall on even and odd lines. The
# games share one position and differ in their recorded margins, so the
# library's differences from the record name the games that were counted.
# Usage: FinalStatusJobsRepeats.sh KAIRO
kairo=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/kairo-final-status.XXXXXX")
trap 'rm -rf "$dir"' EXIT
# Counted, resigned, counted, counted: the first two counted games are lines 0
# and 2 (one job's lines alone would give lines 0 and 3 on two jobs).
cat > "$dir/games.sgf" <<'SGF'
(;GM[1]SZ[9]KM[6.5]RE[B+1.5];B[ee];W[cc];B[gg])
(;GM[1]SZ[9]KM[6.5]RE[W+R];B[ee];W[cc];B[gg])
(;GM[1]SZ[9]KM[6.5]RE[B+2.5];B[ee];W[cc];B[gg])
(;GM[1]SZ[9]KM[6.5]RE[B+3.5];B[ee];W[cc];B[gg])
SGF
library() {
  "$kairo" final-status "$dir/games.sgf" 2 0 --jobs "$1" > "$dir/out$1" || exit 1
  sed -n '/^library/,/^the judge changed/p' "$dir/out$1" | grep -v '^the judge changed'
}
one=$(library 1)
echo "$one" | grep -q '^library (KR_ComputeFinalStatus): 2 counted games' ||
  { echo "one job: $one"; exit 1; }
for jobs in 2 3; do
  other=$(library $jobs)
  [ "$one" = "$other" ] || { printf 'one job:\n%s\n%s jobs:\n%s\n' "$one" "$jobs" "$other"; exit 1; }
done
echo "final-status: the same 2 counted games on 1, 2 and 3 jobs"
