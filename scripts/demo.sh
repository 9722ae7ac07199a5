#!/usr/bin/env bash
# Sets up, builds and starts Orvane with a simulated compass module registered as COM3.
# Choose "COM3" in the Com list and click "Open" to see live data. Closing the window ends
# the simulated module too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvane orvane-sim orvane-cli orvane_model

root=$(pwd)/build/root
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run this from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$root/bin/orvane-sim" --root "$root" --com 3 --model "${ORVANE_DEMO_MODEL:-TRX110}" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# The tool reads ../config relative to its working directory.
cd "$root/bin"
./orvane
