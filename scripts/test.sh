#!/usr/bin/env bash
# The whole test run: installs what is missing, builds natively and runs
# every test, again under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the fuzz targets for a bounded number of iterations, cross-compiles
# for Windows and runs the unit tests and an end-to-end run under Wine, and
# finally checks the shipped programs (release builds).
#
# Every stage ends with its figures; the last line of the run is the sum
# over all stages, "N passed, M failed, K skipped". A configuration that
# does not build counts as one failed test. The script goes on after a
# failing stage, so that the log shows all of them, and exits non-zero when
# anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh" test || exit 1

results="$root/build/test-results"
rm -rf "$results"
mkdir -p "$results"
totals="$results/totals"

# Adds a stage's JUnit results to the totals and prints its figures.
summarise() {  # STAGE RESULT.xml
  python3 "$root/scripts/ctest-summary.py" "$1" "$2" "$totals"
}

# Builds one preset (with the targets given); a failed build counts as one
# failed test of the stage.
build() {  # STAGE PRESET [TARGET...]
  local stage=$1
  shift
  if "$root/scripts/build.sh" "$@"; then return 0; fi
  echo "$stage: the build of $1 failed"
  summarise "$stage" /nonexistent
  return 1
}

# Runs CTest for one stage and prints its figures. Skipped tests are CTest's
# own "not run" ones (GTEST_SKIP, or a shell test's exit code 77); their
# reasons are printed with the figures.
run_ctest() {  # STAGE CTEST-ARGS...
  local stage=$1
  shift
  local xml="$results/$stage.xml"
  ctest --output-on-failure --timeout 900 --output-junit "$xml" "$@"
  summarise "$stage" "$xml"
}

# Tests that need other builds, run in their own stages below: the Windows
# program under Wine (sh_wine_*) and the shipped programs.
later='^sh_(wine_.*|shipped_programs)$'

echo "=== native build and tests"
build native native && run_ctest native --test-dir build/native -j"$jobs" -E "$later"

echo "=== sanitizer build and tests"
build asan asan &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest asan --test-dir build/asan -j"$jobs" -E "$later"

echo "=== fuzz targets (bounded)"
"$root/scripts/fuzz.sh" 2000 "$results/fuzz.xml"
summarise fuzz "$results/fuzz.xml"

# The Windows tests run the shipped kind of program, 32-bit, where Wine can
# run it: wine32 installed and a kernel that runs 32-bit Linux programs (its
# loader is one). Otherwise they run the 64-bit build of the same source.
win=win
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  win=win64
  echo "(32-bit Wine does not run on this machine: the Windows tests use the 64-bit build)"
fi

echo "=== Windows build ($win) and tests under Wine"
if build windows "$win"; then
  WINEPREFIX=$("$root/scripts/wine-prefix.sh")
  export WINEPREFIX WINEDEBUG=-all
  # One wineserver for the whole stage, kept running between the tests: a
  # server that exits when its last client ends and is started again by the
  # next one drops connections of clients starting meanwhile.
  wineserver -k 2>/dev/null
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  # The first program a new prefix starts brings it up to date, which can
  # take longer than a test program's listing may: done once beforehand.
  timeout 300 wine cmd /c exit >/dev/null 2>&1 || true
  run_ctest windows --test-dir "build/$win" -j"$jobs"

  # The Windows program itself, built once above, in a terminal and without
  # one, and two of it at once; each test in a private copy of the prefix.
  echo "=== end-to-end runs of the Windows program under Wine"
  RZ_WIN_BUILD="$root/build/$win" run_ctest wine-run --test-dir build/native -j"$jobs" -R '^sh_wine_'
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  trap - EXIT
fi

echo "=== shipped programs (release builds)"
build shipped release rirezodo mksample ntxcheck &&
  build shipped win-release rirezodo &&
  RZ_RELEASE_BUILD="$root/build/release" RZ_WIN_RELEASE_BUILD="$root/build/win-release" \
  run_ctest shipped --test-dir build/native -R '^sh_shipped_programs$'

echo "=== whole run"
read -r passed failed skipped < "$totals"
echo "$passed passed, $failed failed, $skipped skipped"
((failed == 0))
