#!/usr/bin/env bash
# Configures and builds one or more of the three builds:
#   i386    build/i386, deliverables in build/lib (the reference target)
#   x86_64  build/x86_64, deliverables in build/x86_64/lib (sanitizers on, for the tests)
#   fuzz    build/fuzz, libFuzzer targets in build/fuzz/fuzzers (clang)
#   bench   build/bench, Google Benchmark programs in build/bench/benchmarks (optimised, not run by the tests)
# Usage: scripts/build.sh [i386|x86_64|fuzz]...   (default: i386). Warnings are errors unless PV_WERROR=OFF:
# scripts/main.sh and scripts/test.sh then compile with the same command line, so the compiler cache serves
# the second from the first.
# Compilations go through ccache when it is installed (PV_CCACHE=0 turns it off). Paths below the tree are
# rewritten relative to it, so another clone of the tree (CI's, for one) finds the objects this one compiled.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
werror=${PV_WERROR:-ON}

launcher=()
if [ "${PV_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  # The working folder is left out of the hash, so debug information may name the folder of the clone that
  # compiled an object first; sources are named relative to the tree either way.
  cc="env;CCACHE_BASEDIR=$top;CCACHE_NOHASHDIR=true;CCACHE_MAXSIZE=${PV_CCACHE_MAXSIZE:-20G};ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$cc" -DCMAKE_CXX_COMPILER_LAUNCHER="$cc")
else
  launcher=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
fi

configure() {
  local dir=$1
  shift
  cmake -S "$top" -B "$top/build/$dir" -G Ninja -DPV_WERROR="$werror" "${launcher[@]}" "$@" >/dev/null
}

[ $# -gt 0 ] || set -- i386
for build in "$@"; do
  case $build in
    i386)
      configure i386 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i386.cmake" -DPV_LIB_DIR="$top/build/lib"
      cmake --build "$top/build/i386" ;;
    x86_64)
      configure x86_64 -DPV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
      cmake --build "$top/build/x86_64" ;;
    fuzz)
      configure fuzz -DPV_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
      cmake --build "$top/build/fuzz" --target pv_fuzzers ;;
    bench)
      configure bench -DPV_BENCH=ON -DCMAKE_BUILD_TYPE=Release
      cmake --build "$top/build/bench" --target pv_benchmarks ;;
    *)
      echo "unknown build: $build" >&2
      exit 2 ;;
  esac
done
