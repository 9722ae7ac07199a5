#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root made with debootstrap and starts
# it there as a new user would: dpkg -i (apt-get then brings the dependencies), orvane-cli
# and orvane-sim from a login shell, and the window under Xvfb with its settings written to
# ~/.config/orvane. Not part of the test command: it needs root, a Debian mirror and a few
# minutes.
#
# Usage: scripts/check-package-debootstrap.sh [PACKAGE.deb]
#   (default: the package scripts/package.sh built)
# DEBIAN_MIRROR chooses the mirror (default http://deb.debian.org/debian).
set -euo pipefail
cd "$(dirname "$0")/.."

[ "$(id -u)" -eq 0 ] || { echo "check-package-debootstrap.sh: run as root (debootstrap, chroot)" >&2; exit 1; }
version=$(sed -n 's/^project(Orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$(realpath "${1:-build-package/orvane_${version}_$(dpkg --print-architecture).deb}")
[ -f "$deb" ] || { echo "no package $deb: run scripts/package.sh first" >&2; exit 1; }
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

scripts/setup.sh system-check

root=$(mktemp -d /tmp/orvane-bookworm-XXXXXX)
chmod 755 "$root"  # the root folder of the new system, which its users must enter
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
step() { printf '\n=== %s ===\n' "$*"; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

step "debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -n 20 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
for fs in proc sys dev dev/pts; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

step "dpkg -i $(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
if ! in_root dpkg -i "/tmp/$(basename "$deb")"; then
  echo "(dpkg -i stops at the missing dependencies; apt-get -f install brings them)"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq >/dev/null
fi
in_root dpkg -s orvane | grep -E '^(Status|Version|Depends|Recommends):'
# Nothing of the build or the tests came with it.
unwanted=$(in_root dpkg-query -W -f='${Package}\n' | grep -E '^(g\+\+|gcc|cpp|cmake|clang|libgtest|googletest|xvfb)(-[0-9]+)?$' || true)
[ -z "$unwanted" ] || { echo "the package pulled in: $unwanted" >&2; exit 1; }
echo "installed without compiler, test library or Xvfb"

step "as a new user: orvane-cli and orvane-sim"
in_root useradd -m -G dialout tech
as_tech() { in_root runuser -u tech -- env HOME=/home/tech XDG_RUNTIME_DIR=/tmp/runtime-tech "$@"; }
in_root install -d -m 700 -o tech -g tech /tmp/runtime-tech
as_tech orvane --version
as_tech orvane-cli --version
as_tech orvane-sim --version
as_tech sh -c 'orvane-sim --com 3 >/tmp/sim.out 2>&1 & sim=$!
  for i in $(seq 50); do [ -L ~/.config/orvane/ports/COM3 ] && break; sleep 0.1; done
  orvane-cli ports; orvane-cli --port COM3 probe; status=$?
  kill $sim; wait $sim; exit $status'

step "the window under Xvfb (Xvfb installed now, for this check only)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  xvfb xauth x11-utils >/dev/null
as_tech sh -c 'cd / && xvfb-run -a -s "-screen 0 1920x1200x24" sh -c "
  orvane >/tmp/orvane.out 2>&1 & pid=\$!
  for i in \$(seq 120); do
    [ -f ~/.config/orvane/Config.ini ] && xwininfo -root -tree | grep -q \"Orvane Test\" && break
    sleep 0.5
  done
  xwininfo -root -tree | grep \"Orvane Test\" | head -n 1
  kill \$pid; wait \$pid 2>/dev/null
  cat /tmp/orvane.out
  test -f ~/.config/orvane/Config.ini && cat ~/.config/orvane/Config.ini"'
echo
echo "The package installs and starts in a clean Debian 12 root."
