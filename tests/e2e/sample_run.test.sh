#!/usr/bin/env bash
# The real program in a real terminal (tmux, 80x25) on a fresh sample
# installation: the control directory typed at the prompt, the questions
# answered, the end and the final key; then the exit code, the progress log
# (code page 1250, dates and times masked) against the log the installation
# calls for, the converted tables read back with an independent reader, and
# every index file checked against its table.
#   sample_run.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
for p in rirezodo mksample ntxcheck; do
  [ -x "$build/$p" ] || { echo "FAIL: $build/$p missing"; exit 1; }
done
command -v tmux >/dev/null || { echo "FAIL: tmux missing"; exit 1; }
"$py" -c 'import dbfread' 2>/dev/null || { echo "FAIL: python3-dbfread missing"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rzsample$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ---- a fresh sample installation, and an untouched copy of it ----
drives="$work/drives"
mkdir -p "$drives/c:" "$drives/d:"
(cd "$drives/c:" && DOSDRIVES="$drives" "$build/mksample" --customers 60 --partners 20 --seed 7) \
  || { echo "FAIL: mksample"; exit 1; }
cp -a "$drives" "$work/before"

# The sample's indexes are sound before the run (checked again after it).
check_indexes() {  # check_indexes WHEN
  local ntx table n=0
  while IFS= read -r ntx; do
    rel=${ntx#"$drives/"}
    win="${rel:0:1}:\\$(printf '%s' "${rel:3}" | tr / '\\')"
    base=$(basename "$ntx" .NTX)
    case "$base" in
      I_TVEVO*) table=I_TVEVO ;; I_PARTN*) table=I_PARTN ;; I_SZAMF*) table=I_SZAMF ;; *) table=$base ;;
    esac
    out=$(cd "$drives/c:" && DOSDRIVES="$drives" "$build/ntxcheck" "$win" "${win%\\*}\\$table.DBF" 2>&1) \
      || fail "$1: index $win: $out"
    n=$((n + 1))
  done < <(find "$drives" -name '*.NTX' | sort)
  [ "$n" -ge 20 ] || fail "$1: only $n index files found"
}
check_indexes "before the run"

# ---- the run ----
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$drives/c:/RIREZODO' && DOSDRIVES='$drives' '$build/rirezodo' 2>'$work/err'; echo \$? >'$work/rc'; sleep 60"
screen=""
capture() { screen=$(tmux -L "$sock" capture-pane -p); }
shows() { echo "$screen" | grep -qF -- "$1"; }
wait_for() {  # wait_for TEXT [TENTHS]
  for _ in $(seq "${2:-100}"); do
    capture
    shows "$1" && return 0
    sleep 0.1
  done
  return 1
}
log="$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG"

wait_for 'Hol keressem az indító parancsokat?' || { fail "no prompt"; echo "$screen"; exit 1; }
# The name typed replaces the default as a whole.
tmux -L "$sock" send-keys T Q E X E Enter

# Questions until the end: the empty-invoice-table question gets "I", the
# marking question the answer planned for the folder the run stands in.
asked=0
for _ in $(seq 600); do
  capture
  if shows 'Az előkészítés befejezve! <ENTER>'; then break; fi
  if shows 'mappában fog majd számlázni? (I/N)'; then
    shows 'C:\ORTEX\CEG3 mappában' || fail "empty-table question for another folder"
    tmux -L "$sock" send-keys I Enter; asked=$((asked + 1))
  elif shows 'Számlázási érintettség ellenőrzése ... Mehet? (I/N)'; then
    key=$("$py" "$here/sample_run.py" answer "$work/before" "$log")
    tmux -L "$sock" send-keys "$key" Enter; asked=$((asked + 1))
  else
    sleep 0.1; continue
  fi
  # Until the window is gone.
  for _ in $(seq 100); do
    capture
    shows '(I/N)' || break
    sleep 0.05
  done
done
shows 'Az előkészítés befejezve! <ENTER>' || { fail "the run did not end"; echo "$screen"; }
[ "$asked" -eq 6 ] || fail "$asked questions answered, expected 6 (one empty table, five markings)"
[ -s "$work/rc" ] && fail "ended before the final key"
tmux -L "$sock" send-keys x
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "exit code: $(cat "$work/rc" 2>/dev/null) $(cat "$work/err")"

# ---- the log, its copy, the tables, the indexes ----
out=$("$py" "$here/sample_run.py" log "$work/before" "$log" 2>&1) || fail "log differs: $out"
cmp -s "$log" "$drives/c:/TQEXE/VevOdedivozeRuvaviriro.LOG" || fail "log not copied to C:\\TQEXE"
[ -e "$drives/d:/TQEXE/VevOdedivozeRuvaviriro.LOG" ] && fail "log copied to D:\\TQEXE, which was not refreshed"
out=$("$py" "$here/sample_run.py" tables "$work/before" "$drives" 2>&1) || fail "tables: $out"
[ -e "$drives/c:/ORTEX/CEG1/tvevo.dbf" ] && fail "temporary table left behind"
check_indexes "after the run"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "sample run: all passed"
