#!/usr/bin/env bash
# The folder preparation benchmark on a small sample installation, headless:
# it prepares the folder, exits 0 and reports its figures, and leaves the
# prepared folder sound; a folder it cannot prepare makes it fail without
# figures. Nothing here is timed (bench/run-benchmarks.sh measures).
#   folder_bench_smoke.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
for p in mksample folder_bench ntxcheck; do
  [ -x "$build/$p" ] || { echo "$p missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/sample/c:" "$work/sample/d:"
(cd "$work/sample/c:" && DOSDRIVES="$work/sample" "$build/mksample" --customers 300 --partners 60) \
  || { echo "mksample failed"; exit 1; }
folder="$work/sample/c:/ORTEX/CEG1"

# ---- a sound run: figures printed and written ----
"$build/folder_bench" --headless --rounds 2 --work "$work/run" --figures "$work/figures" "$folder" \
  >"$work/out" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "exit code $rc: $(cat "$work/out")"
num='[0-9][0-9]*\(\.[0-9]*\)\?'
for pattern in "^headless: .*, 300 customers + 60 partners$" \
               "^  round 1: $num s wall, $num s cpu$" "^  round 2: $num s wall, $num s cpu$" \
               "^  best: $num s wall ([0-9]* records/s), $num s cpu ([0-9]* records/s)$" \
               "^  peak memory: $num MB ($num MB before the first round)$"; do
  grep -q "$pattern" "$work/out" || fail "no line like '$pattern' in: $(cat "$work/out")"
done
figure() { sed -n "s/^$1=//p" "$work/figures"; }
[ "$(figure mode)" = headless ] || fail "mode: $(figure mode)"
[ "$(figure customers)" = 300 ] || fail "customers: $(figure customers)"
[ "$(figure partners)" = 60 ] || fail "partners: $(figure partners)"
[ "$(figure rounds)" = 2 ] || fail "rounds: $(figure rounds)"
for k in wall_s cpu_s records_per_s maxrss_mb; do
  awk -v v="$(figure $k)" 'BEGIN { exit !(v + 0 > 0) }' || fail "$k is not a positive number: '$(figure $k)'"
done
grep -q '^# headless: ' "$work/figures" || fail "the report is not in the figures file"

# The work folder is a drive folder holding the last round's result: every
# index file matches its extended table.
result="$work/run/c:/DATA/CEG1"
for f in I_TVEVO1 I_TVEVO2 I_TVEVO3 I_PARTN1 I_PARTN2; do
  [ -f "$result/$f.NTX" ] || { fail "$f.NTX missing"; continue; }
  table=${f%?}
  (cd "$result" && DOSDRIVES="$work/run" "$build/ntxcheck" "C:\\DATA\\CEG1\\$f.NTX" "C:\\DATA\\CEG1\\$table.DBF" >/dev/null) \
    || fail "$f.NTX does not match $table.DBF"
done
grep -qa 'S_KTNEV' "$result/I_TVEVO.DBF" || fail "I_TVEVO.DBF was not extended"
grep -qa 'R_KTNEV' "$result/I_PARTN.DBF" || fail "I_PARTN.DBF was not extended"

# ---- with --detailed: named in the figures, another customer table, the index files sound ----
"$build/folder_bench" --headless --detailed --rounds 1 --work "$work/detailed" "$folder" >"$work/out3" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "--detailed: exit code $rc: $(cat "$work/out3")"
grep -q "^headless, detailed split: .*, 300 customers + 60 partners$" "$work/out3" ||
  fail "--detailed: no report line: $(cat "$work/out3")"
for f in I_TVEVO1 I_TVEVO2 I_TVEVO3 I_PARTN1 I_PARTN2; do
  table=${f%?}
  (cd "$work/detailed/c:/DATA/CEG1" && DOSDRIVES="$work/detailed" "$build/ntxcheck" "C:\\DATA\\CEG1\\$f.NTX" \
    "C:\\DATA\\CEG1\\$table.DBF" >/dev/null) || fail "--detailed: $f.NTX does not match $table.DBF"
done
cmp -s "$work/run/c:/DATA/CEG1/I_TVEVO.DBF" "$work/detailed/c:/DATA/CEG1/I_TVEVO.DBF" &&
  fail "--detailed wrote the same customer table as the default split"

# ---- a folder without invoices is not prepared: failure, no figures ----
mkdir -p "$work/noinvoice/CEG9"
cp "$folder"/I_TVEVO* "$folder"/I_PARTN* "$work/noinvoice/CEG9/"
"$build/folder_bench" --headless --rounds 1 --work "$work/run2" --figures "$work/figures2" \
  "$work/noinvoice/CEG9" >"$work/out2" 2>&1
rc=$?
[ "$rc" = 1 ] || fail "a folder without invoices: exit code $rc: $(cat "$work/out2")"
grep -q "not prepared" "$work/out2" || fail "no reason given: $(cat "$work/out2")"
[ -e "$work/figures2" ] && fail "figures written for a folder that was not prepared"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "folder bench smoke: all passed"
