#!/usr/bin/env bash
# build.sh CONFIG: configures (once) and builds one of the two configurations.
#   release  optimised, g++, with benchmarks          -> build/release
#   asan     clang with AddressSanitizer + UBSan, and the fuzz targets -> build/asan
set -euo pipefail
cd "$(dirname "$0")/.."
config=${1:-release}
jobs=${JOBS:-$(nproc)}
case "$config" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null ;;
  asan)
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTACKUP_SANITIZE=ON \
      -DSTACKUP_FUZZ=ON -DSTACKUP_BENCH=OFF \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null ;;
  *) echo "build.sh: unknown configuration '$config' (release or asan)" >&2; exit 2 ;;
esac
cmake --build "build/$config" -j "$jobs"
