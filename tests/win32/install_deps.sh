#!/usr/bin/env bash
# Installs what tests/win32/run_wine.sh needs on Debian 12, run as root: the
# 32-bit MinGW-w64 C++ cross compiler (posix threads) and 32-bit Wine.
# Skips what is already installed.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

if [ "$(id -u)" -ne 0 ]; then
  echo "install_deps.sh: run as root" >&2
  exit 1
fi

packages=(g++-mingw-w64-i686-posix wine wine32:i386)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install_deps.sh: all installed"
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
echo "install_deps.sh: installed ${missing[*]}"
