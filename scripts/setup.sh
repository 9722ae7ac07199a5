#!/usr/bin/env bash
# Installs, from Debian 12 packages, what one step of Orvane needs, and nothing more:
#   scripts/setup.sh demo     build the tool and run it on this desktop (scripts/demo.sh)
#   scripts/setup.sh test     build and run every test (scripts/test.sh)
#   scripts/setup.sh package  build the Debian package (scripts/package.sh)
#   scripts/setup.sh bench    measure the whole tool (scripts/bench-window.sh) and profile it
#   scripts/setup.sh system-check   run the package in a fresh Debian 12 root
#                                   (scripts/check-package-debootstrap.sh)
# Several steps may be named at once. Idempotent: packages already present are not fetched
# again.
set -euo pipefail

[ $# -gt 0 ] || set -- test

# Building and running the window.
build=(
  g++ cmake ninja-build ccache pkg-config
  # orvane-cli's option parser and JSON output
  libcli11-dev nlohmann-json3-dev
  # the PostgreSQL client library that stores a line's runs
  libpq-dev
  # the SHA-256 a test record names its plan by
  nettle-dev
  # orvane-station reads orvane-cli's JSON results and records with it
  jq
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl1-mesa-dri libglu1-mesa-dev
  # Qt's own texts in Chinese (standard buttons, the folder dialog)
  qt6-translations-l10n
  # fonts the dialog templates are measured with
  fonts-liberation fonts-wqy-microhei
)
# The tests, sanitizers, fuzzers and screen tests on top of the build.
tests=(
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-tools-dev qt6-l10n-tools
  xvfb xauth x11-utils xdotool imagemagick
  # the installed copy and its desktop files
  help2man desktop-file-utils appstream
  # locale used by the decimal-comma test
  locales
  # the throwaway database server the line database's tests start
  postgresql-15
  # the headless browser that opens the yield report's page
  chromium
)
# The package: manual pages, dependencies from the binaries, the archive and its checks.
package=(help2man debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream)
# The whole-tool benchmark: the window under Xvfb driven by clicks, figures read from /proc
# by a small script, profiles taken with perf.
bench=(xvfb xdotool imagemagick python3 linux-perf)
# A clean Debian 12 root to install the package into.
system_check=(debootstrap)

wanted=()
comma_locale=false
for step in "$@"; do
  case $step in
    demo) wanted+=("${build[@]}") ;;
    test) wanted+=("${build[@]}" "${tests[@]}"); comma_locale=true ;;
    package) wanted+=("${build[@]}" "${package[@]}") ;;
    bench) wanted+=("${build[@]}" "${bench[@]}") ;;
    system-check) wanted+=("${system_check[@]}") ;;
    *) echo "setup.sh: unknown step '$step' (demo, test, package, bench, system-check)" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so a test can prove numbers do not follow the user's locale.
if $comma_locale && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
