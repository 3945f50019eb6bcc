#!/usr/bin/env bash
# Heavy check, not part of the suite or CI: starts Lizzie 0.7.4 (Debian
# liblizzie-java) under Xvfb with `kairo gtp` as its engine, on 19x19 and then
# 9x9, lets it analyse the empty board, takes a screenshot of the screen and
# checks that
#   - Lizzie asked for analysis (lz-analyze) and read the engine's info lines
#     (a wrapper between the two logs both directions),
#   - the screenshot shows the best candidate's circle (Lizzie fills it cyan).
# Lizzie 0.7.4 shows a modal "requires version 0.15 or later of Leela Zero"
# dialog for every engine whose `name` does not start with "KataGo" and whose
# `version` is below 0.15; the check clicks its OK button with Lizzie's main
# window hidden, which keeps Lizzie from deadlocking there (README: Using
# Kairo from GUIs and servers).
# Usage: tools/lizzie-check.sh [build folder, default build/release]
# Screenshots and logs go to $KAIRO_LIZZIE_OUT (default <build>/lizzie-check).
# The engine's options: KAIRO_LIZZIE_ARGS (default --threads 2) for both sizes,
# plus KAIRO_LIZZIE_ARGS_9 (default --book off) on 9x9.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
kairo=$build/tools/kairo
[ -x "$kairo" ] || { echo "no $kairo: build first"; exit 1; }
KAIRO_GUI=1 bash "$root/tools/install-deps.sh"
out=${KAIRO_LIZZIE_OUT:-$build/lizzie-check}
mkdir -p "$out"
out=$(cd "$out" && pwd)
args=${KAIRO_LIZZIE_ARGS:---threads 2}
args9=${KAIRO_LIZZIE_ARGS_9:---book off}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kairo-lizzie.XXXXXX")
xvfb=
lizzie=
cleanup() {
  [ -n "$lizzie" ] && kill "$lizzie" 2>/dev/null && wait "$lizzie" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$scratch/display")

# The share of the screen that is Lizzie's cyan best-move circle, in pixels.
cyan_pixels() {
  convert "$1" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
magic, size, depth, pixels = data.split(b"\n", 3)
count = 0
for i in range(0, len(pixels) - 2, 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    if r < 100 and g > 170 and b > 170:
        count += 1
print(count)'
}

check_size() {
  local size=$1 engine_args=$2 dir=$scratch/$1 seen_dialog=0 infos=0
  mkdir -p "$dir/home/.config/leela-zero"
  cat >"$dir/engine" <<EOF
#!/bin/sh
tee -a "$dir/to-engine.log" | "$kairo" gtp $engine_args | tee -a "$dir/from-engine.log"
EOF
  chmod +x "$dir/engine"
  # Lizzie completes the missing settings with its defaults.
  python3 - "$dir/home/.config/leela-zero/lizzie-config.txt" "$dir/engine" "$size" <<'EOF'
import json, sys
path, engine, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
json.dump({"leelaz": {"engine-command": engine, "print-comms": False},
           "ui": {"board-size": size, "resume-previous-game": False}}, open(path, "w"), indent=2)
EOF
  # Lizzie shows the dialog from its engine-reading thread while holding the
  # engine object's lock; closing it waits for Swing's event thread, which
  # may be repainting the board uncovered by the dialog and wait for that
  # lock. Then Lizzie deadlocks: the dialog's place stays a grey box and no
  # command follows (more than half of the launches here). Hiding the main
  # window while OK is clicked, as minimising it does, leaves nothing to
  # repaint; it is shown again once Lizzie asked for analysis
  # (KAIRO_LIZZIE_UNMAP=0 clicks with the window shown). A launch that hangs
  # all the same is retried, up to KAIRO_LIZZIE_ATTEMPTS (6) times, with its
  # threads' stacks kept.
  local attempt state
  for attempt in $(seq "${KAIRO_LIZZIE_ATTEMPTS:-6}"); do
    : >"$dir/to-engine.log"
    : >"$dir/from-engine.log"
    (cd "$dir" && exec java -Duser.home="$dir/home" -jar /usr/share/java/lizzie.jar >"$dir/lizzie.log" 2>&1) &
    lizzie=$!
    state=starting
    local waited=0 dialog main=
    for _ in $(seq 90); do
      dialog=$(xdotool search --onlyvisible --name '^Message$' 2>/dev/null | head -n 1 || true)
      if [ -n "$dialog" ] && [ $state != dismissed ]; then
        seen_dialog=1
        state=dialog
        waited=$((waited + 1))
        # Click OK once the dialog has been up for a few seconds, as a user would.
        if [ $waited -ge "${KAIRO_LIZZIE_CLICK_AFTER:-5}" ]; then
          if [ "${KAIRO_LIZZIE_UNMAP:-1}" = 1 ]; then
            main=$(xdotool search --onlyvisible --name '^Lizzie' | head -n 1)
            xdotool windowunmap --sync "$main"
          fi
          eval "$(xdotool getwindowgeometry --shell "$dialog")"
          xdotool mousemove --window "$dialog" $((WIDTH / 2)) $((HEIGHT - 26)) click 1
          state=dismissed
          waited=0
        fi
      elif [ $state = dismissed ]; then
        waited=$((waited + 1))
        if ! grep -q lz-analyze "$dir/to-engine.log" && [ $waited -ge 15 ]; then
          state="hung after the dialog was dismissed"
          break
        fi
      fi
      if [ -n "${main:-}" ] && grep -q lz-analyze "$dir/to-engine.log"; then
        xdotool windowmap --sync "$main"
        main=
      fi
      infos=$(grep -c '^info move' "$dir/from-engine.log" || true)
      [ "$infos" -ge 20 ] && { state=analysing; break; }
      sleep 1
    done
    [ -n "$main" ] && xdotool windowmap --sync "$main"
    case $state in hung*) ;; *) break ;; esac
    import -window root "$out/lizzie-$size-hung-$attempt.png"
    cp "$dir/lizzie.log" "$out/lizzie-$size-hung-$attempt.log"
    jstack "$lizzie" >"$out/lizzie-$size-hung-$attempt.threads" 2>&1 || true
    echo "${size}x$size: launch $attempt $state ($out/lizzie-$size-hung-$attempt.png)"
    kill "$lizzie" 2>/dev/null || true
    wait "$lizzie" 2>/dev/null || true
    lizzie=
  done
  [ -n "$lizzie" ] || { echo "Lizzie hung after its dialog on every launch"; return 1; }
  sleep 3   # let Lizzie draw the latest lines
  import -window root "$out/lizzie-$size.png"
  infos=$(grep -c '^info move' "$dir/from-engine.log" || true)
  local cyan
  cyan=$(cyan_pixels "$out/lizzie-$size.png")
  kill "$lizzie" 2>/dev/null || true
  wait "$lizzie" 2>/dev/null || true
  lizzie=
  cp "$dir/to-engine.log" "$out/to-engine-$size.log"
  cp "$dir/from-engine.log" "$out/from-engine-$size.log"
  echo "${size}x$size (kairo gtp $engine_args): Lizzie sent $(grep -c . "$dir/to-engine.log") commands" \
    "($(grep -m1 -o 'lz-analyze.*' "$dir/to-engine.log" || echo 'no lz-analyze')), $infos info lines," \
    "version dialog $([ $seen_dialog = 1 ] && echo shown and dismissed || echo not shown)," \
    "$cyan cyan pixels in $out/lizzie-$size.png"
  grep -Eq '^([0-9]+ )?boardsize '"$size"'$' "$dir/to-engine.log" || { echo "Lizzie did not set the board size"; return 1; }
  grep -q 'lz-analyze' "$dir/to-engine.log" || { echo "Lizzie did not ask for analysis"; return 1; }
  [ "$infos" -ge 1 ] || { echo "the engine printed no analysis"; return 1; }
  [ "$cyan" -ge 100 ] || { echo "no candidate circle in the screenshot"; return 1; }
}

check_size 19 "$args"
check_size 9 "$args $args9"
echo "lizzie check passed"
