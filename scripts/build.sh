#!/usr/bin/env bash
# Builds one configuration: native (default), asan, or win; with target
# names, only those targets (and what they need).
#   scripts/build.sh [native|asan|win] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-native}
case "$kind" in
  native) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)   args=(-DCMAKE_BUILD_TYPE=Debug -DRZ_SANITIZE=ON -DRZ_BUILD_BENCH=OFF
                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  fuzz)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ_FUZZ=ON -DRZ_BUILD_TESTS=OFF -DRZ_BUILD_BENCH=OFF
                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  win)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ_BUILD_BENCH=OFF
                -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake") ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${args[@]}" >/dev/null
targets=()
if (($# > 1)); then targets=(--target "${@:2}"); fi
cmake --build "$root/build/$kind" -j"$(nproc)" "${targets[@]}"
