#!/usr/bin/env bash
# Runs every fuzz target over its seed corpus for a bounded number of runs.
#   scripts/fuzz.sh [runs-per-target]   (default 2000; use more by hand)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-2000}
shopt -s nullglob
targets=("$root"/fuzz/*_fuzz.cpp)
if ((${#targets[@]} == 0)); then echo "no fuzz targets"; exit 0; fi
"$root/scripts/build.sh" fuzz
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus="$root/fuzz/corpus/${name%_fuzz}"
  work="$root/build/fuzz/corpus-$name"
  mkdir -p "$work"
  [[ -d "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $name ($runs runs)"
  "$root/build/fuzz/$name" -runs="$runs" -max_len=8192 -timeout=10 "$work" >/dev/null 2>"$root/build/fuzz/$name.log" \
    || { tail -50 "$root/build/fuzz/$name.log"; exit 1; }
done
echo "fuzzing passed"
