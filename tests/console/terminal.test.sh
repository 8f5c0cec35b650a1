#!/usr/bin/env bash
# The console layer on a real terminal (tmux): code page 852 frame characters
# and Hungarian letters appear as their Unicode characters, and keys reach
# the program as the system's key codes.
#   terminal.test.sh BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/../support/tmux_server.sh"
build=$(cd "$1" && pwd)
probe="$build/terminal_probe"
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
[ -x "$probe" ] || { echo "terminal_probe missing"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rzterm$$"
cleanup() { tmux_stop "$sock"; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start MODE: runs the probe in a fresh 80x25 tmux window; rc and stderr land in $work.
start() {
  tmux_stop "$sock"
  rm -f "$work/rc" "$work/err" "$work/out"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "$probe $1 $work/out 2>$work/err; echo \$? >$work/rc; sleep 30"
  for _ in $(seq 100); do
    tmux -L "$sock" capture-pane -p 2>/dev/null | head -1 | grep -q '^ready' && return 0
    sleep 0.1
  done
  fail "$1: probe not ready"; return 1
}
finish() {  # waits for the probe to end
  for _ in $(seq 100); do [ -s "$work/rc" ] && return 0; sleep 0.1; done
  fail "probe did not end"; return 1
}
keys() { tmux -L "$sock" send-keys "$@"; sleep 0.15; }

# ---- drawing ----
start draw
screen=$(tmux -L "$sock" capture-pane -p)
row() { echo "$screen" | sed -n "$(($1 + 1))p"; }
[ "$(row 10)" = "  ╔$(printf '═%.0s' $(seq 74))╗" ] || fail "top frame row: $(row 10)"
[ "$(row 13)" = "  ╚$(printf '═%.0s' $(seq 74))╝" ] || fail "bottom frame row: $(row 13)"
row 11 | grep -q '^  ║ ÁÉÍÓÖŐÚÜŰ áéíóöőúüű ▒ *║$' || fail "letters row: $(row 11)"
row 12 | grep -q 'Hol keressem az indító parancsokat?' || fail "question row: $(row 12)"
keys x
finish && [ "$(cat "$work/rc")" = 0 ] || fail "draw exit code"

# ---- keys ----
start keys
keys Up; keys Down; keys Left; keys Right
keys Escape
keys Enter; keys DC; keys BSpace; keys Home; keys End
keys -l 'ő'; keys -l 'É'; keys -l 'a'
keys Tab; keys BTab; keys PPage; keys NPage; keys IC; keys C-a; keys C-c
keys Z
finish
got=$(tr '\n' ' ' <"$work/out")
want="5 24 19 4 27 13 7 8 1 6 139 144 97 9 271 18 3 22 1 3 90 "
[ "$got" = "$want" ] || fail "key codes: got '$got' want '$want'"
[ "$(cat "$work/rc")" = 0 ] || fail "keys exit code"

# ---- a prompt: Right, then "ő" overwrites the second letter ----
start prompt
keys Right; keys -l 'ő'; keys Enter
finish
[ "$(sed -n 1p "$work/out")" = "548B455845$(printf '20%.0s' $(seq 55))" ] || fail "prompt value: $(sed -n 1p "$work/out")"
[ "$(sed -n 2p "$work/out")" = 13 ] || fail "prompt last key"

# ---- Esc leaves the prompt at once, with the value as it was ----
start prompt
keys -l 'X'
keys Escape
finish
[ "$(sed -n 2p "$work/out")" = 27 ] || fail "Esc last key: $(sed -n 2p "$work/out")"
[ "$(sed -n 1p "$work/out" | cut -c1-10)" = 5451455845 ] || fail "Esc value"

# ---- Alt+C cancels ----
start keys
keys M-c
finish
[ "$(cat "$work/rc")" = 1 ] || fail "Alt+C exit code: $(cat "$work/rc")"
grep -q '^Cancelled at: TERMINAL_PROBE$' "$work/err" || fail "Alt+C message: $(cat "$work/err")"

# ---- SIGTERM cancels too, and the terminal is given back ----
start keys
pid=$(pgrep -f "^$probe keys $work/out" | head -1)
[ -n "$pid" ] && kill -TERM "$pid"
finish
[ "$(cat "$work/rc")" = 1 ] || fail "SIGTERM exit code"
grep -q '^Cancelled at: TERMINAL_PROBE$' "$work/err" || fail "SIGTERM message"
sleep 0.2
tmux -L "$sock" capture-pane -p | grep -q '^ready' && fail "screen not given back after SIGTERM"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "terminal: all passed"
