#!/usr/bin/env bash
# The README's two commands on a machine nobody has used: a minimal Debian 12 root made with mmdebstrap, this
# working tree's HEAD cloned into it, `scripts/run.sh` then `scripts/test.sh` run there in a chroot. Prints one
# line with the time of each and the test summaries; the root and its mounts go whatever happens. Run it
# before a change to set-up, build scripts or CI lands. Needs root (chroot, mounts).
#
#   scripts/fresh-check.sh [--keep-log FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

keep_log=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --keep-log) keep_log=$2; shift ;;
    *) echo "fresh-check.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
[[ $(id -u) -eq 0 ]] || { echo "fresh-check.sh: needs root (chroot and mounts)" >&2; exit 2; }

if ! command -v mmdebstrap >/dev/null; then
  echo "== installing mmdebstrap" >&2
  apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap >&2
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/walkers-fresh.XXXXXX")
fs=$work/root
log=$work/log

mounted() { awk -v p="$fs" '$2 == p || index($2, p "/") == 1 { print $2 }' /proc/self/mounts | sort -r; }

cleanup() {
  local rc=$?
  # Whatever still runs inside the root (a test's Xvfb, a browser) would hold its mounts.
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/root" 2>/dev/null) == "$fs" ]] && kill -9 "${p#/proc/}" 2>/dev/null || true
  done
  local m
  for m in $(mounted); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  if [[ -n $keep_log && -f $log ]]; then cp "$log" "$keep_log"; fi
  if [[ -n $(mounted) ]]; then
    echo "fresh-check.sh: still mounted under $fs, so it is left in place: $(mounted | tr '\n' ' ')" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== a minimal Debian 12 root in $fs" >&2
mmdebstrap --quiet --variant=apt --include=git,ca-certificates bookworm "$fs" >&2

mount -t proc proc "$fs/proc"
mount --bind /sys "$fs/sys"
mount --bind /dev "$fs/dev"
mount --bind /dev/pts "$fs/dev/pts"
mount -t tmpfs -o mode=1777 shm "$fs/dev/shm"
# The root reaches the network as this machine does: its resolver, the certificates it trusts beyond Debian's
# own set (a proxy's, say) and npm's global settings come along.
cp /etc/resolv.conf "$fs/etc/resolv.conf"
mkdir -p "$fs/usr/local/share/ca-certificates/machine"
for cert in /usr/local/share/ca-certificates/*.crt /etc/ssl/certs/*.pem; do
  real=$(readlink -f "$cert")
  [[ -f $real && $real != /usr/share/ca-certificates/* ]] || continue
  name=$(basename "$real"); name=${name%.*}
  cp "$real" "$fs/usr/local/share/ca-certificates/machine/$name.crt"
done
chroot "$fs" update-ca-certificates >/dev/null 2>&1
[[ -f /etc/npmrc ]] && cp /etc/npmrc "$fs/etc/npmrc"

head=$(git rev-parse HEAD)
git clone -q --no-hardlinks "$repo" "$fs/root/walkers"
git -C "$fs/root/walkers" checkout -q --detach "$head"
echo "== cloned $head" >&2

# in_root COMMAND: runs a README command in the root as a new user's shell would, its output in the log.
in_root() {
  chroot "$fs" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb LANG=C.UTF-8 ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} /bin/bash -c "cd /root/walkers && $1"
}

timed() {  # NAME COMMAND: prints "<seconds> <exit>"
  local start rc=0
  start=$(date +%s)
  echo "== $1" >>"$log"
  in_root "$2" >>"$log" 2>&1 || rc=$?
  echo "$(($(date +%s) - start)) $rc"
}

read -r run_s run_rc < <(timed run "scripts/run.sh")
read -r test_s test_rc < <(timed test "scripts/test.sh")

summaries=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | sed 's/^ *//' | paste -sd ';' -)
line="fresh-check $(git rev-parse --short "$head"): run.sh ${run_s} s (exit $run_rc), test.sh ${test_s} s (exit $test_rc)"
line+=", ${summaries:-no test summary}"
if [[ $run_rc -ne 0 || $test_rc -ne 0 ]]; then
  echo "== the last lines of the log" >&2
  tail -60 "$log" >&2
fi
echo "$line"
[[ $run_rc -eq 0 && $test_rc -eq 0 ]]
