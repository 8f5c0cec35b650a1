#!/usr/bin/env bash
# The administrator's correction loop on the sample installation, the real
# program without a terminal: a run; every row of its review report
# corrected by a script the way a person would, saved as a Hungarian Excel
# saves "CSV (pontosvesszővel tagolt)" (Windows-1250); the dry run of the
# apply changing nothing; the apply writing every part; a preview whose
# report is the header alone (exit code 0); an undo giving the data folders
# back as the run left them, a second one the original installation, byte
# for byte with the time stamps.
#   review_loop.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"
. "$here/review_loop_lib.sh"

review_loop_run
rows=$("$py" "$loop" rows "$start/RIREZODO_CIMEK.CSV")
[ "$rows" -gt 10 ] || fail "the run's report has $rows rows"
"$py" "$loop" correct "$start/RIREZODO_CIMEK.CSV" "$start/JAVITOTT.CSV" "$work/expected.json" ||
  fail "correcting the report"
after_run=$(data_state)
backups=$("$py" "$bcheck" count "$drives")

rc=$(apply JAVITOTT.CSV --dry-run)
[ "$rc" = 0 ] || fail "dry run of the apply: exit code $rc"
[ "$(data_state)" = "$after_run" ] || fail "the dry run changed the data folders"
[ "$("$py" "$bcheck" count "$drives")" = "$backups" ] || fail "the dry run made a backup"
[ -e "$start/RIREZODO_JAVITAS.LOG" ] && fail "the dry run wrote the apply's log"
trial=$(iconv -f cp1250 -t utf-8 "$start/RIREZODO_JAVITAS_PROBA.LOG")
[ "$(grep -c ' rekord: beírható (' <<<"$trial")" = "$rows" ] || fail "the dry run does not list $rows rows: $trial"

rc=$(apply JAVITOTT.CSV)
[ "$rc" = 0 ] || fail "apply: exit code $rc: $(iconv -f cp1250 -t utf-8 "$start/RIREZODO_JAVITAS.LOG")"
out=$("$py" "$loop" tables "$drives" "$work/expected.json") || fail "the tables after the apply: $out"
log=$(iconv -f cp1250 -t utf-8 "$start/RIREZODO_JAVITAS.LOG")
grep -q "^A lista sorai: $rows, beírva: $rows, változatlan: 0, elutasítva: 0\$" <<<"${log//$'\r'/}" ||
  fail "the apply's summary: $log"
# Standard output carries the same lines.
grep -q "Eredmény: minden javítás beírva (kilépési kód 0)" "$work/out.apply" || fail "standard output of the apply"
check_indexes "after the apply"

rc=$(run_unattended "$work/out.preview" --unattended --dry-run --empty-invoices I --mark I)
[ "$rc" = 0 ] || fail "preview after the apply: exit code $rc"
left=$("$py" "$loop" rows "$start/RIREZODO_PROBA_CIMEK.CSV")
[ "$left" = 0 ] || fail "the preview still lists $left rows: $(cat "$start/RIREZODO_PROBA_CIMEK.CSV")"

undo
[ "$(data_state)" = "$after_run" ] || fail "the first undo does not give back the data folders as the run left them"
undo
out=$("$py" "$bcheck" same "$before" "$drives" 2>&1) || fail "the second undo: $out"
finish "review loop"
