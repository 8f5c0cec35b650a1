#!/usr/bin/env bash
# The real program's start-up guards with real processes: a second run on a
# start directory where a run is waiting at its prompt is refused before it
# touches anything (message, exit code 1, the first run's log untouched),
# and so is a preview (--dry-run), which holds the same lock,
# and a terminal smaller than 80x25 gets one line and exit code 1.
#   start_guards.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
program="$build/rirezodo"
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
[ -x "$program" ] || { echo "rirezodo missing"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rzguard$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

drives="$work/drives"
mkdir -p "$drives/c:/RIREZODO" "$drives/c:/temp"
printf 'x' > "$drives/c:/README.TXT"
printf 'the last run' > "$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG"

# ---- the first run waits at its prompt in a terminal ----
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$drives/c:/RIREZODO' && DOSDRIVES='$drives' '$program' 2>'$work/err1'; echo \$? >'$work/rc1'; sleep 30"
for _ in $(seq 100); do
  tmux -L "$sock" capture-pane -p | grep -qF 'Hol keressem az indító parancsokat?' && break
  sleep 0.1
done
tmux -L "$sock" capture-pane -p | grep -qF 'Hol keressem az indító parancsokat?' || fail "first run shows no prompt"

# ---- a second run on the same start directory, without a terminal ----
(cd "$drives/c:/RIREZODO" && DOSDRIVES="$drives" "$program" </dev/null >"$work/out2" 2>"$work/err2")
rc=$?
[ "$rc" = 1 ] || fail "second run exited $rc, expected 1"
grep -qF 'A RIREZODO már fut ebben a könyvtárban: C:\RIREZODO' "$work/err2" \
  || fail "second run's message: $(cat "$work/err2")"
[ "$(cat "$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG")" = "the last run" ] \
  || fail "the second run touched the log"

# A preview holds the same lock: refused alike, without its own log either.
(cd "$drives/c:/RIREZODO" && DOSDRIVES="$drives" "$program" --dry-run --unattended </dev/null >"$work/out2" 2>"$work/err2")
rc=$?
[ "$rc" = 1 ] || fail "preview during a run exited $rc, expected 1"
grep -qF 'A RIREZODO már fut ebben a könyvtárban: C:\RIREZODO' "$work/err2" \
  || fail "preview's message: $(cat "$work/err2")"
[ -e "$drives/c:/RIREZODO/RIREZODO_PROBA.LOG" ] && fail "the refused preview wrote its log"

# The first run goes on and ends as usual; then the directory is free again.
tmux -L "$sock" send-keys Enter
for _ in $(seq 100); do
  tmux -L "$sock" capture-pane -p | grep -qF 'Az előkészítés befejezve! <ENTER>' && break
  sleep 0.1
done
tmux -L "$sock" send-keys x
for _ in $(seq 100); do [ -s "$work/rc1" ] && break; sleep 0.1; done
# No drive holds the control directory: the run finished, something undone.
[ "$(cat "$work/rc1" 2>/dev/null)" = 2 ] || fail "first run exited $(cat "$work/rc1" 2>/dev/null)"
grep -q 'Eredm' "$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG" || fail "first run's log has no summary"
[ -z "$(find "$drives" -name 'RIREZODO.LCK')" ] || fail "a lock file was left behind"
tmux -L "$sock" kill-server 2>/dev/null

# ---- a terminal too small ----
for size in "70 25" "80 24"; do
  set -- $size
  rm -f "$work/rc3"
  tmux -L "$sock" -f /dev/null new-session -d -x "$1" -y "$2" \
    "cd '$drives/c:/RIREZODO' && DOSDRIVES='$drives' '$program' 2>'$work/err3'; echo \$? >'$work/rc3'; sleep 30"
  for _ in $(seq 100); do [ -s "$work/rc3" ] && break; sleep 0.1; done
  [ "$(cat "$work/rc3" 2>/dev/null)" = 1 ] || fail "${1}x$2 terminal: exit $(cat "$work/rc3" 2>/dev/null)"
  grep -qF "the terminal must be at least 80x25" "$work/err3" || fail "${1}x$2: message $(cat "$work/err3")"
  [ "$(wc -l < "$work/err3")" = 1 ] || fail "${1}x$2: more than one line"
  tmux -L "$sock" kill-server 2>/dev/null
done

[ "$failures" = 0 ] && echo "ok" || { echo "$failures failure(s)"; exit 1; }
