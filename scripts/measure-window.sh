#!/usr/bin/env bash
# What a window run costs the machine: the first screen at rest (no input), then a level's run. Each figure
# comes from two runs of different lengths, so start-up cancels out: frames a second and cores busy are the
# difference of the long and the short run, divided by the difference of their wall times. Peak memory and
# the first frame come from the long run.
#
#   scripts/measure-window.sh [GAME [WxH [ASSETS]]]   (defaults: build/release/walkers, 540x960, its own assets)
#   scripts/measure-window.sh --peers [ROUNDS [IDLE]] [GAME]   (3 rounds, 60 s idle)
#
# Runs under its own Xvfb display with software GL, the same way as the window tests.
#
# --peers measures the game beside two peers of the genre, Debian's neverball (3D, OpenGL) and pingus (2D),
# in interleaved rounds under the same Xvfb, each from outside its window (scripts/window-probe.py): exec to
# the first frame that is not of one colour, processor time over IDLE seconds on the first screen from that
# frame on, peak memory at the end of them, and the time from a press in the middle of the screen to the
# next changed frame. Each figure prints as `<figure> <game>: <min> / <median> / <max> <unit>`, and each
# ratio as `<figure> walkers/<peer>: <min> / <median> / <max>` over the rounds' own ratios.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--peers" ]; then
  rounds="${2:-3}"
  idle="${3:-60}"
  game="${4:-$root/build/release/walkers}"
  for peer in neverball pingus; do
    command -v "$peer" >/dev/null || [ -x "/usr/games/$peer" ] ||
      { echo "measure-window: $peer is missing (apt-get install -y neverball pingus)" >&2; exit 1; }
  done
  work="$(mktemp -d "${TMPDIR:-/tmp}/walkers-peers.XXXXXX")"
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1080x1920x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
  sleep 1
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for round in $(seq "$rounds"); do
    for name in walkers neverball pingus; do
      home="$work/home-$name-$round"
      mkdir -p "$home"
      case "$name" in
        walkers) cmd=("$game" --geometry 540x960 --data-dir "$home") ;;
        *) cmd=("$(command -v "$name" || echo "/usr/games/$name")") ;;
      esac
      line="$(DISPLAY="$display" HOME="$home" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        /usr/bin/python3 "$root/scripts/window-probe.py" --idle "$idle" --touch -- "${cmd[@]}")"
      echo "round $round $name $line" | tee -a "$work/rounds"
    done
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  /usr/bin/python3 - "$work/rounds" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    _, rnd, name, *figures = line.split()
    rows.setdefault(name, {})[int(rnd)] = {k: v for k, v in (f.split("=") for f in figures)}
figures = [("first frame", "first", "ms", 1.0), ("idle cpu", "cores", "cores", 1.0),
           ("peak memory", "peak", "MiB", 1 / 1024), ("touch to frame", "touch", "ms", 1.0)]
def spread(values, unit=""):
    if not values:
        return "none"
    return f"{min(values):.3g} / {statistics.median(values):.3g} / {max(values):.3g}{' ' + unit if unit else ''}"
for label, key, unit, scale in figures:
    for name in ("walkers", "neverball", "pingus"):
        values = [float(r[key]) * scale for r in rows.get(name, {}).values() if r.get(key, "none") != "none"]
        print(f"{label} {name}: {spread(values, unit)}")
    for peer in ("neverball", "pingus"):
        ratios = []
        for rnd, ours in rows.get("walkers", {}).items():
            theirs = rows.get(peer, {}).get(rnd, {})
            try:
                ratios.append(float(ours[key]) / float(theirs[key]))
            except (KeyError, ValueError, ZeroDivisionError):
                pass
        print(f"{label} walkers/{peer}: {spread(ratios)}")
PY
  exit 0
fi

game="${1:-$root/build/release/walkers}"
geometry="${2:-540x960}"
assets="${3:-}"
short=120
long=420

work="$(mktemp -d "${TMPDIR:-/tmp}/walkers-measure.XXXXXX")"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1080x1920x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1

# One run: wall seconds, CPU seconds, peak KiB, first-frame ms.
measure() {
  local frames="$1" script="$2"
  local data="$work/data-$frames-$RANDOM"
  mkdir -p "$data"
  DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %U %S %M' \
    -o "$work/time" "$game" --geometry "$geometry" --data-dir "$data" --frames "$frames" ${assets:+--assets "$assets"} \
    ${script:+--script "$script"} >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  local first launch
  first="$(sed -n 's/.*First frame after \([0-9]*\) ms.*/\1/p' "$work/log" | head -1)"
  launch="$(sed -n 's/.*Launch frame after \([0-9]*\) ms.*/\1/p' "$work/log" | head -1)"
  read -r wall user sys peak <"$work/time"
  echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak ${first:-?} ${launch:--}"
}

report() {
  local name="$1" script="$2"
  read -r w1 c1 _ _ _ < <(measure "$short" "$script")
  read -r w2 c2 peak first launch < <(measure "$long" "$script")
  awk -v name="$name" -v n=$((long - short)) -v w1="$w1" -v w2="$w2" -v c1="$c1" -v c2="$c2" \
    -v peak="$peak" -v first="$first" -v launch="$launch" 'BEGIN {
      printf "%-4s %5.1f frames/s  %5.2f cores busy  peak %5.1f MB  launch frame %s ms  first frame %s ms\n",
        name, n / (w2 - w1), (c2 - c1) / (w2 - w1), peak / 1024, launch, first }'
}

# The first screen: nothing moves but the water.
report "rest" ""

# A level's run: the consent answered, the first level started and its solution played.
cat >"$work/run.txt" <<'EOF'
wait 10
tap AcceptButton
wait 10
tap StartButton
wait 30
place Jumper 0 5.2
wait 1
run
wait 100000
EOF
report "run" "$work/run.txt"
