#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already present. Runs apt-get only when something is missing.
# `install-deps.sh policy` adds PyTorch (CPU) and NumPy for Debian's python3,
# which only `kairo train policy` needs; the build and the tests never do.
set -euo pipefail
packages=(cmake g++ make pkg-config python3 libgtest-dev libgmock-dev googletest libbenchmark-dev gnugo)
# pip's build of the Python package in tools/install-check.sh
packages+=(python3-setuptools python3-wheel python3-venv python3-pip)
if [ "${1:-}" = policy ]; then
  packages+=(python3-torch python3-numpy)
fi
if [ "${KAIRO_FUZZ:-0}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
# tools/lizzie-check.sh: Lizzie under a virtual X server, screenshots, clicks
if [ "${KAIRO_GUI:-0}" = 1 ]; then
  packages+=(liblizzie-java xvfb imagemagick xdotool)
fi
if [ "${KAIRO_WIN32:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-i686-posix wine wine32:i386 lld)
fi
# Node runs the client test (Sabaki's GTP library); npm comes with some
# builds of nodejs and is a package of its own in Debian's.
packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  fi
  echo "installing: ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# @sabaki/gtp for tests/clients, from npm into a cache folder outside the
# source tree (tests/clients/run_node.sh looks in the same place).
node_dir="${KAIRO_NODE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kairo/node}"
if ! grep -qs '"version": "3.0.0"' "$node_dir/node_modules/@sabaki/gtp/package.json"; then
  echo "installing @sabaki/gtp 3.0.0 into $node_dir"
  mkdir -p "$node_dir"
  npm install --no-audit --no-fund --no-save --prefix "$node_dir" @sabaki/gtp@3.0.0 >/dev/null
fi
