#!/usr/bin/env bash
# Sets up, builds and runs every test of Orvane:
#   1. the whole program (core, window, programs) with g++, and its tests;
#   2. the core under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the core's threaded tests under ThreadSanitizer;
#   4. each fuzz target for FUZZ_SECONDS (default 60) with clang's libFuzzer.
# Build folders: build/, build-asan/, build-tsan/, build-fuzz/ beside this script's repo.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

scripts/setup.sh test

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)
# Compiler cache hits across clones in other folders (CI builds a fresh clone each time).
export CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=true
fuzz_seconds=${FUZZ_SECONDS:-60}
failed=0

step() { printf '\n=== %s ===\n' "$*"; }

run_ctest() {
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" || failed=1
}

step "Build and test (g++)"
cmake -S "$repo" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=ON \
  -DORVANE_BUILD_BENCHMARKS=OFF \
  -DORVANE_WERROR=ON
cmake --build build -j "$jobs"
run_ctest build

step "Core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$repo" -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_BUILD_GUI=OFF \
  -DORVANE_BUILD_BENCHMARKS=OFF -DORVANE_WERROR=ON "-DORVANE_SANITIZE=address;undefined"
cmake --build build-asan -j "$jobs"
run_ctest build-asan

step "Core under ThreadSanitizer"
cmake -S "$repo" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_BUILD_GUI=OFF \
  -DORVANE_BUILD_BENCHMARKS=OFF -DORVANE_WERROR=ON -DORVANE_SANITIZE=thread
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build-tsan

step "Fuzz targets, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S "$repo" -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCHMARKS=OFF -DORVANE_FUZZ=ON \
  -DORVANE_WERROR=ON
cmake --build build-fuzz -j "$jobs"
for fuzzer in build-fuzz/fuzz/*/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "--- $name"
  if ! "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 "$corpus" "${seeds[@]}" >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"
    failed=1
  else
    grep -E 'stat::number_of_executed_units' "build-fuzz/$name.log" || true
  fi
done

step "Result"
if [ "$failed" -ne 0 ]; then
  echo "Some tests failed."
  exit 1
fi
echo "All tests passed."
