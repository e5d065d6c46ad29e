#!/usr/bin/env bash
# Runs the README's test command the way a new user would: a clean clone of this
# repository's current branch in a freshly made Debian 12 root, with nothing installed but
# what debootstrap puts there and what the command installs itself. Run it after changing
# the set-up (scripts/setup.sh, a dependency in a CMakeLists.txt); CI does not run it.
#
#   scripts/fresh-root-check.sh [--new-base] [work-dir] [command...]
#
# Needs root, debootstrap (installed with apt-get when missing) and the network. work-dir
# (default /var/tmp/tavelin-fresh-root; keep it outside the repository) holds base/, the
# untouched debootstrap root, made once and reused (--new-base makes it again), and root/,
# a copy of it made afresh for each run, with the clone in /root/tavelin. The command
# (default `CI=true bash .ci/run`, as CI runs it) runs there as root in a clean
# environment, pinned to the processors in TV_FRESH_CPUS (default 0-2) with as many build
# jobs. Afterwards the script starts the program once (scripts/run.sh, offscreen) to show
# that the README's first command works too, and reports the time, the packages the set-up
# installed and the tests that were skipped. The log is work-dir/run.log.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
new_base=0
if [ "${1:-}" = "--new-base" ]; then new_base=1; shift; fi
work=${1:-/var/tmp/tavelin-fresh-root}
shift || true
if [ $# -eq 0 ]; then set -- env CI=true bash .ci/run; fi
cpus=${TV_FRESH_CPUS:-0-2}
mirror=${TV_FRESH_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root-check: making a root and entering it needs root" >&2
  exit 1
fi
case "$(realpath -m "$work")/" in
  "$here"/*) echo "fresh-root-check: keep $work outside the repository" >&2; exit 1 ;;
esac
mkdir -p "$work"
work=$(realpath "$work")
base="$work/base"
root="$work/root"
log="$work/run.log"

# The processors the run is pinned to, counted for its build and test jobs.
jobs=$(taskset -c "$cpus" nproc)

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
  # A mount left by an earlier run that was stopped half-way.
  local m
  for m in $(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -l "$m" 2>/dev/null || true
  done
}
trap unmount_all EXIT

# base.made is written once debootstrap has finished, so a half-made base is made again.
if [ $new_base -eq 1 ] || [ ! -f "$work/base.made" ]; then
  if ! command -v debootstrap >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
  fi
  rm -rf --one-file-system "$base" "$work/base.made"
  echo "fresh-root-check: making a Debian 12 root in $base"
  debootstrap bookworm "$base" "$mirror"
  date -u +%Y-%m-%dT%H:%MZ >"$work/base.made"
fi
echo "fresh-root-check: the base root was made on $(cat "$work/base.made")"

unmount_all
# Never delete through a mount that is still there: it would reach the machine's own /dev.
if awk -v r="$root/" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
  echo "fresh-root-check: something is still mounted under $root; unmount it first" >&2
  exit 1
fi
rm -rf --one-file-system "$root"
cp -a "$base" "$root"
# Package scripts start no services inside the root (a container does the same): a
# PostgreSQL server started by the package would outlive the run.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf"

branch=$(git -C "$here" rev-parse --abbrev-ref HEAD)
commit=$(git -C "$here" rev-parse HEAD)
git clone -q --branch "$branch" "$here" "$root/root/tavelin"
if ! git -C "$here" diff --quiet HEAD; then
  echo "fresh-root-check: uncommitted changes are not in the clone (it holds $commit)"
fi

mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sys "$root/sys" && mounted+=("$root/sys")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounted+=("$root/dev/shm")

dpkg_list() { chroot "$root" dpkg-query -W -f='${Package}\n' | sort; }
dpkg_list >"$work/packages-before.txt"

inside() {
  taskset -c "$cpus" chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$@"
}

echo "fresh-root-check: $commit ($branch) in $root on processors $cpus: $*" | tee "$log"
start=$(date +%s)
status=0
inside bash -c 'cd /root/tavelin && exec "$@"' run "$@" >>"$log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))

# The README's first command: the same set-up, then the program, which keeps running.
started="not tried (the command failed)"
if [ $status -eq 0 ]; then
  set +e
  inside QT_QPA_PLATFORM=offscreen timeout 90 /root/tavelin/scripts/run.sh >"$work/run-sh.log" 2>&1
  code=$?
  set -e
  cat "$work/run-sh.log" >>"$log"
  # The build has nothing left to do, so a run stopped by the time limit was the program's.
  if [ $code -eq 124 ] && grep -q "ninja: no work to do" "$work/run-sh.log"; then
    started="it built nothing more, started the program and was still running when stopped after 90 seconds"
  else
    started="it ended with status $code (see $work/run-sh.log)"
    status=1
  fi
fi

dpkg_list >"$work/packages-after.txt"
comm -13 "$work/packages-before.txt" "$work/packages-after.txt" >"$work/packages-installed.txt"

echo
echo "== fresh-root-check: $commit ($branch)"
echo "command: $* (status $status, $((seconds / 60)) min $((seconds % 60)) s on $jobs processors)"
echo "scripts/run.sh: $started"
grep -h "^setup: installing" "$log" | sort -u || echo "setup: installed nothing"
echo "packages installed in all, dependencies included: $(wc -l <"$work/packages-installed.txt") (list in $work/packages-installed.txt)"
grep -hE "tests passed|Total Test time" "$log" || true
echo "skipped tests:"
grep -hE "\(Skipped\)|\(Not Run\)|\(Disabled\)" "$log" | sort -u || echo "  none"
grep -hE "^-- .*(not found|not installed|left out|without)" "$log" | sort -u || true
echo "log: $log"
exit $status
