#!/usr/bin/env bash
# The index checker on the command line: a sound table and index give exit
# code 0; a record whose key changed behind the index's back, and a page
# with too many keys, give exit code 1 and say what is wrong; wrong use and
# files that cannot be opened give exit code 2. Files are named as the
# program names them or as files of this machine.
set -u
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
win="C:${dir//\//\\}"
fail() { echo "FAIL: $*"; exit 1; }

"$build/ntx_sample" "$win" || fail "ntx_sample could not write the sample"
dbf=$(ls "$dir" | grep -i '^t\.dbf$')
ntx=$(ls "$dir" | grep -i '^t\.ntx$')
[[ -n $dbf && -n $ntx ]] || fail "sample files missing: $(ls "$dir")"

out=$("$build/ntxcheck" "$win\\$ntx" "$win\\$dbf"); rc=$?
[[ $rc -eq 0 ]] || fail "sound index: exit $rc: $out"
[[ $out == *"ok: keys=5 "* ]] || fail "sound index: $out"

# Record 2's key "V00002" becomes "V00003" in the table only. The header is
# 32 * 2 + 2 = 66 bytes, records 7 bytes; the last key byte of record 2 is
# at 66 + 7 + 1 + 5.
cp "$dir/$dbf" "$dir/orig.dbf"
printf '3' | dd of="$dir/$dbf" bs=1 seek=79 conv=notrunc status=none
out=$("$build/ntxcheck" "$win\\$ntx" "$win\\$dbf"); rc=$?
[[ $rc -eq 1 ]] || fail "stale key: exit $rc: $out"
[[ $out == *'record 2: stored key "V00002" differs from its key "V00003"'* ]] || fail "stale key: $out"
cp "$dir/orig.dbf" "$dir/$dbf"

# The root page (offset 1024) claims 200 keys.
printf '\310\000' | dd of="$dir/$ntx" bs=1 seek=1024 conv=notrunc status=none
out=$("$build/ntxcheck" "$win\\$ntx"); rc=$?
[[ $rc -eq 1 ]] || fail "broken page: exit $rc: $out"
[[ $out == *"page 1024: 200 keys, more than"* ]] || fail "broken page: $out"

# The same files named as files of this machine, without DOSDRIVES and from
# outside the folder: the broken page again, then the sound copy.
out=$(cd / && env -u DOSDRIVES "$build/ntxcheck" "$dir/$ntx" 2>&1); rc=$?
[[ $rc -eq 1 && $out == *"page 1024: 200 keys, more than"* ]] || fail "broken page, host path: exit $rc: $out"
"$build/ntx_sample" "$win" || fail "ntx_sample could not write the sample again"
out=$(cd "$dir/.." && env -u DOSDRIVES "$build/ntxcheck" "$(basename "$dir")/$ntx" "$dir/$dbf" 2>&1); rc=$?
[[ $rc -eq 0 && $out == *"ok: keys=5 "* ]] || fail "sound index, host paths: exit $rc: $out"

# Wrong use and files that cannot be opened: exit code 2, with the usage
# where the use was wrong; --help prints it and succeeds.
while IFS='|' read -r args want; do
  read -ra argv <<<"$args"
  out=$("$build/ntxcheck" "${argv[@]}" 2>&1); rc=$?
  [[ $rc -eq 2 ]] || fail "ntxcheck $args: exit $rc: $out"
  [[ -z $want || $out == *"$want"* ]] || fail "ntxcheck $args: $out"
done <<EOF
|usage: ntxcheck
--colour|usage: ntxcheck
$win\\$ntx $win\\$dbf $win\\$dbf|usage: ntxcheck
$win\\missing.ntx|cannot open
$dir/missing.ntx|cannot open
$dir/$ntx $dir/missing.dbf|
EOF
out=$("$build/ntxcheck" --help); rc=$?
[[ $rc -eq 0 && $out == "usage: ntxcheck"* ]] || fail "--help: exit $rc: $out"
echo "ntxcheck test passed"
