#!/usr/bin/env bash
# Sets up, builds and starts Orvane with a simulated compass module registered as COM3.
# The window opens with COM3 selected: one click on "Open" brings live data. Closing the
# window ends the simulated module too.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run this from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
scripts/setup.sh demo
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=OFF \
  -DORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build --target orvane orvane-sim orvane_model

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The build tree is a portable runtime root: the window and the simulated module beside it
# both use build/root/config.
root=$(pwd)/build/root
model=${ORVANE_DEMO_MODEL:-TRX110}

"$root/bin/orvane-sim" --com 3 --model "$model" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# The window lists the ports once, at start: it starts when the module's port is there.
link=$root/config/ports/COM3
for _ in $(seq 100); do
  [ -e "$link" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "orvane-sim ended before it registered COM3" >&2; exit 1; }
  sleep 0.1
done
[ -e "$link" ] || { echo "orvane-sim did not register COM3 ($link)" >&2; exit 1; }

# The demo's settings: the simulated model on COM3 at the module's line settings, so the
# window opens with them selected. Other keys (the language, the data folder) are kept.
settings=$root/config/Config.ini
set_key() {
  if grep -q "^$1=" "$settings"; then
    sed -i "s|^$1=.*|$1=$2|" "$settings"
  else
    printf '%s=%s\n' "$1" "$2" >>"$settings"
  fi
}
if [ ! -f "$settings" ]; then
  # A new file names the language the window would choose itself (the locale's).
  case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
    zh_CN* | zh_SG* | zh_Hans*) language=CH ;;
    *) language=EN ;;
  esac
  printf '[Config]\nLANGUAGE=%s\n' "$language" >"$settings"
fi
set_key MODEL "$model"
set_key PROTOCOL 0
set_key ADDR 0
set_key COM 3
set_key BAUD 2
set_key PARITY 0

"$root/bin/orvane"
