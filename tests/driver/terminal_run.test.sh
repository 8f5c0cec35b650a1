#!/usr/bin/env bash
# The real program in a real terminal (tmux, 80x25) on a folder of drive
# folders whose control directory holds no batch file: the frame, the
# control-directory prompt in its window with the blue shadow, the drive
# scan's lines, and the end after a key press with exit code 2 (no drive holds the control directory).
#   terminal_run.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/../e2e/lib.sh"
native_drives
bare_start_dir
start_in_terminal run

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
[ -s "$work/rc.run" ] && fail "ended before the final key"

# ---- a key ends it with exit code 2 (nothing found to prepare); log and copy ----
tmux -L "$sock" send-keys x
rc=$(exit_code run)
[ "$rc" = 2 ] || fail "exit code: $rc $(cat "$work/err.run")"
log="$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG"
[ -s "$log" ] || fail "no log"
cmp -s "$log" "$drives/c:/temp/VevOdedivozeRuvaviriro.LOG" || fail "log copy differs"

finish "terminal run"
