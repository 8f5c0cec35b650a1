#!/usr/bin/env bash
# The Windows program under Wine in a real terminal (tmux) on a fresh sample
# installation, drives C: and D: mapped through a private copy of the Wine
# prefix: the same run and the same checks as the native end-to-end run.
#   wine_run.test.sh BUILD_DIR SOURCE_DIR
# Runs only when RZ_WIN_BUILD names the Windows build folder (the full test
# run sets it after building for Windows); otherwise it says so and passes.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if [ -z "${RZ_WIN_BUILD:-}" ]; then
  echo "SKIPPED: RZ_WIN_BUILD is not set (RZ_WIN_BUILD=build/win after scripts/build.sh win)"
  exit 77
fi
exe=$(find "$RZ_WIN_BUILD" -maxdepth 1 -iname 'rirezodo.exe' | head -n1)
[ -n "$exe" ] || { echo "FAIL: no RIREZODO.EXE in $RZ_WIN_BUILD"; exit 1; }
command -v wine >/dev/null || { echo "FAIL: wine missing"; exit 1; }

work=$(mktemp -d)
# A private prefix: the shared one's Windows folder hard-linked (only read),
# everything else copied, so that mapping drives leaves the shared one alone.
shared=${WINEPREFIX:-$("$src/scripts/wine-prefix.sh")}
prefix="$work/prefix"
mkdir -p "$prefix/drive_c"
for e in "$shared"/* "$shared"/.[!.]*; do
  [ -e "$e" ] || continue
  case "$(basename "$e")" in drive_c|dosdevices) ;; *) cp -a "$e" "$prefix/" ;; esac
done
for e in "$shared/drive_c"/*; do
  if [ "$(basename "$e")" = windows ]; then cp -al "$e" "$prefix/drive_c/"; else cp -a "$e" "$prefix/drive_c/"; fi
done
# Drives: C: the prefix's own, D: a fresh folder; no Z: (the whole file
# system), so that the drive scan sees the sample only.
drives="$prefix/dosdevices"
mkdir -p "$drives" "$work/d"
ln -sfn ../drive_c "$drives/c:"
ln -sfn "$work/d" "$drives/d:"
before="$work/before"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix/drive_c/BIN"
cp "$exe" "$prefix/drive_c/BIN/RIREZODO.EXE"
launch="wine 'C:\\BIN\\RIREZODO.EXE'"
export SAMPLE_SORTED=1  # Wine lists a folder sorted by name
. "$(dirname "$0")/sample_run_lib.sh"
trap 'tmux -L "$sock" kill-server 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

sample_write
sample_run
wineserver -w 2>/dev/null
sample_check

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "wine run: all passed"
