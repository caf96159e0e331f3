#!/usr/bin/env bash
# The game's main command: installs what is missing, builds the optimised game and plays it. Arguments go
# to `walkers`. With none it opens the game in its window where there is a display; where there is none it
# plays the headless demo in a data folder of its own (the player's save is left alone) and ends with a
# one-line summary of what was played.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target walkers

game="$root/build/release/walkers"
if [ $# -gt 0 ]; then
  exec "$game" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi

demo="$(mktemp -d "${TMPDIR:-/tmp}/walkers-demo.XXXXXX")"
trap 'rm -rf "$demo"' EXIT
(cd "$demo" && "$game" --headless --data-dir "$demo" --script "$root/assets/scripts/demo.txt")
member() { sed -n "s/^ *\"$1\": \([0-9]*\),\{0,1\}$/\1/p" "$demo/demo-state.json" | head -1; }
echo "demo: $(member _level) levels won, $(member _money) stars, headless (no display for a window)"
