#!/usr/bin/env bash
# Installs a build into a clean temporary prefix, moves the prefix elsewhere
# (the package must not depend on where it was installed), then builds the C
# and C++ example hosts against it twice, with CMake's find_package and with
# pkg-config, runs them, and runs the Python module's tests and self-play
# example on the installed module and library, on a copy pip installed from the
# prefix into a venv, and on one pip installed from the source tree's python/.
# Usage: tools/install-check.sh [build folder, default build/release]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kairo-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
step() { echo "-- $*"; }

step "install into a clean prefix"
cmake --install "$build" --prefix "$scratch/stage" >"$scratch/install.log"
mv "$scratch/stage" "$scratch/prefix"
prefix=$scratch/prefix
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kairo.pc)")
libdir=$(pkg-config --variable=libdir kairo)
version=$(pkg-config --modversion kairo)
soname=$(readelf -d "$libdir/libKR-Multi.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "libKR-Multi.so.${version%%.*}" ] || { echo "soname $soname for version $version"; exit 1; }
[ -f "$libdir/libKR-Multi.so.$version" ] || { echo "no libKR-Multi.so.$version"; exit 1; }
[ -f "$prefix/include/KR-Multi.h" ] || { echo "no header"; exit 1; }
bash "$root/tests/exports/check_so_exports.sh" "$libdir/libKR-Multi.so.$version"

# A program must load the library of the prefix, not of the build tree.
check_loads_prefix() {
  local lib
  lib=$(ldd "$1" | awk '/libKR-Multi/ {print $3}')
  case "$lib" in
    "$prefix"/*) ;;
    *) echo "$1 loads the library from '$lib', not from $prefix"; exit 1 ;;
  esac
}

step "examples with find_package(Kairo) (version $version)"
cmake -S "$root/examples" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release >"$scratch/cmake.log" ||
  { cat "$scratch/cmake.log"; exit 1; }
cmake --build "$scratch/cmake" -j2 >"$scratch/build.log" || { cat "$scratch/build.log"; exit 1; }
for host in kairo-c-host kairo-cpp-host; do
  check_loads_prefix "$scratch/cmake/$host"
  "$scratch/cmake/$host" >"$scratch/$host.cmake.out" || { cat "$scratch/$host.cmake.out"; exit 1; }
  tail -n 1 "$scratch/$host.cmake.out"
done

step "examples with pkg-config ($(pkg-config --libs kairo))"
mkdir -p "$scratch/pc"
make -s -C "$root/examples" OUT="$scratch/pc" >"$scratch/make.log" 2>&1 ||
  { cat "$scratch/make.log"; exit 1; }
for host in kairo-c-host kairo-cpp-host; do
  check_loads_prefix "$scratch/pc/$host"
  "$scratch/pc/$host" >"$scratch/$host.pc.out" || { cat "$scratch/$host.pc.out"; exit 1; }
  tail -n 1 "$scratch/$host.pc.out"
done

step "Python module and tests on the installed library"
pydir=$prefix/share/kairo/python
(cd "$scratch" && env -u KAIRO_LIBRARY PYTHONPATH="$pydir" KAIRO_EXPECT_PREFIX="$prefix" \
  python3 -m unittest discover -s "$root/python/tests")
(cd "$scratch" && env -u KAIRO_LIBRARY PYTHONPATH="$pydir" \
  python3 "$root/examples/python/selfplay.py" --moves 12 --playouts 300 | tail -n 1)
# pip builds the package with Debian's setuptools and wheel (install-deps.sh);
# nothing comes from an index, so no build isolation.
debpython=/usr/bin/python3
[ -x "$debpython" ] || debpython=python3
pipinstall() {  # interpreter, then pip's arguments
  local python=$1
  shift
  PIP_ROOT_USER_ACTION=ignore "$python" -m pip install -q --disable-pip-version-check \
    --no-build-isolation --no-index --no-deps "$@"
}

step "pip install of the prefix's module into a venv, tests and a game there"
"$debpython" -m venv --system-site-packages "$scratch/venv"
pipinstall "$scratch/venv/bin/python" "$pydir"
[ -z "$(ls -A "$pydir" | grep -v -x -e kairo -e pyproject.toml -e setup.py)" ] ||
  { echo "pip left files in $pydir: $(ls "$pydir")"; exit 1; }
(cd "$scratch" && env -u KAIRO_LIBRARY -u PYTHONPATH KAIRO_EXPECT_PREFIX="$prefix" \
  KAIRO_EXPECT_MODULE="$scratch/venv" "$scratch/venv/bin/python" -m unittest discover -s "$root/python/tests")
(cd "$scratch" && env -u KAIRO_LIBRARY -u PYTHONPATH \
  "$scratch/venv/bin/python" "$root/examples/python/selfplay.py" --moves 12 --playouts 300 | tail -n 1)

# The source tree's copy searches that tree's build/release and build/debug.
if [ -e "$root/build/release/libKR-Multi.so" ] || [ -e "$root/build/debug/libKR-Multi.so" ]; then
  step "pip install --target of the source tree's python/, tests and a game there"
  listing() { find "$root/python" -name __pycache__ -prune -o -print | sort; }
  listing >"$scratch/python.before"
  pipinstall "$debpython" --target "$scratch/target" "$root/python"
  listing | diff "$scratch/python.before" - ||
    { echo "pip left files in $root/python"; exit 1; }
  (cd "$scratch" && export PYTHONPATH="$scratch/target" && unset KAIRO_LIBRARY &&
    "$debpython" -c "import kairo; assert kairo.__version__ == '$version', kairo.__version__" &&
    KAIRO_EXPECT_PREFIX="$root/build" KAIRO_EXPECT_MODULE="$scratch/target" \
      "$debpython" -m unittest discover -s "$root/python/tests" &&
    "$debpython" "$root/examples/python/selfplay.py" --moves 12 --playouts 300 | tail -n 1)
fi
echo "install check passed"
