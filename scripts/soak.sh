#!/usr/bin/env bash
# Plays many levels in one process, as a long session would, and prints the peak memory every 25 levels,
# so a leak shows as a rise that does not level off.
#
#   scripts/soak.sh LEVELS [--offscreen] [BUILD_DIR]     (default: headless, build/dev)
#
# Each level is started, completed with the cheat keys and left by Next; the consent panel is declined
# (no adverts) and the rate-us prompt is answered the first time it comes, so nothing else interrupts.
set -euo pipefail
cd "$(dirname "$0")/.."

levels="${1:?usage: scripts/soak.sh LEVELS [--offscreen] [BUILD_DIR]}"
shift
mode=--headless
if [ "${1:-}" = "--offscreen" ]; then mode=--offscreen; shift; fi
build="${1:-build/dev}"
game="$build/walkers"
[ -x "$game" ] || { echo "soak: $game is missing; build first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/walkers-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT
{
  echo "wait 20"
  echo "tap DeclineButton"
  for ((i = 1; i <= levels; i++)); do
    echo "wait 10"
    echo "tap StartButton"
    echo "wait 10"
    echo "key-down LeftShift"
    echo "wait 1"
    echo "key-press W"
    echo "wait 2"
    echo "key-up LeftShift"
    echo "wait 150"
    echo "tap NextButton"
    if [ "$i" -eq 3 ]; then  # the first rate-us prompt (rateUsStartLevel 3)
      echo "wait 30"
      echo "tap RateButton"
      echo "wait 5"
      echo "tap NextButton"
    fi
    echo "wait 20"
    if [ $((i % 25)) -eq 0 ] || [ "$i" -eq "$levels" ]; then echo "dump-state $work/at-$i.json"; fi
  done
  echo "quit"
} >"$work/script.txt"

export SDL_VIDEODRIVER=offscreen
"$game" "$mode" --data-dir "$work/data" --script "$work/script.txt" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
next=25
peak=0
report() {  # the state written after level $1 tells how far the session really got
  local reached
  reached=$(sed -n 's/^ *"_level": \([0-9]*\),\{0,1\}$/\1/p' "$work/at-$1.json" | head -1)
  echo "soak: $1 levels (progression at $reached), peak $((peak / 1024)) MB"
}
while kill -0 "$pid" 2>/dev/null; do
  if [ -r "/proc/$pid/status" ]; then
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo "$peak")
  fi
  while [ "$next" -le "$levels" ] && [ -s "$work/at-$next.json" ]; do
    report "$next"
    next=$((next + 25))
  done
  sleep 0.2
done
rc=0
wait "$pid" || rc=$?
# Milestones the session wrote in its last moments, and the last level if it is not one.
while [ "$next" -le "$levels" ] && [ -s "$work/at-$next.json" ]; do
  report "$next"
  next=$((next + 25))
done
if [ -s "$work/at-$levels.json" ] && [ $((levels % 25)) -ne 0 ]; then report "$levels"; fi
echo "soak: exit $rc"
if [ "$rc" -ne 0 ]; then tail -5 "$work/err.txt" >&2; fi
exit "$rc"
