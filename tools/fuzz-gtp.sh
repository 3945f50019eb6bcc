#!/usr/bin/env bash
# Fuzzes the GTP interpreter with libFuzzer (clang, ASan + UBSan): random and
# mutated sessions grown from the GTP transcripts. Prints how many inputs ran
# and closes with "fuzz: N passed, M failed".
#
#   bash tools/fuzz-gtp.sh               short run (45 s), as CI runs it
#   KAIRO_HEAVY=1 bash tools/fuzz-gtp.sh at least 10 million inputs, on
#                                    KAIRO_FUZZ_JOBS (default 4) processes
#   bash tools/fuzz-gtp.sh RUNS          at least RUNS inputs
set -uo pipefail
cd "$(dirname "$0")/.."
# KAIRO_FUZZ_BUILT=1: the fuzz preset is built already (as CI does it).
if [ "${KAIRO_FUZZ_BUILT:-0}" != 1 ]; then
  KAIRO_FUZZ=1 bash tools/install-deps.sh || exit 1
  cmake --preset fuzz >/dev/null || exit 1
  cmake --build --preset fuzz -j "${KAIRO_JOBS:-$(nproc)}" --target kairo_gtp_fuzzer >/dev/null || exit 1
fi
fuzzer=build/fuzz/tools/kairo_gtp_fuzzer

work=$(mktemp -d "${TMPDIR:-/tmp}/kairo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp tests/gtp/transcripts/*.gtp "$work/corpus/"
flags=(-dict=tests/fuzz/gtp.dict -entropic=0 -max_len=2048 -timeout=30 -rss_limit_mb=4096
       -print_final_stats=1 -artifact_prefix="$work/")

runs=${1:-}
[ -z "$runs" ] && [ "${KAIRO_HEAVY:-0}" = 1 ] && runs=10000000
jobs=1
if [ -z "$runs" ]; then
  flags+=(-max_total_time=45)
  logs=("$work/fuzz-0.log")
  "$fuzzer" "${flags[@]}" "$work/corpus" >"${logs[0]}" 2>&1
  status=$?
else
  jobs=${KAIRO_FUZZ_JOBS:-4}
  per=$(( (runs + jobs - 1) / jobs ))
  pids=()
  logs=()
  for j in $(seq 0 $((jobs - 1))); do
    logs+=("$work/fuzz-$j.log")
    "$fuzzer" "${flags[@]}" -seed=$((j + 1)) -runs="$per" "$work/corpus" >"$work/fuzz-$j.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
fi

inputs=0
for log in "${logs[@]}"; do
  n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  inputs=$((inputs + ${n:-0}))
done
echo "fuzz: $inputs inputs on $jobs process(es)"
if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|==ERROR' "${logs[@]}"; then
  for log in "${logs[@]}"; do grep -E -A30 'ERROR|runtime error|deadly signal|timeout' "$log" | head -60; done
  for a in "$work"/crash-* "$work"/timeout-* "$work"/leak-*; do
    [ -f "$a" ] && { mkdir -p build/fuzz/artifacts; cp "$a" build/fuzz/artifacts/; echo "kept build/fuzz/artifacts/$(basename "$a")"; }
  done
  echo "fuzz: 0 passed, 1 failed"
  exit 1
fi
echo "fuzz: 1 passed, 0 failed"
