#!/usr/bin/env bash
# The preview (--dry-run) of the real program in a real terminal on a fresh
# sample installation, answered as a real run is answered: afterwards every
# file and folder under the drives is as it was (bytes, last-write times, no
# entry added or removed) but the preview's own log and report, and its
# private folder is gone. Then the real run with the same answers: its
# report equals the preview's byte for byte, and its log has the preview's
# lines. Last, an unattended preview on the converted installation gives
# the exit code of a real run and changes nothing either.
#   preview_run.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
private="$work/tmp"
mkdir -p "$private"
. "$here/sample_run_lib.sh"
check="$here/preview_check.py"
start="$drives/c:/RIREZODO"

sample_write
"$py" "$here/backup_check.py" stamp "$drives" || fail "stamping the files"
"$py" "$check" tree "$drives"/* >"$work/tree_before"

# ---- the preview, answered as the real run will be ----
log_file() { echo "$start/RIREZODO_PROBA.LOG"; }
launch="TMPDIR='$private' DOSDRIVES='$drives' '$build/rirezodo' --dry-run"
sample_run
"$py" "$check" tree "$drives"/* | grep -v -e '/RIREZODO_PROBA.LOG ' -e '/RIREZODO_PROBA_CIMEK.CSV ' >"$work/tree_after"
diff "$work/tree_before" "$work/tree_after" >"$work/tree_diff" || fail "the preview changed the drives: $(head -20 "$work/tree_diff")"
[ -s "$start/RIREZODO_PROBA.LOG" ] || fail "no preview log"
[ -s "$start/RIREZODO_PROBA_CIMEK.CSV" ] || fail "no preview report"
[ -z "$(ls -A "$private")" ] || fail "the preview's private folder is left: $(ls -A "$private")"
cp "$start/RIREZODO_PROBA.LOG" "$work/preview.log"

# ---- the real run with the same answers ----
log_file() { echo "$start/VevOdedivozeRuvaviriro.LOG"; }
launch="DOSDRIVES='$drives' '$build/rirezodo'"
rm -f "$work/rc"
sample_run
sample_check
cmp "$start/RIREZODO_PROBA_CIMEK.CSV" "$start/RIREZODO_CIMEK.CSV" || fail "the preview's report differs from the run's"
out=$("$py" "$check" logs "$work/preview.log" "$start/VevOdedivozeRuvaviriro.LOG") || fail "logs: $out"

# ---- an unattended preview of a second run ----
"$py" "$check" tree "$drives"/* | grep -v -e '/RIREZODO_PROBA.LOG ' -e '/RIREZODO_PROBA_CIMEK.CSV ' >"$work/tree_run"
(cd "$start" && TMPDIR="$private" DOSDRIVES="$drives" setsid "$build/rirezodo" /PROBA /AUTO --empty-invoices I \
  </dev/null >"$work/out" 2>"$work/err")
rc=$?
[ "$rc" = 0 ] || fail "unattended preview: exit code $rc: $(cat "$work/err")"
tail -1 "$work/out" | grep -qF "Próba volt: semmi sem változott." || fail "unattended preview's last line: $(tail -1 "$work/out")"
"$py" "$check" tree "$drives"/* | grep -v -e '/RIREZODO_PROBA.LOG ' -e '/RIREZODO_PROBA_CIMEK.CSV ' >"$work/tree_run2"
diff "$work/tree_run" "$work/tree_run2" >"$work/tree_diff" || fail "the unattended preview changed the drives: $(head -20 "$work/tree_diff")"
[ -z "$(ls -A "$private")" ] || fail "the unattended preview's private folder is left"

finish "preview run"
