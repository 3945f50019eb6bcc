#!/usr/bin/env bash
# Builds the library in release and runs the demo host on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kairo-demo
build/release/tools/kairo-demo
