#!/usr/bin/env bash
# Builds one fuzz target (clang-14, libFuzzer, ASan + UBSan; the `fuzz` preset) if needed and runs it.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh prefs 60
#   scripts/fuzz.sh template 600 -jobs=8 -workers=8
#
# Targets are the files fuzz/<target>.cpp. The run starts from the committed corpus fuzz/corpus/<target>/
# and the target's dictionary fuzz/<target>.dict, but never writes to them: new inputs go to
# build/fuzz/work/<target>/corpus/, crashing inputs to build/fuzz/work/<target>/crashes/. To fold new
# inputs into the committed corpus, keeping only those that add coverage:
#   build/fuzz/fuzz_<target> -merge=1 fuzz/corpus/<target> build/fuzz/work/<target>/corpus
set -euo pipefail
cd "$(dirname "$0")/.."

targets=$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//' | tr '\n' ' ')
if [ $# -lt 2 ] || [ ! -f "fuzz/$1.cpp" ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   (targets: $targets)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "fuzz_$target"

work=build/fuzz/work/$target
mkdir -p "$work/corpus" "$work/crashes"
dict=()
if [ -f "fuzz/$target.dict" ]; then dict=(-dict="fuzz/$target.dict"); fi

# The targets write files for every input; on a memory file system their flushes to disk cost nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== fuzz_$target for ${seconds}s; crashing inputs go to $work/crashes/"
exec "build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -print_funcs=0 \
  -artifact_prefix="$work/crashes/" "$@" "$work/corpus" "fuzz/corpus/$target"
