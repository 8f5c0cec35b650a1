#!/usr/bin/env bash
# The Windows program under Wine without a console on a fresh sample
# installation: standard input from /dev/null, standard output to a file, no
# terminal; then the undo twice. The same checks as the native test
# (unattended_lib.sh); standard output is read in code page 852, the OEM code
# page the prefix is given.
#   wine_unattended.test.sh BUILD_DIR SOURCE_DIR
# Runs only when RZ_WIN_BUILD names the Windows build folder.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if [ -z "${RZ_WIN_BUILD:-}" ]; then
  echo "SKIPPED: RZ_WIN_BUILD is not set (RZ_WIN_BUILD=build/win after scripts/build.sh win)"
  exit 0
fi
exe=$(find "$RZ_WIN_BUILD" -maxdepth 1 -iname 'rirezodo.exe' | head -n1)
[ -n "$exe" ] || { echo "FAIL: no RIREZODO.EXE in $RZ_WIN_BUILD"; exit 1; }
command -v wine >/dev/null || { echo "FAIL: wine missing"; exit 1; }

work=$(mktemp -d)
# A private prefix, as in wine_run.test.sh: the shared one's Windows folder
# hard-linked (only read), everything else copied.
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
drives="$prefix/dosdevices"
mkdir -p "$drives" "$work/d"
ln -sfn ../drive_c "$drives/c:"
ln -sfn "$work/d" "$drives/d:"
before="$work/before"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix/drive_c/BIN"
cp "$exe" "$prefix/drive_c/BIN/RIREZODO.EXE"
launch="wine 'C:\\BIN\\RIREZODO.EXE'"
options_run="/AUTO --empty-invoices I"
options_undo="/AUTO --undo"
export SAMPLE_SORTED=1  # Wine lists a folder sorted by name
. "$(dirname "$0")/sample_run_lib.sh"
. "$(dirname "$0")/unattended_lib.sh"
. "$(dirname "$0")/preview_lib.sh"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

unattended_prepare
preview_checks
unattended_checks
wineserver -w 2>/dev/null

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "wine unattended run: all passed"
