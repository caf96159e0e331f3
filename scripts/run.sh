#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to `walkers`; with none it plays a
# short headless session (only headless runs exist so far).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target walkers

if [ $# -eq 0 ]; then
  set -- --headless --script assets/scripts/demo.txt
fi
exec build/release/walkers "$@"
