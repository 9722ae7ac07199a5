#!/usr/bin/env bash
# orvane --help and --version answer on a terminal without a display: exit status 0, the
# text on standard output, nothing on standard error, no window tried.
set -u
program=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$@" >"$out" 2>"$err"; }

run --help; status=$?
[ "$status" -eq 0 ] || fail "--help exited with $status: $(cat "$err")"
head -n 1 "$out" | grep -qx 'Usage: orvane \[--help\] \[--version\]' || fail "--help printed: $(cat "$out")"
for shortcut in Ctrl+O Ctrl+R Ctrl+P F1; do
  grep -q "$shortcut" "$out" || fail "--help does not name $shortcut"
done
[ ! -s "$err" ] || fail "--help wrote to standard error: $(cat "$err")"

run --version; status=$?
[ "$status" -eq 0 ] || fail "--version exited with $status"
[ "$(cat "$out")" = "orvane $version" ] || fail "--version printed: $(cat "$out")"
echo "orvane --help and --version answered without a display"
