#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it completes level after level (the developer keys,
# Left Shift + W), N times over one data folder, and checks after every kill:
#   - prefs.json parses, with the shape the store writes, and its "savegame" record parses;
#   - the level never goes backwards;
#   - at most one temporary file (the save in flight) is left, and none after the next normal start;
#   - nothing was set aside as unreadable (a torn or empty file would have been).
#
#   scripts/crash-saves.sh N [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/crash-saves.sh N [SEED]" >&2
  exit 2
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target walkers

exec python3 - "$@" <<'PY'
import json, os, random, shutil, signal, subprocess, sys, tempfile, time

runs = int(sys.argv[1])
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else None)
game = os.path.abspath("build/release/walkers")
assets = os.path.abspath("assets")
work = tempfile.mkdtemp(prefix="crash-saves-", dir=os.path.abspath("build"))
data = os.path.join(work, "data")
script = os.path.join(work, "levels.txt")
long_script = os.path.join(work, "more-levels.txt")

# Completes a level, then reloads the scene so the next session plays the next one; R goes down after
# Left Shift is up, so it reloads rather than restarts.
cycle = "key-down LeftShift\nwait 1\nkey-press W\nwait 2\nkey-up LeftShift\nkey-press R\nwait 3\n"
with open(script, "w") as f:
    f.write("wait 2\n" + cycle * 1000)
# Killed runs get ten times as much to do, so however loaded the machine (its disk flushes vary three-fold
# under load), every kill lands mid-run.
with open(long_script, "w") as f:
    f.write("wait 2\n" + cycle * 10000)

def start(extra):
    return subprocess.Popen([game, "--headless", "--assets", assets, "--data-dir", data] + extra,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

failures = {}
def fail(run, kind, detail=""):
    failures.setdefault(kind, []).append(run)
    if len(failures[kind]) <= 3:  # the first few of each kind in full, then only the count
        print(f"crash-saves: run {run}: {kind} {detail}".rstrip(), file=sys.stderr)

# The preferences and the records of the SDK stand-ins (with the older file each rotates into); anything else
# is a save in flight or a stray.
KNOWN = {"prefs.json", "analytics.jsonl", "analytics.jsonl.1", "social.jsonl", "social.jsonl.1"}
def leftovers():
    if not os.path.isdir(data):
        return [], []
    names = sorted(os.listdir(data))
    corrupt = [n for n in names if ".corrupt" in n]
    temp = [n for n in names if n not in KNOWN and n not in corrupt]
    return temp, corrupt

def tidy(names):
    # Each run is judged on its own: what one left behind is reported once, then cleared.
    for n in names:
        os.remove(os.path.join(data, n))

def saved_level(run):
    path = os.path.join(data, "prefs.json")
    if not os.path.exists(path):
        return None
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
        if not isinstance(doc, dict) or any(not isinstance(doc.get(s, {}), dict)
                                            for s in ("ints", "floats", "strings")):
            fail(run, "prefs.json has the wrong shape")
            return None
        record = doc.get("strings", {}).get("savegame")
        if record is None:
            return None
        level = json.loads(record)["_level"]
        if not isinstance(level, int):
            fail(run, "the savegame record has no whole-number _level:", record)
            return None
        return level
    except Exception as e:  # anything unreadable is exactly what this script looks for
        fail(run, "prefs.json does not parse:", str(e))
        return None

# How long a whole run takes, so the kills spread over all of it.
t0 = time.monotonic()
calibration = start(["--script", script])
calibration.communicate()
duration = time.monotonic() - t0
if calibration.returncode != 0:
    sys.exit("crash-saves: the game failed without being killed")
top = saved_level("calibration") or 0
shutil.rmtree(data)
print(f"crash-saves: a whole run completes {top} levels in {duration:.3f} s; {runs} kills over one data folder")

highest = 0
in_flight = 0
for run in range(1, runs + 1):
    game_run = start(["--script", long_script])
    time.sleep(rng.uniform(0, duration))
    game_run.send_signal(signal.SIGKILL)
    game_run.communicate()
    if game_run.returncode != -signal.SIGKILL:
        fail(run, "the game ended before the kill; lengthen the script", f"(exit {game_run.returncode})")

    temp, corrupt = leftovers()
    if len(temp) > 1:
        fail(run, "more than one temporary file after the kill:", str(temp))
    in_flight += len(temp) > 0
    level = saved_level(run)
    if level is not None:
        if level < highest:
            fail(run, "the level went back:", f"from {highest} to {level}")
        highest = max(highest, level)

    # The next normal start: it must read what the kill left, tidy up and save the same record.
    after = start(["--frames", "1"])
    _, err = after.communicate()
    if after.returncode != 0:
        fail(run, "the start after the kill failed:", f"exit {after.returncode}: {err.decode(errors='replace')}")
    temp, corrupt = leftovers()
    if temp:
        fail(run, "temporary files left after the next start:", str(temp))
    if corrupt:
        fail(run, "a file was set aside as unreadable:", str(corrupt))
    tidy(temp + corrupt)
    again = saved_level(run)
    if level is not None and again != level:
        fail(run, "the next start changed the level:", f"from {level} to {again}")

if highest == 0 and runs > 0:
    fail(0, "no level was ever saved: the kills prove nothing")
total = sum(len(v) for v in failures.values())
print(f"crash-saves: {runs} kills, {in_flight} left a save in flight, level reached {highest}, "
      f"{total} failures")
for kind, where in failures.items():
    print(f"crash-saves:   {len(where)} x {kind}", file=sys.stderr)
if failures:
    print(f"crash-saves: data folder kept for inspection: {data}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(work)
PY
