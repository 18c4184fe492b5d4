#!/usr/bin/env bash
# Times .ci/run as CI runs it: on a fresh Debian 12 (a minimal debootstrap in a
# chroot, /proc /dev /dev/pts /sys /tmp bound in), over a clean clone of this
# branch's last commit, the whole run pinned to two cores. Needs root and
# debootstrap. Prints the phases (packages, build, tests, fuzz) at the end.
# Usage: scripts/ci_fresh_debian.sh FOLDER [CORES]   (FOLDER is made or reused empty)
set -euo pipefail
root=$1
cores=${2:-0,1}
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
branch=$(git -C "$repo" rev-parse --abbrev-ref HEAD)
[ -d "$root/usr" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
rm -rf "$root/velmora"
git clone -q --branch "$branch" "$repo" "$root/velmora"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mounted=()
unmount() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}"; done; }
trap unmount EXIT
for m in proc dev dev/pts sys tmp; do
  mount --bind "/$m" "$root/$m"
  mounted+=("$root/$m")
done
log="$root/ci_run.log"
first=$(printf '%(%s)T' -1)
set +e
taskset -c "$cores" chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /velmora && .ci/run' 2>&1 | while IFS= read -r line; do printf '%(%s)T %s\n' -1 "$line"; done >"$log"
status=${PIPESTATUS[0]}
set -e
# Phase boundaries: test.sh's "== " lines.
last=$(printf '%(%s)T' -1)
at() { grep -m 1 -E "^[0-9]+ == $1" "$log" | cut -d' ' -f1 || true; }
build=$(at build)
tests=$(at tests)
fuzz=$(at fuzz)
span() { printf '%d:%02d' $((($2 - $1) / 60)) $((($2 - $1) % 60)); }
echo "status $status; log $log"
echo "packages $(span "$first" "${build:-$last}")"
[ -n "$build" ] && echo "build    $(span "$build" "${tests:-$last}")"
[ -n "$tests" ] && echo "tests    $(span "$tests" "${fuzz:-$last}")"
[ -n "$fuzz" ] && echo "fuzz     $(span "$fuzz" "$last")"
echo "total    $(span "$first" "$last")"
exit "$status"
