# A run without a console on a fresh sample installation (standard input
# and output redirected, no terminal), then the undo; sourced by the native
# and the Wine test after sample_run_lib.sh. The caller sets, besides what
# that needs, how the program spells its options (`options_run`,
# `options_undo`).
#
# Checks: exit code; log and standard output as the interactive run with the
# same answers ("I" everywhere) would have them; the tables; every backup
# byte-identical to the original with its time stamp and its manifest right;
# the undo giving back every file byte-identical with its time stamp; a
# second undo restoring nothing and saying so (exit code 2).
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
  (cd "$drives/c:/RIREZODO" && setsid sh -c "$launch_no_terminal $*" </dev/null >"$out" 2>"$work/err")
  echo $?
}

unattended_checks() {
  local rc out
  export SAMPLE_MARK=I
  rc=$(run_unattended "$work/out" "$options_run")
  [ "$rc" = 0 ] || fail "unattended run: exit code $rc: $(cat "$work/err")"
  sample_check
  out=$("$py" "$here/sample_run.py" stdout "$before" "$work/out" ${stdout_code_page:-} 2>&1) ||
    fail "standard output: $out"
  out=$("$py" "$bcheck" backups "$before" "$drives" 2>&1) || fail "backups: $out"
  # One backup per folder the run changed: three data folders and C:\TQEXE.
  out=$("$py" "$bcheck" count "$drives")
  [ "$out" = 4 ] || fail "$out backup folders, expected 4"

  rc=$(run_unattended "$work/undo_out" "$options_undo")
  [ "$rc" = 0 ] || fail "undo: exit code $rc: $(cat "$work/err")"
  out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "after the undo: $out"
  [ "$("$py" "$bcheck" count "$drives")" = 0 ] || fail "a backup folder was not marked undone"
  as_utf8 "$work/undo_out" | grep -q "^4 mappa visszaállítva, 0 kimaradt" ||
    fail "undo output: $(as_utf8 "$work/undo_out" | tail -3)"

  # Nothing is left to undo: the undo says so, exit code 2.
  rc=$(run_unattended "$work/undo2_out" "$options_undo")
  [ "$rc" = 2 ] || fail "second undo: exit code $rc, expected 2"
  as_utf8 "$work/undo2_out" | grep -q "^Nincs mit visszavonni: egyik mappában sincs visszaállítható mentés." ||
    fail "second undo: $(as_utf8 "$work/undo2_out" | tail -3)"
  as_utf8 "$work/undo2_out" | grep -q "^0 mappa visszaállítva, 0 kimaradt" ||
    fail "second undo restored: $(as_utf8 "$work/undo2_out" | tail -3)"
  out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "after the second undo: $out"
}
