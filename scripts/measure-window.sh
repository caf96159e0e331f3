#!/usr/bin/env bash
# What a window run costs the machine: the first screen at rest (no input), then a level's run. Each figure
# comes from two runs of different lengths, so start-up cancels out: frames a second and cores busy are the
# difference of the long and the short run, divided by the difference of their wall times. Peak memory and
# the first frame come from the long run.
#
#   scripts/measure-window.sh [GAME [WxH [ASSETS]]]   (defaults: build/release/walkers, 540x960, its own assets)
#
# Runs under its own Xvfb display with software GL, the same way as the window tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/walkers}"
geometry="${2:-540x960}"
assets="${3:-}"
short=120
long=420

work="$(mktemp -d "${TMPDIR:-/tmp}/walkers-measure.XXXXXX")"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1080x1920x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1

# One run: wall seconds, CPU seconds, peak KiB, first-frame ms.
measure() {
  local frames="$1" script="$2"
  local data="$work/data-$frames-$RANDOM"
  mkdir -p "$data"
  DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %U %S %M' \
    -o "$work/time" "$game" --geometry "$geometry" --data-dir "$data" --frames "$frames" ${assets:+--assets "$assets"} \
    ${script:+--script "$script"} >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  local first
  first="$(sed -n 's/.*First frame after \([0-9]*\) ms.*/\1/p' "$work/log" | head -1)"
  read -r wall user sys peak <"$work/time"
  echo "$wall $(echo "$user + $sys" | bc -l) $peak ${first:-?}"
}

report() {
  local name="$1" script="$2"
  read -r w1 c1 _ _ < <(measure "$short" "$script")
  read -r w2 c2 peak first < <(measure "$long" "$script")
  local dw fps cores
  dw="$(echo "$w2 - $w1" | bc -l)"
  fps="$(echo "($long - $short) / $dw" | bc -l)"
  cores="$(echo "($c2 - $c1) / $dw" | bc -l)"
  printf '%-12s %6.1f frames/s  %5.2f cores busy  peak %5.1f MB  first frame %s ms\n' \
    "$name" "$fps" "$cores" "$(echo "$peak / 1024" | bc -l)" "$first"
}

# The first screen: nothing moves but the water.
report "rest" ""

# A level's run: the consent answered, the first level started and its solution played.
cat >"$work/run.txt" <<'EOF'
wait 10
tap AcceptButton
wait 10
tap StartButton
wait 30
place Jumper 0 5.2
wait 1
run
wait 100000
EOF
report "run" "$work/run.txt"
