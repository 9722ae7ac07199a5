#!/usr/bin/env bash
# The installed copy as a user meets it: `cmake --install` into a temporary prefix; from /,
# with a fresh HOME and no XDG_CONFIG_HOME, the programs answer --version, orvane-sim --com
# registers a port that orvane-cli lists and probes, and the window, started under Xvfb,
# opens with its skin and writes Config.ini into ~/.config/orvane.
#
# Usage: installed_copy.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
self=$(realpath "$0")

if [ "${1:-}" = --window ]; then
  # Inside xvfb-run: start the window, wait for its settings file and its skin's colours.
  prefix=$2 work=$3
  "$prefix/bin/orvane" >"$work/orvane.out" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  settings=$HOME/.config/orvane/Config.ini
  # The traffic box's background exists only in the skin (Edit_Rec).
  skin_colour='#0f1b2b'
  for _ in $(seq 120); do
    kill -0 "$pid" 2>/dev/null || { echo "orvane ended early:"; cat "$work/orvane.out"; exit 1; }
    [ -f "$settings" ] && xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.5
  done
  skinned=0
  for _ in $(seq 20); do
    import -window root "$work/screen.png" 2>/dev/null || true
    skinned=$(convert "$work/screen.png" -fill black +opaque "$skin_colour" \
              -fill white -opaque "$skin_colour" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0)
    [ "$skinned" -gt 2000 ] && break
    sleep 0.5
  done
  [ -f "$settings" ] || { echo "no $settings"; cat "$work/orvane.out"; exit 1; }
  grep -q '^LANGUAGE=' "$settings" || { echo "Config.ini without LANGUAGE"; exit 1; }
  [ "$skinned" -gt 2000 ] || { echo "the window shows no skin ($skinned pixels)"; cat "$work/orvane.out"; exit 1; }
  ! grep -q 'is missing' "$work/orvane.out" || { cat "$work/orvane.out"; exit 1; }
  echo "window: Config.ini written, skin shown on $skinned pixels"
  exit 0
fi

build=$1 app_id=$2 version=$3
work=$(mktemp -d /tmp/orvane-installed-XXXXXX)
sim=
cleanup() {
  [ -n "$sim" ] && { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
for f in bin/orvane bin/orvane-cli bin/orvane-sim bin/orvane-station share/orvane/Com.smf share/orvane/Mod.3DS \
         "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
         "share/icons/hicolor/48x48/apps/$app_id.png" "share/icons/hicolor/256x256/apps/$app_id.png" \
         share/man/man1/orvane.1.gz share/man/man1/orvane-cli.1.gz share/man/man1/orvane-sim.1.gz \
         share/man/man1/orvane-station.1.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd /

for program in orvane orvane-cli orvane-sim orvane-station; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version)
  [ "$got" = "$program $version" ] || fail "$program --version said '$got'"
done

"$prefix/bin/orvane-sim" --com 5 >"$work/sim.out" 2>&1 &
sim=$!
link=$HOME/.config/orvane/ports/COM5
for _ in $(seq 100); do [ -L "$link" ] && break; sleep 0.1; done
[ -L "$link" ] || { cat "$work/sim.out"; fail "orvane-sim --com 5 made no $link"; }
"$prefix/bin/orvane-cli" ports >"$work/ports.out" || fail "orvane-cli ports"
grep -q '^COM5 ' "$work/ports.out" || { cat "$work/ports.out"; fail "orvane-cli ports lists no COM5"; }
probe=$("$prefix/bin/orvane-cli" --port COM5 probe) || fail "orvane-cli probe: $probe"
[ "$probe" = "mode=answer address=0" ] || fail "orvane-cli probe said '$probe'"
echo "orvane-cli: --version, ports (COM5 from orvane-sim --com 5) and probe work from /"

# The station script runs the orvane-cli installed beside it, its fixtures in ~/.config/orvane.
printf '1 COM5\n' >"$HOME/.config/orvane/station.conf"
printf '{"name": "two readings", "model": "TRX110", "steps": [{"name": "level", "type": "readings", "count": 2, "roll": {"reference": 0, "tolerance": 90}}]}' \
  >"$work/plan.json"
(cd "$work" && "$prefix/bin/orvane-station" "$work/plan.json" U1) >"$work/station.out" 2>&1 ||
  { cat "$work/station.out"; fail "orvane-station"; }
tail -n 1 "$work/station.out" | grep -qx '1/1 pass' || { cat "$work/station.out"; fail "orvane-station did not count 1/1 pass"; }
[ -f "$work/records/U1/attempt-1.json" ] || fail "orvane-station wrote no record"
echo "orvane-station: runs the installed orvane-cli on the fixture of station.conf"

xvfb-run -a -s "-screen 0 1920x1200x24" "$self" --window "$prefix" "$work"

# Folders the user did not need yet are not made.
[ ! -e "$HOME/Documents" ] && [ ! -e "$HOME/Pictures" ] || fail "recording or picture folder made at start"
echo "installed copy: all checks passed"
