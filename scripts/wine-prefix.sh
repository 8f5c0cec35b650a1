#!/usr/bin/env bash
# Prints the path of the project's own Wine prefix, creating it on first use.
# Drives are mapped through its dosdevices folder by the tests themselves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/build/wineprefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f "$prefix/system.reg" ]]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
echo "$prefix"
