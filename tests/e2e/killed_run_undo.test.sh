#!/usr/bin/env bash
# The real program killed outright (SIGKILL, as by a power loss or a closed
# remote session) at instants spread over an unattended run on a generated
# installation, then undone: after `--undo` every file of the installation
# is as before the run, bytes and last-write time, and nothing the run made
# is left (staged tables, the journal, temporary files, new form files).
# After one of the kills the run is repeated to its end first: then two
# undos give back the state before the killed run, and a third says there
# is nothing left to undo (exit code 2).
#   killed_run_undo.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
need_native mksample
bcheck="$here/backup_check.py"
pristine="$work/pristine"
kills=7

(cd "$drives/c:" && DOSDRIVES="$drives" "$build/mksample" --customers 3000 --partners 600 --seed 11) \
  || { echo "FAIL: mksample"; exit 1; }
# Whole-second time stamps, kept by the copies below.
"$py" "$bcheck" stamp "$drives" || { echo "FAIL: stamping the files"; exit 1; }
cp -a "$drives" "$pristine"

fresh() { rm -rf "$drives" && cp -a "$pristine" "$drives"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_run() {  # start_run: the unattended run in the background, its process id in $pid
  (cd "$drives/c:/RIREZODO" && DOSDRIVES="$drives" exec "$build/rirezodo" --unattended --empty-invoices I \
    </dev/null >"$work/run.out" 2>&1) &
  pid=$!
}

program() {  # program OUT ARGS...: the program to its end, no terminal; prints the exit code
  local out=$1
  shift
  (cd "$drives/c:/RIREZODO" && DOSDRIVES="$drives" "$build/rirezodo" "$@" </dev/null >"$out" 2>&1)
  echo $?
}

backups_left() { "$py" "$bcheck" count "$drives"; }

# How long a whole run takes.
t0=$(now_ms)
rc=$(program "$work/ref.out" --unattended --empty-invoices I)
took=$(($(now_ms) - t0))
[ "$rc" = 0 ] || { echo "FAIL: the run without a kill: exit code $rc"; tail -5 "$work/ref.out"; exit 1; }
echo "a whole run takes $took ms"

killed_running=0
for k in $(seq 1 $kills); do
  delay=$((took * k / (kills + 1)))
  fresh
  start_run
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then killed_running=$((killed_running + 1)); fi
  wait "$pid" 2>/dev/null
  what="killed after $delay of $took ms"

  if [ "$k" = 4 ]; then
    # Run again to the end, then undo that run and the killed one.
    rc=$(program "$work/rerun.out" --unattended --empty-invoices I)
    [ "$rc" = 0 ] || fail "$what: the rerun: exit code $rc"
    rc=$(program "$work/undo1.out" --unattended --undo)
    [ "$rc" = 0 ] || fail "$what: undo of the rerun: exit code $rc: $(tail -3 "$work/undo1.out")"
    what="$what, rerun, undone twice"
  fi
  had_backup=$(backups_left)
  rc=$(program "$work/undo.out" --unattended --undo)
  if [ "$had_backup" = 0 ]; then want=2; else want=0; fi
  echo "$what: $(grep -a 'mappa visszaállítva' "$work/undo.out")"
  [ "$rc" = "$want" ] || fail "$what: undo: exit code $rc, expected $want: $(tail -5 "$work/undo.out")"
  out=$("$py" "$bcheck" same "$pristine" "$drives" 2>&1) || {
    fail "$what: after the undo: $out"
    grep -a 'nincs\|nem ' "$work/undo.out" | head -5
  }
  [ "$(backups_left)" = 0 ] || fail "$what: a backup folder was not set aside"
  if [ "$k" = 4 ]; then
    rc=$(program "$work/undo3.out" --unattended --undo)
    [ "$rc" = 2 ] || fail "$what: a third undo: exit code $rc, expected 2"
    grep -q "Nincs mit visszavonni" "$work/undo3.out" || fail "$what: a third undo: $(tail -3 "$work/undo3.out")"
  fi
done
# Most kills met the run still going.
[ "$killed_running" -ge $((kills / 2)) ] || fail "only $killed_running of $kills kills met the run going"
finish "killed run undone"
