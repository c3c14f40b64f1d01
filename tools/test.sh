#!/usr/bin/env bash
# Builds both configurations and runs every test in each (the sanitizer run must be clean).
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=${JOBS:-$(nproc)}
for config in release asan; do
  echo "== $config: build"
  bash tools/build.sh "$config"
  echo "== $config: test"
  ctest --test-dir "build/$config" --output-on-failure -j "$jobs"
done
