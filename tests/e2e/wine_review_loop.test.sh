#!/usr/bin/env bash
# The Windows program under Wine applies a review report as a Hungarian
# Excel saves it (Windows-1250, ";"), spelt the Windows way (/AUTO
# /JAVITAS): a run, every row corrected, the apply, a preview listing
# nothing, two undos back to the original installation.
#   wine_review_loop.test.sh BUILD_DIR SOURCE_DIR
# Runs when RZ_WIN_BUILD names the Windows build folder (the test command's
# Windows stage sets it).
. "$(dirname "$0")/lib.sh"
wine_drives
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"
. "$here/review_loop_lib.sh"

review_loop_run
rows=$("$py" "$loop" rows "$start/RIREZODO_CIMEK.CSV")
[ "$rows" -gt 10 ] || fail "the run's report has $rows rows"
"$py" "$loop" correct "$start/RIREZODO_CIMEK.CSV" "$start/JAVITOTT.CSV" "$work/expected.json" ||
  fail "correcting the report"
rc=$(run_unattended "$work/out.apply" "/AUTO /JAVITAS 'C:\\RIREZODO\\JAVITOTT.CSV'")
[ "$rc" = 0 ] || fail "apply: exit code $rc: $(iconv -f cp1250 -t utf-8 "$start/RIREZODO_JAVITAS.LOG")"
out=$("$py" "$loop" tables "$drives" "$work/expected.json") || fail "the tables after the apply: $out"
check_indexes "after the apply"
rc=$(run_unattended "$work/out.preview" "/AUTO /PROBA --empty-invoices I --mark I")
[ "$rc" = 0 ] || fail "preview after the apply: exit code $rc"
left=$("$py" "$loop" rows "$start/RIREZODO_PROBA_CIMEK.CSV")
[ "$left" = 0 ] || fail "the preview still lists $left rows"
undo
undo
out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "two undos: $out"
wineserver -w 2>/dev/null
finish "wine review loop"
