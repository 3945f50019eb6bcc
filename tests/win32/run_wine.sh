#!/usr/bin/env bash
# Builds the win32 preset, checks the export and import tables of
# KR-Multi.dll and the Windows kit (the zip with the DLL, header, .def and
# import library), and runs the DLL smoke host under Wine, headless: once
# loading the DLL at run time, once linked through the kit's import library
# and run beside the kit's DLL, and once linked through an MSVC-format import
# library that lld-link makes from the kit's .def as MSVC's lib /def: does;
# then a short soak of self-play games through the DLL (KAIRO_WINE_SOAK: the
# soak's arguments, default "8 1 2000 4000 2"; "none" skips it).
# Prints one line per failed check, closes with "N passed, M failed" (the
# table checks and the smoke host's checks together) and exits nonzero on
# any failure.
#
# The Wine prefix lives outside the work tree (KAIRO_WINEPREFIX, default
# ${TMPDIR:-/tmp}/kairo-wine32-<uid>) and is made on first use.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/win32
dll=$build/KR-Multi.dll
host=$build/kairo_dll_smoke.exe
linked=$build/kairo_dll_smoke_linked.exe
objdump=i686-w64-mingw32-objdump
cxxfilt=i686-w64-mingw32-c++filt
command -v "$cxxfilt" >/dev/null || cxxfilt=c++filt

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] && exit 0
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kairo-win32.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for tool in cmake i686-w64-mingw32-g++-posix "$objdump" "$cxxfilt" lld-link wine wineboot wineserver; do
  if ! command -v "$tool" >/dev/null; then
    fail "$tool not found (KAIRO_WIN32=1 tools/install-deps.sh installs the tool chain and Wine)"
    finish
  fi
done

# Build: configure once, then an incremental build (a no-op when up to date).
cd "$root" || exit 1
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake --preset win32 >"$scratch/build.log" 2>&1; then
  tail -n 40 "$scratch/build.log"
  fail "cmake --preset win32"
  finish
fi
if ! cmake --build --preset win32 -j"$(nproc)" >"$scratch/build.log" 2>&1; then
  tail -n 40 "$scratch/build.log"
  fail "cmake --build --preset win32"
  finish
fi

# The DLL is 32-bit x86.
if "$objdump" -f "$dll" | grep -q 'file format pei-i386'; then
  pass
else
  fail "$dll is not a 32-bit x86 DLL"
fi

# Export table: the 25 undecorated names and their twins in the three size
# namespaces, with the parameter lists of the public header; nothing else.
operations=("KR_Initialize()" "KR_Destroy()" "KR_SetMemorySize(int, bool)"
  "KR_SetBoardSize(int, int)" "KR_GetBoardWidth()" "KR_GetBoardHeight()" "KR_NewGame()"
  "KR_AddHandicapStone(int)" "KR_SetKomi(int)" "KR_GetKomi()" "KR_PlayMove(int)" "KR_Undo()"
  "KR_GetStone(int)" "KR_GetPlayerToMove()" "KR_GetPrisoners(int)"
  "KR_SelectMove(int, int, int, int, int)" "KR_Evaluate()" "KR_StopThinking()"
  "KR_ComputeFinalStatus()" "KR_GetFinalScore()" "KR_GetFinalStatus()" "KR_IsGameOver()"
  "KR_MoveShape()" "KR_GetExpectedOwner(int)" "KR_GetExpectedScore()")
expected=$(
  for op in "${operations[@]}"; do
    echo "${op%%(*}"
    for ns in bs_9x9 bs_13x13 bs_19x19; do echo "$ns::$op"; done
  done | LC_ALL=C sort)
actual=$("$objdump" -p "$dll" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' |
  "$cxxfilt" --no-strip-underscore | LC_ALL=C sort)
if [ "$expected" = "$actual" ]; then
  pass
else
  fail "export table of KR-Multi.dll differs from the expected 100 names (< expected, > actual):"
  diff <(echo "$expected") <(echo "$actual") | grep '^[<>]'
fi

# Imports: system DLLs only, for the library and for the host that loads it
# (no C++ runtime, libgcc or winpthread DLLs to ship or to find); the linked
# host imports KR-Multi.dll besides.
system_dll='^(kernel32|msvcrt|ntdll|advapi32|user32|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for image in "$dll" "$host" "$linked"; do
  imports=$("$objdump" -p "$image" | sed -n 's/^[[:space:]]*DLL Name: //p')
  others=$(echo "$imports" | grep -Eiv "$system_dll" || true)
  wanted=""
  [ "$image" = "$linked" ] && wanted="KR-Multi.dll"
  if [ -n "$imports" ] && [ "$others" = "$wanted" ]; then
    pass
  else
    fail "$(basename "$image") imports unexpected DLLs:" $others
  fi
done

# The kit: its files, the DLL of this build, and a .def naming exactly the
# DLL's undecorated exports.
version=$(sed -n 's/^project(Kairo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
kit=KR-Multi-$version-win32
if [ -f "$build/$kit.zip" ] && (cd "$scratch" && cmake -E tar xf "$build/$kit.zip"); then
  files=$(cd "$scratch/$kit" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  if [ "$files" = "./README.txt ./bin/KR-Multi.dll ./include/KR-Multi.h ./lib/KR-Multi.def ./lib/libKR-Multi.dll.a " ]; then
    pass
  else
    fail "$kit.zip holds: $files"
  fi
  cmp -s "$scratch/$kit/bin/KR-Multi.dll" "$dll" && pass || fail "the kit's DLL is not the build's"
  defined=$(sed -n '/^EXPORTS/,$p' "$scratch/$kit/lib/KR-Multi.def" | sed -n 's/^[[:space:]]\{1,\}\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' | LC_ALL=C sort)
  undecorated=$(echo "$actual" | grep -v '::' || true)
  if [ "$defined" = "$undecorated" ] && [ "$(echo "$defined" | wc -l)" -eq 25 ]; then
    pass
  else
    fail "KR-Multi.def differs from the DLL's 25 C exports (< .def, > DLL):"
    diff <(echo "$defined") <(echo "$undecorated") | grep '^[<>]'
  fi
else
  fail "no Windows kit $build/$kit.zip"
fi

# Wine, headless: no display, no debug channels, no Mono or Gecko installer.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=${KAIRO_WINEPREFIX:-${TMPDIR:-/tmp}/kairo-wine32-$(id -u)}
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ready=$WINEPREFIX/.kairo-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One initialisation at a time when several runs start on a fresh machine.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$ready" ]; then
    if timeout 300 wineboot -i >"$scratch/wineboot.log" 2>&1 </dev/null &&
       timeout 120 wineserver -w; then
      touch "$ready"
    else
      cat "$scratch/wineboot.log"
      fail "could not initialise the Wine prefix $WINEPREFIX"
      finish
    fi
  fi
  flock -u 9
fi

# Runs a smoke host in a folder under Wine and adds up its checks. Each host
# finds KR-Multi.dll beside itself, as a real host would: the runtime loader
# in the build folder, the linked host in the kit's bin folder.
run_host() {
  local dir=$1 exe=$2 status closing
  (cd "$dir" && timeout 300 wine "$exe") \
    >"$scratch/smoke.out" 2>"$scratch/smoke.err" </dev/null
  status=$?
  tr -d '\r' <"$scratch/smoke.out" >"$scratch/smoke.txt"
  closing=$(tail -n 1 "$scratch/smoke.txt")
  if [[ $closing =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    sed '$d' "$scratch/smoke.txt"
    passed=$((passed + BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[2]))
    if [ "$status" -ne 0 ] && [ "${BASH_REMATCH[2]}" -eq 0 ]; then
      fail "$exe exited with status $status after reporting no failure"
    elif [ "$status" -eq 0 ] && [ "${BASH_REMATCH[2]}" -ne 0 ]; then
      fail "$exe exited with status 0 after reporting failures"
    fi
  else
    cat "$scratch/smoke.txt"
    tr -d '\r' <"$scratch/smoke.err"
    fail "$exe ended without its closing line (exit status $status)"
  fi
}

run_host "$build" kairo_dll_smoke.exe
if [ -d "$scratch/$kit/bin" ]; then
  cp "$linked" "$scratch/$kit/bin/"
  run_host "$scratch/$kit/bin" kairo_dll_smoke_linked.exe

  # An MSVC host's way: an import library in Microsoft's format from the .def.
  msvc=$scratch/msvc
  mkdir -p "$msvc"
  if (cd "$msvc" && lld-link -machine:x86 -def:"$scratch/$kit/lib/KR-Multi.def" -dll -noentry \
        -nodefaultlib -out:KR-Multi.dll >"$scratch/lib.log" 2>&1) &&
     i686-w64-mingw32-g++-posix -O1 -DKAIRO_SMOKE_LINKED -I"$scratch/$kit/include" \
       -o "$msvc/kairo_dll_smoke_msvc.exe" "$root/tests/win32/DllSmoke.cpp" "$msvc/KR-Multi.lib" \
       -static -static-libgcc -static-libstdc++ >>"$scratch/lib.log" 2>&1; then
    cp "$scratch/$kit/bin/KR-Multi.dll" "$msvc/"
    run_host "$msvc" kairo_dll_smoke_msvc.exe
  else
    cat "$scratch/lib.log"
    fail "no host linked through an MSVC-format import library made from KR-Multi.def"
  fi
fi

# A short soak through the DLL: complete games, memory and time per game.
soak_args=${KAIRO_WINE_SOAK:-8 1 2000 4000 2}
if [ "$soak_args" != none ]; then
  # shellcheck disable=SC2086
  (cd "$build" && timeout 900 wine kairo-soak.exe $soak_args) \
    >"$scratch/soak.out" 2>"$scratch/soak.err" </dev/null
  status=$?
  tr -d '\r' <"$scratch/soak.out" >"$scratch/soak.txt"
  grep -E '^[0-9]+x[0-9]+ summary|^FAIL' "$scratch/soak.txt"
  closing=$(tail -n 1 "$scratch/soak.txt")
  if [[ $closing =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]] && [ "$status" -eq 0 ]; then
    pass
  else
    tail -n 20 "$scratch/soak.txt"
    tr -d '\r' <"$scratch/soak.err" | tail -n 20
    fail "kairo-soak.exe $soak_args (exit status $status)"
  fi
fi
finish
