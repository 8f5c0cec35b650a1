#!/usr/bin/env bash
# Runs every fuzz target over its seed corpus for a bounded number of runs.
#   scripts/fuzz.sh [runs-per-target] [RESULT.xml]
# (default 2000 runs; use more by hand). With RESULT.xml, writes one JUnit
# test case per target there, the form the test command sums up. Every
# target runs even when one fails; the exit code is 1 if any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-2000}
junit=${2:-}
shopt -s nullglob
targets=("$root"/fuzz/*_fuzz.cpp)
if ((${#targets[@]} == 0)); then echo "no fuzz targets"; exit 0; fi
"$root/scripts/build.sh" fuzz || exit 1
cases=""
failed=0
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus="$root/fuzz/corpus/${name%_fuzz}"
  work="$root/build/fuzz/corpus-$name"
  mkdir -p "$work"
  [[ -d "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null
  echo "fuzzing $name ($runs runs)"
  if "$root/build/fuzz/$name" -runs="$runs" -max_len=8192 -timeout=10 "$work" >/dev/null 2>"$root/build/fuzz/$name.log"; then
    cases+="<testcase name=\"$name\" status=\"run\"/>"
  else
    tail -50 "$root/build/fuzz/$name.log"
    echo "FAILED: $name"
    cases+="<testcase name=\"$name\" status=\"fail\"/>"
    failed=1
  fi
done
if [[ -n $junit ]]; then
  echo "<?xml version=\"1.0\"?><testsuite name=\"fuzz\">$cases</testsuite>" > "$junit"
fi
if ((failed)); then echo "fuzzing failed"; exit 1; fi
echo "fuzzing passed"
