#!/usr/bin/env bash
# The Windows console device under Wine in a real terminal (tmux): the frame
# and Hungarian letters drawn in code page 852, and keys read as the system's
# codes. Needs the Windows build (scripts/build.sh win); run by hand:
#   tests/console/wine_console.sh [WIN_BUILD_DIR]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/support/tmux_server.sh"
probe="$(cd "${1:-$root/build/win}" && pwd)/terminal_probe.exe"
[ -f "$probe" ] || { echo "no $probe: build the Windows configuration first"; exit 1; }
export WINEPREFIX=$("$root/scripts/wine-prefix.sh") WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rzwine$$"
cleanup() { tmux_stop "$sock"; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
start() {
  tmux_stop "$sock"
  rm -f "$work/rc" "$work/out"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "wine $probe $1 $work/out; echo \$? >$work/rc; sleep 60"
  for _ in $(seq 600); do
    tmux -L "$sock" capture-pane -p 2>/dev/null | head -1 | grep -q '^ready' && { sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "$1: probe not ready"; return 1
}
finish() { for _ in $(seq 300); do [ -s "$work/rc" ] && return 0; sleep 0.1; done; fail "no end"; }
keys() { tmux -L "$sock" send-keys "$@"; sleep 0.3; }

start draw
screen=$(tmux -L "$sock" capture-pane -p)
row() { echo "$screen" | sed -n "$(($1 + 1))p"; }
[ "$(row 10)" = "  ╔$(printf '═%.0s' $(seq 74))╗" ] || fail "top frame row: $(row 10)"
row 11 | grep -q '^  ║ ÁÉÍÓÖŐÚÜŰ áéíóöőúüű ▒ *║$' || fail "letters row: $(row 11)"
keys x
finish

start keys
keys Up; keys Down; keys Left; keys Right
keys Escape
keys Enter; keys DC; keys BSpace
keys -H 1b 5b 48   # Home
keys -H 1b 5b 46   # End
keys -l 'ő'; keys Tab; keys BTab; keys PPage; keys NPage; keys IC
keys Z
finish
got=$(tr -d '\r' <"$work/out" | tr '\n' ' ')
want="5 24 19 4 27 13 7 8 1 6 139 9 271 18 3 22 90 "
[ "$got" = "$want" ] || fail "key codes: got '$got' want '$want'"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "wine console: all passed"
