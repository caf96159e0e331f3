#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them; each prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
targets=$(ls bench/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
cmake --build --preset release -j "$(nproc)" --target $targets
for t in $targets; do
  if [ $# -eq 0 ] || [[ " $* " == *" $t "* ]]; then
    echo "== $t"
    "build/release/$t"
  fi
done
