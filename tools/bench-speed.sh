#!/usr/bin/env bash
# Searched playouts per second of kairo gtp: one genmove on the empty board
# with the book off, on 9x9 and 19x19, at one thread and at N threads, the
# median of several runs, from the search log's "Playouts = " and "Time = ".
# Given a Pachi binary (--pachi PATH or KAIRO_PACHI=PATH) it runs Pachi from
# the same position in the same run, alternating with Kairo, reads its
# "games/s" from standard error and prints the ratio.
#
#   bash tools/bench-speed.sh [--kairo PATH] [--pachi PATH] [--threads N]
#                             [--runs R] [--sizes "9 19"] [--seconds S]
#
# The playout budget of each search is about S seconds (default 2) at the
# rates of a quiet machine. The machine's load is printed with the table:
# run it when the machine is otherwise idle, with taskset to keep it off
# cores others need.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
kairo="$here/build/release/tools/kairo"
pachi="${KAIRO_PACHI:-}"
threads=8
runs=3
sizes="9 19"
seconds=2

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --kairo) kairo="$2"; shift 2 ;;
    --pachi) pachi="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "bench-speed: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
[ -x "$kairo" ] || { echo "bench-speed: no kairo program at $kairo (build the release preset)" >&2; exit 2; }
if [ -n "$pachi" ] && [ ! -x "$pachi" ]; then echo "bench-speed: no Pachi program at $pachi" >&2; exit 2; fi
case "$threads$runs" in *[!0-9]*) echo "bench-speed: --threads and --runs take numbers" >&2; exit 2 ;; esac

# Playouts a thread searches in a second on a quiet machine, by size.
rate() { case "$1" in 9) echo 9000 ;; 13) echo 4000 ;; *) echo 2200 ;; esac; }

gtp_input() { printf 'boardsize %s\nclear_board\nkomi 7.5\ngenmove b\nquit\n' "$1"; }

# Kairo's playouts per second for size $1, threads $2, budget $3.
kairo_rate() {
  local log
  log=$(gtp_input "$1" | "$kairo" gtp --book off --log 1 --resign off --threads "$2" --playouts "$3" 2>&1 >/dev/null)
  awk '/^Playouts = /{n=$3} /^Time = /{t=$3} END{if (t > 0) printf "%.0f\n", n / t; else print "nan"}' <<<"$log"
}

# Pachi's games per second for size $1, threads $2, budget $3.
pachi_rate() {
  local log
  log=$(cd "$(dirname "$pachi")" && gtp_input "$1" |
        "./$(basename "$pachi")" threads="$2" -t "=$3" -s 1 resign_threshold=0 2>&1 >/dev/null)
  sed -n 's/.*(\([0-9]*\) games\/s,.*/\1/p' <<<"$log" | tail -1
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR]=$1} END{print (NR%2) ? v[(NR+1)/2] : int((v[NR/2]+v[NR/2+1])/2)}'; }

echo "load before: $(uptime)"
printf '| %-14s | %9s |' "board, threads" "Kairo"
[ -n "$pachi" ] && printf ' %9s | %5s |' "Pachi" "ratio"
printf ' %s |\n' "Kairo runs"
printf '|%s|%s|' "----------------" "-----------"
[ -n "$pachi" ] && printf '%s|%s|' "-----------" "-------"
printf '%s|\n' "------------"
for n in $sizes; do
  one_thread=""
  for t in 1 "$threads"; do
    budget=$(( $(rate "$n") * seconds * t / 2 ))
    ks="" ps=""
    for _ in $(seq "$runs"); do
      ks="$ks $(kairo_rate "$n" "$t" "$budget")"
      [ -n "$pachi" ] && ps="$ps $(pachi_rate "$n" "$t" $((2 * budget)))"
    done
    k=$(median <<<"$ks")
    printf '| %-14s | %9s |' "${n}x${n}, $t" "$k"
    if [ -n "$pachi" ]; then
      p=$(median <<<"$ps")
      printf ' %9s | %5s |' "$p" "$(awk -v k="$k" -v p="$p" 'BEGIN{if (p > 0) printf "%.2f", k / p}')"
    fi
    extra=""
    [ "$t" = 1 ] && one_thread=$k
    [ "$t" != 1 ] && extra=" (x$(awk -v k="$k" -v o="$one_thread" 'BEGIN{printf "%.2f", k / o}') one thread)"
    printf '%s%s |\n' "$ks" "$extra"
    [ "$threads" = 1 ] && break
  done
done
echo "load after: $(uptime)"
