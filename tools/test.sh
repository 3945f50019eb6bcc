#!/usr/bin/env bash
# Builds the library and its tests in one preset (default: release) and runs
# every test. Options after the preset go to CMake's configure step (CI turns
# off what no test runs: -DKAIRO_BENCH=OFF -DKAIRO_UNTESTED_TOOLS=OFF); they
# stay in the build folder's cache.
# Usage: tools/test.sh [release|debug|asan|tsan] [-DOPTION=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
shift || true
bash tools/install-deps.sh
jobs=$(nproc)
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
