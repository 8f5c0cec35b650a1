#!/usr/bin/env bash
# The real program in a real terminal (tmux, 80x25) on a folder of drive
# folders whose control directory holds no batch file: the frame, the
# control-directory prompt in its window with the blue shadow, the drive
# scan's lines, and the end after a key press with exit code 2 (no drive holds the control directory).
#   terminal_run.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
program="$build/rirezodo"
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
[ -x "$program" ] || { echo "rirezodo missing"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rzrun$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

drives="$work/drives"
mkdir -p "$drives/c:/RIREZODO" "$drives/c:/temp" "$drives/d:"
printf 'x' > "$drives/c:/README.TXT"

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$drives/c:/RIREZODO' && DOSDRIVES='$drives' '$program' 2>'$work/err'; echo \$? >'$work/rc'; sleep 30"

screen=""
capture() { screen=$(tmux -L "$sock" capture-pane -p); }
row() { echo "$screen" | sed -n "$(($1 + 1))p"; }
wait_for() {  # wait_for TEXT: until the screen shows it
  for _ in $(seq 100); do
    capture
    echo "$screen" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never shown: $1"; echo "$screen"; return 1
}

# ---- the frame and the prompt ----
wait_for 'Hol keressem az indító parancsokat?'
rule=$(printf '═%.0s' $(seq 80))
row 1 | grep -q '^Ortex számlázás NAV-os előkészítése  *[0-9]\{4\}\.[0-9][0-9]\.[0-9][0-9]$' \
  || fail "title row: $(row 1)"
[ "$(row 2)" = "$rule" ] || fail "row 2: $(row 2)"
[ "$(row 23)" = "$rule" ] || fail "row 23: $(row 23)"
[ "$(row 10)" = "  ╔$(printf '═%.0s' $(seq 74))╗" ] || fail "window top: $(row 10)"
[ "$(row 13)" = "  ╚$(printf '═%.0s' $(seq 74))╝" ] || fail "window bottom: $(row 13)"
row 11 | grep -q '^  ║ Hol keressem az indító parancsokat? *║$' || fail "question: $(row 11)"
row 12 | grep -q '^  ║           (A vezérlő könyvtár neve) TQEXE *║$' || fail "field row: $(row 12)"
# The shadow: row 14 from column 3 to 78 on a blue background (the cells
# keep their blank characters); column 2 of row 14 is not part of it.
colours=$(tmux -L "$sock" capture-pane -p -e | sed -n 15p)
echo "$colours" | grep -q $'\e\\[[0-9;]*\\(44\\|48;5;4\\)m' || fail "no blue shadow on row 14: $(echo "$colours" | cat -v)"

# ---- the run: Enter accepts TQEXE; the scan reports drive C: ----
tmux -L "$sock" send-keys Enter
wait_for 'Az előkészítés befejezve! <ENTER>'
echo "$screen" | grep -q "^'C'-on 1 elemet látok!" || fail "first pass line missing"
echo "$screen" | grep -qF 'Directory( "C:\TQEXE\*.BAT","D" ) parancs BATCH-eket keres' || fail "second pass line missing"
echo "$screen" | grep -qF "'C:\\TQEXE\\*.BAT' Ennyi parancsot találtam=0 / ''" || fail "count line missing"
echo "$screen" | grep -qF "A vizsgálandó Drive-ok: '' 0 darab" || fail "drive list line missing"
[ -s "$work/rc" ] && fail "ended before the final key"

# ---- a key ends it with exit code 2 (nothing found to prepare); log and copy ----
tmux -L "$sock" send-keys x
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 2 ] || fail "exit code: $(cat "$work/rc" 2>/dev/null) $(cat "$work/err")"
log="$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG"
[ -s "$log" ] || fail "no log"
cmp -s "$log" "$drives/c:/temp/VevOdedivozeRuvaviriro.LOG" || fail "log copy differs"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "terminal run: all passed"
