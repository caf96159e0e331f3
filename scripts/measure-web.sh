#!/usr/bin/env bash
# The browser page beside the desktop build, in one run: first the desktop window (scripts/measure-window.sh,
# the release build under its own Xvfb with software GL) at 720x1280, then the built page (build/web) in
# headless Chromium on SwiftShader at 360x640 CSS px x2 and at 720x1280 x1 (tests/web/measure.mjs), at each
# quality given. Prints the machine's load before and after: the figures mean most on an idle machine.
#
#   scripts/measure-web.sh [GAME [QUALITIES]]   (defaults: build/release/walkers, auto,low)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/walkers}"
qualities="${2:-auto,low}"
[ -x "$game" ] || { echo "measure-web: no game at $game (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
[ -f "$root/build/web/index.html" ] || { echo "measure-web: no page in build/web (scripts/build-web.sh)" >&2; exit 1; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "== desktop: $game at 720x1280"
"$root/scripts/measure-window.sh" "$game" 720x1280
echo "== page: build/web in headless Chromium (SwiftShader)"
node "$root/tests/web/measure.mjs" --page "$root/build/web" --sizes 360x640x2,720x1280x1 --quality "$qualities"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
