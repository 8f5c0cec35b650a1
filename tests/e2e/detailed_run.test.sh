#!/usr/bin/env bash
# The detailed split (--detailed) on the default sample installation
# (mksample without options: 84 customer and partner records), unattended,
# after a detailed preview that changes nothing and reports the same:
# the review report keeps only the records a person would have to look at
# too (no type word at all, a post-office box), and every part of every
# other record is what a person reads in its address (detailed_check.py,
# worked out from the forms the sample's addresses take). The same run
# without the option, on a fresh copy, lists what the plain split leaves.
#   detailed_run.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
need_native mksample
"$py" -c 'import dbfread' 2>/dev/null || { echo "FAIL: python3-dbfread missing"; exit 1; }

fresh_sample() {  # fresh_sample: the default sample installation in $drives
  rm -rf "$drives"
  mkdir -p "$drives/c:" "$drives/d:"
  (cd "$drives/c:" && DOSDRIVES="$drives" "$build/mksample") >/dev/null || { echo "FAIL: mksample"; exit 1; }
}
run_unattended() {  # run_unattended OPTIONS...: the exit code
  (cd "$drives/c:/RIREZODO" && setsid sh -c "$launch_no_terminal --unattended --empty-invoices I $*" \
    </dev/null >"$work/out" 2>"$work/err")
  echo $?
}
report="$drives/c:/RIREZODO/RIREZODO_CIMEK.CSV"

fresh_sample
rc=$(run_unattended)
[ "$rc" = 0 ] || fail "plain run: exit code $rc: $(cat "$work/err")"
plain_rows=$(($(wc -l <"$report") - 1))
[ "$plain_rows" = 40 ] || fail "plain run: $plain_rows report rows, expected 40"

# A detailed preview first: it changes nothing, and its report is the one
# the run then writes.
fresh_sample
tree() {  # every file under the drives with its checksum, but the preview's own
  (cd "$drives" && find -L . -type f ! -name 'RIREZODO_PROBA*' -print0 | sort -z | xargs -0 sha256sum)
}
tree >"$work/tree_before"
grep -q 'ORTEX/CEG1/I_TVEVO.DBF$' "$work/tree_before" || fail "the file list misses the tables"
rc=$(run_unattended --detailed /PROBA)
[ "$rc" = 0 ] || fail "detailed preview: exit code $rc: $(cat "$work/err")"
tree >"$work/tree_after"
cmp -s "$work/tree_before" "$work/tree_after" || fail "the detailed preview changed the drives"
cp "$drives/c:/RIREZODO/RIREZODO_PROBA_CIMEK.CSV" "$work/preview.csv"

rc=$(run_unattended --detailed)
[ "$rc" = 0 ] || fail "detailed run: exit code $rc: $(cat "$work/err")"
cmp -s "$work/preview.csv" "$report" || fail "the detailed preview's report differs from the run's"
out=$("$py" "$here/detailed_check.py" "$drives" "$report" 2>&1) || fail "$out"
echo "$out"
grep -q "^Részletesen bontott címek: 84, ebből ellenőrizendő: 12$" "$work/out" ||
  fail "summary line: $(grep -a 'Részletesen' "$work/out")"
head -1 "$report" | grep -q "Házszám;Épület;Lépcsőház;Emelet;Ajtó;Ok" || fail "report header: $(head -1 "$report")"

# The same folders once more with the option: the parts stay, nothing new
# is listed that the first run did not list.
first=$(tail -n +2 "$report")
rc=$(run_unattended --detailed)
[ "$rc" = 0 ] || fail "second detailed run: exit code $rc: $(cat "$work/err")"
out=$("$py" "$here/detailed_check.py" "$drives" "$report" 2>&1) || fail "second run: $out"
[ "$(tail -n +2 "$report")" = "$first" ] || fail "the second run's report differs from the first's"
finish "detailed run"
