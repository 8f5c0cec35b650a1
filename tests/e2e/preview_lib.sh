# A preview without a console (/PROBA /AUTO) on the sample installation
# before its real run; sourced after sample_run_lib.sh by the unattended
# tests, native and under Wine. The caller sets what sample_run_lib.sh
# needs, `options_run` (the real run's options) and `run_unattended` (from
# unattended_lib.sh).
#
# Checks: the exit code of the real run; the preview's last line; every
# file and folder of the sample as it was (bytes, last-write times, nothing
# added or removed) but the preview's own log and report.
preview_tree() {
  "$py" "$here/preview_check.py" tree $(sample_folders) "$drives/c:/RIREZODO" "$drives/d:/TQEXE" |
    grep -v -e '/RIREZODO_PROBA.LOG ' -e '/RIREZODO_PROBA_CIMEK.CSV '
  find -L "$drives/c:/" "$drives/d:/" -maxdepth 1 | sort
}

preview_checks() {
  local rc
  preview_tree >"$work/preview_before"
  rc=$(run_unattended "$work/preview_out" "$options_run /PROBA")
  [ "$rc" = 0 ] || fail "unattended preview: exit code $rc: $(cat "$work/err")"
  # UTF-8, or under Wine the console's code page 852.
  local last
  last=$(tr -d '\r' <"$work/preview_out" | tail -1)
  iconv -f utf-8 -t utf-8 <<<"$last" >/dev/null 2>&1 || last=$(iconv -f cp852 -t utf-8 <<<"$last")
  [ "$last" = "Próba volt: semmi sem változott." ] || fail "unattended preview's last line: $last"
  [ -s "$drives/c:/RIREZODO/RIREZODO_PROBA_CIMEK.CSV" ] || fail "no preview report"
  preview_tree >"$work/preview_after"
  diff "$work/preview_before" "$work/preview_after" >"$work/preview_diff" ||
    fail "the preview changed the drives: $(head -20 "$work/preview_diff")"
}
