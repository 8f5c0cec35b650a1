#!/usr/bin/env bash
# The whole test run: installs what is missing, builds natively and runs
# every test, again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then cross-compiles for Windows and runs the unit tests under Wine, and
# finally runs the fuzz targets for a bounded number of iterations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

echo "=== native build and tests"
"$root/scripts/build.sh" native
ctest --test-dir build/native -j"$jobs" --output-on-failure --timeout 900

echo "=== sanitizer build and tests"
"$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 900

echo "=== fuzz targets (bounded)"
"$root/scripts/fuzz.sh" 2000

echo "=== Windows build and tests under Wine"
"$root/scripts/build.sh" win
WINEPREFIX=$("$root/scripts/wine-prefix.sh")
export WINEPREFIX WINEDEBUG=-all
# The wineserver would outlive a failed run and keep the prefix busy.
trap 'wineserver -k 2>/dev/null || true' EXIT
# A test is tried a second time when it fails: the wineserver now and then
# drops a client connection under parallel load ("recvmsg: Connection reset
# by peer"), which is no failure of the program.
ctest --test-dir build/win -j"$jobs" --output-on-failure --timeout 900 --repeat until-pass:2

echo "=== end-to-end run of the Windows program under Wine"
RZ_WIN_BUILD="$root/build/win" ctest --test-dir build/native -R '^sh_wine_run$' --output-on-failure --timeout 900
