#!/usr/bin/env bash
# The stress command: KR_SelectMove searches with tiny budgets and 1 to 4
# worker threads while host threads play, take back, query and stop on the
# same game (tests/soak/StressRun.h), under ThreadSanitizer: no race report,
# no deadlock (a watchdog ends a run that hangs), no lost move.
#
#   tools/stress.sh [SEARCHES [WIDTH [MAXTHREADS [SEED]]]]   default 10000 9 4 1
# KAIRO_STRESS_PRESET picks another build (default tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${KAIRO_STRESS_PRESET:-tsan}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j6 --target kairo-stress >/dev/null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
"build/$preset/tests/soak/kairo-stress" "${1:-10000}" "${2:-9}" "${3:-4}" "${4:-1}"
