#!/usr/bin/env bash
# The export-sequence fuzzer (tests/fuzz): libFuzzer under clang 14 with
# AddressSanitizer and UBSan, over call sequences of the 25 exports.
#
#   tools/fuzz.sh ci [SECONDS]        short run from the committed corpus (default 60 s)
#   tools/fuzz.sh long [RUNS] [JOBS]  RUNS inputs (default 10000000) over JOBS processes
#                                     (default 4), stopped after KAIRO_FUZZ_SECONDS (default
#                                     14400); then the count, the failures and the coverage
#   tools/fuzz.sh cov [CORPUS...]     line and function coverage of the engine by a corpus
#   tools/fuzz.sh replay FILE...      runs inputs once (a crash input, to see its report)
#
# KAIRO_FUZZ_PLAYOUTS=0 skips the calls that run playouts (many more inputs
# per second); KAIRO_FUZZ_WORK sets the long run's folder (build/fuzz/long).
# Inputs that fail a check or crash are written to build/fuzz/artifacts/; keep
# the fixed ones in tests/fuzz/corpus/, which the host tests replay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=${1:-ci}
fuzzer=build/fuzz/tests/fuzz/kairo_export_fuzzer
artifacts=$root/build/fuzz/artifacts

# KAIRO_FUZZ_BUILT=1: the fuzz preset is built already (CI builds both fuzzers
# once, then runs them side by side); no configure or build step.
build() {
  [ "${KAIRO_FUZZ_BUILT:-0}" = 1 ] && [ "$1" = fuzz ] && return 0
  KAIRO_FUZZ=1 bash tools/install-deps.sh
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)" --target kairo_export_fuzzer >/dev/null
}

# Sums a statistic over the final-stats lines of the logs given.
stat_sum() {
  local name=$1
  shift
  awk -v n="stat::$name:" '$1 == n { s += $2 } END { print s + 0 }' "$@"
}

coverage() {
  build fuzz-cov
  local prof
  prof=$(mktemp -d "${TMPDIR:-/tmp}/kairo-fuzz-cov.XXXXXX")
  LLVM_PROFILE_FILE="$prof/%p.profraw" build/fuzz-cov/tests/fuzz/kairo_export_fuzzer \
    -runs=0 "$@" >"$prof/run.log" 2>&1 || { tail -20 "$prof/run.log"; exit 1; }
  llvm-profdata-14 merge -sparse "$prof"/*.profraw -o "$prof/merged.profdata"
  echo "coverage of src/ and dispatch/ by $(ls "$@" | wc -l) corpus inputs:"
  llvm-cov-14 report build/fuzz-cov/tests/fuzz/kairo_export_fuzzer -instr-profile="$prof/merged.profdata" \
    "$root/src" "$root/dispatch" | tail -n 1 |
    awk '{ printf "  lines %s, functions %s, regions %s\n", $10, $7, $4 }'
  rm -rf "$prof"
}

options=(-max_len=256 -timeout=60 -rss_limit_mb=4096 -print_final_stats=1)
case "$mode" in
  ci)
    seconds=${2:-60}
    build fuzz
    work=$(mktemp -d "${TMPDIR:-/tmp}/kairo-fuzz.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/corpus" "$artifacts"
    cp tests/fuzz/corpus/* "$work/corpus/"
    status=0
    "$fuzzer" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
      "$work/corpus" >"$work/log" 2>&1 || status=$?
    grep -E '^stat::|check failed|ERROR|SUMMARY' "$work/log" || true
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$work/log"
      echo "fuzzer: failed (status $status); inputs in $artifacts"
      echo "0 passed, 1 failed"
      exit 1
    fi
    echo "fuzzer: $(stat_sum number_of_executed_units "$work/log") inputs in ${seconds} s, no failure"
    echo "1 passed, 0 failed"
    ;;
  long)
    runs=${2:-10000000}
    jobs=${3:-4}
    build fuzz
    work=${KAIRO_FUZZ_WORK:-$root/build/fuzz/long}
    rm -rf "$work"
    mkdir -p "$work/corpus" "$artifacts"
    cp tests/fuzz/corpus/* "$work/corpus/"
    start=$(date +%s)
    (cd "$work" && "$root/$fuzzer" "${options[@]}" -runs=$(((runs + jobs - 1) / jobs)) \
      -max_total_time="${KAIRO_FUZZ_SECONDS:-14400}" -jobs="$jobs" -workers="$jobs" -artifact_prefix="$artifacts/" corpus \
      >fuzz.log 2>&1) || true
    elapsed=$(($(date +%s) - start))
    total=$(stat_sum number_of_executed_units "$work"/fuzz-*.log)
    crashes=$({ grep -l -E 'check failed|ERROR: ' "$work"/fuzz-*.log 2>/dev/null || true; } | wc -l)
    echo "fuzzer: $total inputs in ${elapsed} s over $jobs processes; corpus $(ls "$work/corpus" | wc -l) inputs;" \
      "$crashes processes ended on a failure"
    grep -h -E 'check failed|ERROR: ' "$work"/fuzz-*.log | sort | uniq -c || true
    coverage "$work/corpus"
    [ "$crashes" -eq 0 ]
    ;;
  cov)
    shift
    [ $# -gt 0 ] || set -- tests/fuzz/corpus
    coverage "$@"
    ;;
  replay)
    shift
    build fuzz
    "$fuzzer" -runs=1 "$@"
    ;;
  *)
    sed -n '2,13p' "$0"
    exit 2
    ;;
esac
