#!/bin/sh
# Runs a Node client test with the packages tools/install-deps.sh installed;
# 77 (skipped) only when there is no node at all.
command -v node >/dev/null 2>&1 || { echo "node not found: skipped"; exit 77; }
node_dir="${KAIRO_NODE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kairo/node}"
NODE_PATH="$node_dir/node_modules${NODE_PATH:+:$NODE_PATH}" exec node "$@"
