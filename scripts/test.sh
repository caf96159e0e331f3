#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds, and runs every test twice, once plainly and
# once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: every shipped level against its reference solution"
  "build/$preset/walkers" --check-levels
done
