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
  local first launch
  first="$(sed -n 's/.*First frame after \([0-9]*\) ms.*/\1/p' "$work/log" | head -1)"
  launch="$(sed -n 's/.*Launch frame after \([0-9]*\) ms.*/\1/p' "$work/log" | head -1)"
  read -r wall user sys peak <"$work/time"
  echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak ${first:-?} ${launch:--}"
}

report() {
  local name="$1" script="$2"
  read -r w1 c1 _ _ _ < <(measure "$short" "$script")
  read -r w2 c2 peak first launch < <(measure "$long" "$script")
  awk -v name="$name" -v n=$((long - short)) -v w1="$w1" -v w2="$w2" -v c1="$c1" -v c2="$c2" \
    -v peak="$peak" -v first="$first" -v launch="$launch" 'BEGIN {
      printf "%-4s %5.1f frames/s  %5.2f cores busy  peak %5.1f MB  launch frame %s ms  first frame %s ms\n",
        name, n / (w2 - w1), (c2 - c1) / (w2 - w1), peak / 1024, launch, first }'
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
