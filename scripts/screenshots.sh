#!/usr/bin/env bash
# Makes every screenshot the README links, from the real window under Xvfb with a simulated
# module connected: the main window in both languages at scale factors 1 and 2, the settings
# and calibration page of each page family in both languages, an open list and the focus
# marks in both languages, the 3D view, the heading check in both languages (English at
# scale factor 2 too), and in both languages at both scales a stalled module (its readings
# dimmed), a module of another model (the hint) and the chart's read-out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=ON >/dev/null
cmake --build build --target orvane_screenshots orvane_model
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# shoot SCALE ARGS...: one picture on a screen of that scale factor.
shoot() {
  local scale=$1; shift
  xvfb-run -a -s "-screen 0 2560x1600x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    build/tests/gui/orvane_screenshots "$@"
}
for lang in en zh; do
  shoot 1 --language "$lang" "docs/screenshot-$lang.png"
  shoot 2 --language "$lang" "docs/screenshot-$lang-2x.png"
  for page in standard sampling vnx660; do
    shoot 1 --language "$lang" --page "$page" "docs/screenshot-page-$page-$lang.png"
  done
  shoot 1 --language "$lang" --open-list "docs/screenshot-open-list-$lang.png"
  shoot 1 --language "$lang" --focus "docs/screenshot-focus-$lang.png"
  for scene in stalled other-model readout; do
    shoot 1 --language "$lang" --"$scene" "docs/screenshot-$scene-$lang.png"
    shoot 2 --language "$lang" --"$scene" "docs/screenshot-$scene-$lang-2x.png"
  done
  shoot 1 --language "$lang" --heading-check "docs/screenshot-heading-check-$lang.png"
done
shoot 2 --language en --heading-check docs/screenshot-heading-check-en-2x.png
shoot 2 --language en --view3d docs/screenshot-3d.png
echo "Screenshots written to docs/"
