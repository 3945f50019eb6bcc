#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already present. Runs apt-get only when something is missing.
# `install-deps.sh policy` adds PyTorch (CPU) and NumPy for Debian's python3,
# which only `kairo train policy` needs; the build and the tests never do.
set -euo pipefail
packages=(cmake g++ make pkg-config python3 libgtest-dev libgmock-dev googletest libbenchmark-dev gnugo)
if [ "${1:-}" = policy ]; then
  packages+=(python3-torch python3-numpy)
fi
if [ "${KAIRO_FUZZ:-0}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
if [ "${KAIRO_WIN32:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-i686-posix wine wine32:i386 lld)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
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
