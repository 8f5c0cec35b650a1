#!/usr/bin/env bash
# Builds one configuration of CMakePresets.json into build/<preset>; with
# target names, only those targets (and what they need).
#   scripts/build.sh [PRESET] [TARGET...]
# PRESET: native (default; with tests and benchmarks), asan, fuzz,
# release (the shipped Linux programs), win (32-bit Windows with tests),
# win64 (64-bit Windows with tests), win-release (the shipped RIREZODO.EXE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-native}
cd "$root"
if ! cmake --list-presets | grep -q "^  \"$preset\""; then
  echo "unknown build kind: $preset" >&2
  cmake --list-presets >&2
  exit 2
fi
cmake --preset "$preset" >/dev/null
targets=()
if (($# > 1)); then targets=(--target "${@:2}"); fi
cmake --build --preset "$preset" -j"$(nproc)" "${targets[@]}"
