#!/usr/bin/env bash
# Checks that the shared library exports exactly the 25 KR_ functions with C
# names plus their twins in the three size namespaces, and nothing else of ours.
set -euo pipefail
lib=$1
names=(KR_Initialize KR_Destroy KR_SetMemorySize KR_SetBoardSize KR_GetBoardWidth
  KR_GetBoardHeight KR_NewGame KR_AddHandicapStone KR_SetKomi KR_GetKomi KR_PlayMove
  KR_Undo KR_GetStone KR_GetPlayerToMove KR_GetPrisoners KR_SelectMove KR_Evaluate
  KR_StopThinking KR_ComputeFinalStatus KR_GetFinalScore KR_GetFinalStatus KR_IsGameOver
  KR_MoveShape KR_GetExpectedOwner KR_GetExpectedScore)
expected=$(
  for n in "${names[@]}"; do
    echo "$n"
    for ns in bs_9x9 bs_13x13 bs_19x19; do echo "$ns::$n"; done
  done | sort)
# Defined dynamic symbols, demangled, without parameter lists.
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt | sed 's/(.*//' | sort)
if [ "$expected" != "$actual" ]; then
  echo "export table differs from the expected 100 names:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports: $(echo "$actual" | wc -l) names, as expected"
