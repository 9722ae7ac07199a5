#!/usr/bin/env bash
# Takes the README's screenshots of both languages under Xvfb, with a simulated module
# connected: docs/screenshot-en.png, docs/screenshot-zh.png and the settings pages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=ON >/dev/null
cmake --build build --target orvane_screenshots orvane_model
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
shoot() { xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb \
            build/tests/gui/orvane_screenshots "$@"; }
shoot --language en docs/screenshot-en.png
shoot --language zh docs/screenshot-zh.png
shoot --language en --page settings --model 0 docs/screenshot-settings-en.png
shoot --language zh --page settings --model 8 docs/screenshot-settings-zh.png
echo "Screenshots written to docs/"
