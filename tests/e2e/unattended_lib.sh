# A run without a console on a fresh sample installation (standard input
# and output redirected, no terminal), then the undo; sourced by the native
# and the Wine test after sample_run_lib.sh. The caller sets what
# sample_run_lib.sh needs and `options` (how the program spells its options
# on the command line it is given).
#
# Checks: exit code; log and standard output as the interactive run with the
# same answers ("I" everywhere) would have them; the tables; every backup
# byte-identical to the original with its time stamp and its manifest right;
# the undo giving back every file byte-identical with its time stamp; a
# second undo restoring nothing.
bcheck="$here/backup_check.py"

unattended_prepare() {
  sample_write
  # Whole-second time stamps, so that both operating systems' file times
  # hold them exactly; the untouched copy gets the same.
  "$py" "$bcheck" stamp "$drives" && "$py" "$bcheck" stamp "$before" || fail "stamping the files"
}

run_unattended() {  # run_unattended OUT ARGS...: the program with no terminal
  local out=$1
  shift
  (cd "$drives/c:/RIREZODO" && setsid sh -c "$launch $*" </dev/null >"$out" 2>"$work/err")
  echo $?
}

unattended_checks() {
  local rc out
  export SAMPLE_MARK=I
  rc=$(run_unattended "$work/out" "$options_run")
  [ "$rc" = 0 ] || fail "unattended run: exit code $rc: $(cat "$work/err")"
  sample_check
  out=$("$py" "$here/sample_run.py" stdout "$before" "$work/out" 2>&1) || fail "standard output: $out"
  out=$("$py" "$bcheck" backups "$before" "$drives" 2>&1) || fail "backups: $out"

  rc=$(run_unattended "$work/undo_out" "$options_undo")
  [ "$rc" = 0 ] || fail "undo: exit code $rc: $(cat "$work/err")"
  out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "after the undo: $out"
  [ "$("$py" "$bcheck" count "$drives")" = 0 ] || fail "a backup folder was not marked undone"
  grep -q "mappa visszaállítva, 0 kimaradt" "$work/undo_out" || fail "undo output: $(tail -3 "$work/undo_out")"

  rc=$(run_unattended "$work/undo2_out" "$options_undo")
  [ "$rc" = 0 ] || fail "second undo: exit code $rc"
  grep -q "^0 mappa visszaállítva, 0 kimaradt" "$work/undo2_out" || fail "second undo restored: $(tail -3 "$work/undo2_out")"
  out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "after the second undo: $out"
}
