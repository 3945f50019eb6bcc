#!/usr/bin/env bash
# The soak command: complete self-play games through the exports with small
# budgets and 2 search threads, the final status computed at the end of each;
# the time of every game and the resident memory after every game printed,
# and the memory checked flat after the warm-up (tests/soak/SoakMain.cpp).
#
#   tools/soak.sh [release|asan|wine] [GAMES9 GAMES19 PLAYOUTS9 PLAYOUTS19 THREADS]
# Defaults: release 1000 9x9 and 100 19x19 games; asan (AddressSanitizer and
# UBSan) 40 and 2; wine (the 32-bit DLL under Wine) 20 and 1. Playout budgets
# 2000 and 4000 per game, 2 threads.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-release}
shift || true
case "$mode" in
  release) defaults=(1000 100 2000 4000 2) ;;
  asan) defaults=(40 2 2000 4000 2) ;;
  wine) defaults=(20 1 2000 4000 2) ;;
  *) sed -n '2,10p' "$0"; exit 2 ;;
esac
args=("$@")
[ ${#args[@]} -gt 0 ] || args=("${defaults[@]}")
if [ "$mode" = wine ]; then
  KAIRO_WINE_SOAK="${args[*]}" exec bash tests/win32/run_wine.sh
fi
cmake --preset "$mode" >/dev/null
cmake --build --preset "$mode" -j6 --target kairo-soak >/dev/null
if [ "$mode" = asan ]; then
  # A small quarantine, so that freed memory held back to catch late uses
  # does not read as growth; leaks are LeakSanitizer's at exit.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=8:thread_local_quarantine_size_kb=256}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
exec "build/$mode/tests/soak/kairo-soak" "${args[@]}"
