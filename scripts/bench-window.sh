#!/usr/bin/env bash
# What the whole tool costs while a module streams: the real `orvane` under Xvfb with
# `orvane-sim` streaming angle frames in auto output at 115200 baud, the chart page shown,
# the 3D view drawing (window active), the traffic box filling and recording on; or
# `orvane-cli record --auto` on the same stream. After a warm-up it measures, over a fixed
# time, the CPU of the process (its own threads and, apart, llvmpipe's rasteriser threads)
# and of the X server, voluntary context switches per second (wake-ups) from /proc, the
# resident memory, and the frames the module sent against the rows recorded.
#
# Usage: scripts/bench-window.sh [options] [CASE...]
#   CASE      window800 (default), window100, cli800, idle (port open, a module that never
#             sends: no data)
#   --runs N        runs of each case (default 3)
#   --seconds S     measured time (default 20)
#   --warmup W      seconds streamed before measuring (default 5)
#   --memory MIN    one long window800 run of MIN minutes with recording on: resident
#                   memory each minute, and its growth after the first minute
#   --perf FILE     also record a call-graph profile (perf) of the process while measuring
#                   (slows it: such a run's figures are not the benchmark's)
#   --shot FILE     a picture of the screen once the window is set up (to check the clicks)
#   --build DIR     the build folder (default build)
#
# Each run prints one line; the JSON of every run goes to build/bench-window/results.jsonl.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

runs=3 seconds=20 warmup=5 memory=0 perf_out= shot= build=build
cases=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --perf) perf_out=$(realpath -m "$2"); shift 2 ;;
    --shot) shot=$(realpath -m "$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    window800|window100|cli800|idle) cases+=("$1"); shift ;;
    *) echo "bench-window.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
((${#cases[@]})) || cases=(window800)

bin=$build/root/bin
for program in orvane orvane-sim orvane-cli; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build it first" >&2; exit 1; }
done
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh bench)" >&2; exit 1; }
done
[ -z "$perf_out" ] || command -v perf >/dev/null || { echo "needs perf (scripts/setup.sh bench)" >&2; exit 1; }
stats() { python3 "$here/bench/window/window_stats.py" "$@"; }

out_dir=$build/bench-window
mkdir -p "$out_dir"
results=$out_dir/results.jsonl
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

work= xvfb= sim= tool=
stop() {  # stop PID: SIGTERM, then wait for it (the tool writes its last rows first)
  [ -n "${1:-}" ] || return 0
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$tool"; tool=
  stop "$sim"; sim=
  stop "$xvfb"; xvfb=
  [ -z "$work" ] || rm -rf "$work"
  work=
}
trap cleanup EXIT

# A portable runtime root of its own (settings, port link, recordings), inside the build
# folder so the programs can be hard links.
make_root() {
  work=$(mktemp -d "$(realpath "$out_dir")/run-XXXXXX")
  root=$work/root
  mkdir -p "$root/bin" "$root/config/ports" "$root/data" "$root/picture"
  for program in orvane orvane-sim orvane-cli; do
    ln "$bin/$program" "$root/bin/$program" 2>/dev/null || cp "$bin/$program" "$root/bin/"
  done
  cp "$build/root/config/Com.smf" "$build/root/config/Mod.3DS" "$root/config/"
  # English, COM3 at 115200 baud (entry 5 of the list), the first model, 68 frames.
  printf '[Config]\r\nLANGUAGE=EN\r\nMODEL=\r\nPROTOCOL=0\r\nADDR=0\r\nPATH=%s\r\nCOM=3\r\nBAUD=5\r\nPARITY=0\r\n' \
    "$root/data" >"$root/config/Config.ini"
}

start_xvfb() {
  local fifo=$work/display
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.out" 2>&1 &
  xvfb=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.out" >&2; exit 1; }
  export DISPLAY=:$number
}

# start_sim RATE: the module registered as COM3, streaming at RATE frames/s; "silent"
# never sends. Its traffic log gives the frames it sent.
start_sim() {
  local rate=(--rate "$1"); [ "$1" != silent ] || rate=(--silent)
  "$root/bin/orvane-sim" --root "$root" --com 3 "${rate[@]}" --verbose \
    >"$work/sim.out" 2>"$work/sim.log" &
  sim=$!
  for _ in $(seq 100); do [ -L "$root/config/ports/COM3" ] && return; sleep 0.1; done
  echo "orvane-sim registered no COM3" >&2; cat "$work/sim.out" >&2; exit 1
}

# click FX FY: a click at that fraction of the main window's width and height (the
# window lays its controls out in proportion to the template).
click() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync "$(python3 -c "print(round($X + $1 * $WIDTH))")" \
    "$(python3 -c "print(round($Y + $2 * $HEIGHT))")" click 1
}

# The window at COM3, opened, recording (RECORD=1), active so the 3D view turns.
start_window() {
  (cd / && exec "$root/bin/orvane") >"$work/orvane.out" 2>&1 &
  tool=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$tool" --name 'Orvane' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    kill -0 "$tool" 2>/dev/null || { cat "$work/orvane.out" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window" >&2; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$window"
  click 0.2285 0.2175  # open (template 142,66 24x12 of 674x331)
  sleep 2              # the probe finds the module streaming: auto output
  if [ "$1" = 1 ]; then
    click 0.9451 0.2190  # recording's Start (622,67 30x11)
    sleep 0.5
    ls "$root/data"/*.csv >/dev/null 2>&1 || { echo "recording did not start" >&2; exit 1; }
  fi
  xdotool windowfocus --sync "$window"
  [ -z "$shot" ] || { sleep 1; import -window root "$shot"; }
}

start_cli() {
  "$root/bin/orvane-cli" --root "$root" --port COM3 --baud 115200 record "$root/data" --auto \
    >"$work/cli.out" 2>&1 &
  tool=$!
}

# measure CASE RUN: warm-up, counters before and after, frames; prints and stores the line.
measure() {
  local name=$1 run=$2 xpid=
  [[ $name == cli* ]] || xpid=$xvfb
  sleep "$warmup"
  stats sample "$tool" $xpid >"$work/before.json"
  if [ -n "$perf_out" ]; then
    perf record --call-graph dwarf,16384 -F "${BENCH_PERF_FREQ:-499}" -p "$tool" -o "$perf_out" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  stats sample "$tool" $xpid >"$work/after.json"
  local figures
  figures=$(stats diff "$work/before.json" "$work/after.json")
  stop "$tool"; tool=
  local counted='{}'
  if [ "$name" != idle ]; then
    stop "$sim"; sim=
    counted=$(stats frames "$work/sim.log" "$root/data"/*.csv)
  fi
  stats report "$name" "$run" "$figures" "$counted" "$results"
}

run_case() {
  local name=$1 run=$2
  make_root
  case $name in
    window800) start_xvfb; start_sim 800; start_window 1 ;;
    window100) start_xvfb; start_sim 100; start_window 1 ;;
    idle)      start_xvfb; start_sim silent; start_window 0 ;;
    cli800)    start_sim 800; start_cli ;;
  esac
  measure "$name" "$run"
  cleanup
}

# One long run: resident memory once a minute.
run_memory() {
  make_root
  start_xvfb; start_sim 800; start_window 1
  local first= now
  for minute in $(seq 0 "$memory"); do
    ((minute == 0)) || sleep 60
    now=$(stats sample "$tool" | python3 -c 'import json,sys; print(json.load(sys.stdin)["rss_kib"])')
    ((minute == 1)) && first=$now
    echo "minute $minute: rss $now KiB  load $(cut -d' ' -f1-3 /proc/loadavg)"
  done
  echo "growth after the first minute: $(( now - first )) KiB"
  stop "$tool"; tool=
  stop "$sim"; sim=
  echo "frames: $(stats frames "$work/sim.log" "$root/data"/*.csv)"
  cleanup
}

if ((memory > 0)); then
  run_memory
  exit 0
fi
for name in "${cases[@]}"; do
  for run in $(seq "$runs"); do run_case "$name" "$run"; done
done
