#!/usr/bin/env bash
# Writes what the simulation decides into one folder, so two builds can be compared byte for byte:
# the state of every shipped level played with its reference solution (dumped along the way and at the
# end), the crowd arena, and the level check without the solver (its plan count depends on speed).
#   scripts/outcomes.sh BUILD_DIR OUT_DIR      then: diff -r OUT_A OUT_B
set -euo pipefail
build=$1
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The player declines the consent panel and presses start, as the demo does, before the level's moves.
opening=$'wait 30\ntap DeclineButton\nwait 10\ntap StartButton\nwait 30\n'

play() {  # name level script-text
    printf '%s%s\n' "$opening" "$3" > "$scratch/$1.txt"
    (cd "$scratch" && "$build/walkers" --headless --level "$2" --script "$scratch/$1.txt" \
        --assets "$root/assets" > "$out/$1.log" 2>&1) || echo "exit $?" >> "$out/$1.log"
}

# The state on the way and after the end, so a difference shows where it begins.
dumps() {  # prefix
    local text="" n
    for n in 1 2 3 4 5 6; do
        text+=$'\n'"wait 300"$'\n'"dump-state $scratch/$1.$n.json"
    done
    printf '%s' "$text"
}

for solution in "$root"/assets/levels/solutions/*.txt; do
    level=$(basename "$solution" .txt)
    play "$level" "$level" "$(cat "$solution")$(dumps "$level")"
    for n in 1 2 3 4 5 6; do mv "$scratch/$level.$n.json" "$out/$level.$n.json"; done
done
play Crowd200 fixtures/Crowd200 "run$(dumps Crowd200)"
for n in 1 2 3 4 5 6; do mv "$scratch/Crowd200.$n.json" "$out/Crowd200.$n.json"; done
"$build/walkers" --check-levels --seconds 0 --assets "$root/assets" > "$out/check-levels.txt" 2>&1 \
    || echo "exit $?" >> "$out/check-levels.txt"
