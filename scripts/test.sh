#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds, and runs every test twice, once plainly and
# once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# The browser build and the playable advert first: the dev tests play both in headless Chromium.
echo "== web: build the page and the advert"
scripts/build-web.sh --all -j "$jobs"
for preset in dev asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: every shipped level against its reference solution"
  # The solver rates each level briefly; less under the sanitizers, which run it several times slower.
  solve_seconds=2
  [ "$preset" = asan ] && solve_seconds=1
  "build/$preset/walkers" --check-levels --seconds "$solve_seconds"
done
