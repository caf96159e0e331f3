#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds, and runs every test twice, once plainly and
# once under AddressSanitizer + UndefinedBehaviorSanitizer.
#
# Stages that do not need each other run side by side (the browser build, the dev build and the asan build;
# then each build's tests as soon as what they need is there). Each stage writes its own log under
# build/ci-logs/, printed whole when the stage ends, so the output never interleaves; the last lines give
# every stage's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
logs=build/ci-logs
rm -rf "$logs"
mkdir -p "$logs"
t0=$(date +%s)

# Several builds share the cores: each may start jobs up to the cores, but no new one while the load is
# above them, so three builds at once do not hold three times the compilers in memory.
load=$((jobs + 1))

# stage NAME COMMAND...: runs the command with its output in the stage's log, records its times.
stage() {
  local name=$1 start end rc=0
  shift
  start=$(date +%s)
  "$@" >"$logs/$name.log" 2>&1 || rc=$?
  end=$(date +%s)
  echo "$name $((start - t0)) $((end - t0)) $rc" >"$logs/$name.time"
  return "$rc"
}

# show NAME: the stage's log, whole, then whether it passed.
show() {
  local name=$1 rc start end
  read -r _ start end rc <"$logs/$name.time"
  echo "== $name ($((end - start)) s)"
  cat "$logs/$name.log"
  [[ $rc -eq 0 ]] || echo "== $name FAILED (exit $rc)"
  return "$rc"
}

summary() {
  echo "== stage times (wall, from the start of test.sh; $jobs cores)"
  local f name start end rc
  # In the order the stages started.
  cat "$logs"/*.time | sort -k2,2n -k3,3n | while read -r name start end rc; do
    printf '  %-12s %5d s   (%4d s to %4d s)%s\n' "$name" "$((end - start))" "$start" "$end" \
      "$([[ $rc -eq 0 ]] || echo "  FAILED, exit $rc")"
  done
  printf '  %-12s %5d s\n' "in all" "$(($(date +%s) - t0))"
}
trap summary EXIT

build() {  # PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs" -- -l "$load"
}

tests() {  # PRESET
  ctest --preset "$1" -j "$jobs"
}

dev_tests() {
  # Configured again now that the browser stage has installed node and chromium: on a fresh machine the
  # first configure ran before they existed, and would have left the browser tests out without a word.
  cmake --preset dev >/dev/null
  if [[ -z $(ctest --preset dev -N -L '^web$' | grep -E '^ +Test +#') ]]; then
    echo "test.sh: the browser tests are not registered in the dev build (is node installed?)" >&2
    return 1
  fi
  tests dev
}

levels() {  # PRESET: every shipped level against its reference solution, a level a core
  if [[ $1 == asan ]]; then
    # Under the sanitizers each level's solution and empty plan are played once (the asan tests leave the
    # per-level tables out); the solver's flags come from the dev build, where it plays enough plans.
    "build/$1/walkers" --check-levels --seconds 0 --jobs "$jobs"
  else
    # A fixed number of plans a level, so the flags are the same on any machine and any number of cores.
    "build/$1/walkers" --check-levels --plans 30 --jobs "$jobs"
  fi
}

stage deps scripts/install-deps.sh || { show deps; exit 1; }
show deps

# The browser page and the playable advert: the dev tests play both in headless Chromium. The advert's end
# card opens the store page the game's settings name, unless WALKERS_STORE_URL gives another.
store_url=${WALKERS_STORE_URL:-$(python3 -c 'import json; print(json.load(open("assets/HC_Settings/UISettings.json"))["storeUrl"])')}
stage web scripts/build-web.sh --all --store-url "$store_url" -j "$jobs" -l "$load" &
web=$!
stage dev-build build dev &
dev_build=$!
# The asan tests need only their build; the dev tests need theirs and the browser's.
{
  stage asan-build build asan || exit 1
  stage asan-tests tests asan || true
  stage asan-levels levels asan || true
} &
asan=$!

failed=0
wait "$dev_build" && dev_ok=1 || dev_ok=0
wait "$web" && web_ok=1 || web_ok=0
show dev-build || failed=1
show web || failed=1
if [[ $dev_ok -eq 1 && $web_ok -eq 1 ]]; then
  stage dev-tests dev_tests || true
  stage dev-levels levels dev || true
fi
wait "$asan" || true
show asan-build || failed=1
[[ -f $logs/asan-tests.time ]] && { show asan-tests || failed=1; }
for name in asan-levels dev-tests dev-levels; do
  [[ -f $logs/$name.time ]] && { show "$name" || failed=1; }
done
for name in dev-tests dev-levels asan-tests asan-levels; do
  [[ -f $logs/$name.time ]] || { echo "== $name did not run"; failed=1; }
done
exit "$failed"
