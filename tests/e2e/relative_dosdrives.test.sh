#!/usr/bin/env bash
# A relative DOSDRIVES, taken from the directory the program starts in, runs
# like its absolute form: on two copies of a fresh sample installation, the
# same exit code, output, log and files (backups aside, whose names carry
# the time), without a console.
#   relative_dosdrives.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
need_native mksample
(cd "$drives/c:" && DOSDRIVES="$drives" "$build/mksample" --customers 30 --partners 10 --seed 7) >/dev/null ||
  { echo "FAIL: mksample"; exit 1; }
copy="$work/copy"
cp -a "$drives" "$copy"

run_in() {  # run_in DRIVES DOSDRIVES_VALUE OUT: the exit code
  (cd "$1/c:/RIREZODO" && DOSDRIVES="$2" setsid "$build/rirezodo" --unattended --empty-invoices I \
     </dev/null >"$3" 2>&1)
  echo $?
}
masked() { sed -E 's/[0-9]{4}\.[0-9]{2}\.[0-9]{2}/yyyy.mm.dd/g; s/[0-9]{2}:[0-9]{2}(:[0-9]{2})?/hh:mm/g; s/[0-9]{8}-[0-9]{6}/yyyymmdd-hhmmss/g' "$1"; }
files() {  # every file but the backups and the logs, with its checksum
  (cd "$1" && find -L . -type f -not -path '*/RIREZODO.BAK/*' -not -name '*.LOG' -print0 | sort -z |
     xargs -0 md5sum)
}

rc_abs=$(run_in "$drives" "$drives" "$work/out.abs")
rc_rel=$(run_in "$copy" "../.." "$work/out.rel")
[ "$rc_abs" = 0 ] || fail "absolute DOSDRIVES: exit code $rc_abs: $(tail -5 "$work/out.abs")"
[ "$rc_rel" = 0 ] || fail "relative DOSDRIVES: exit code $rc_rel: $(tail -5 "$work/out.rel")"
diff <(masked "$work/out.abs") <(masked "$work/out.rel") >"$work/diff.out" ||
  fail "output differs: $(head -20 "$work/diff.out")"
diff <(masked "$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG") <(masked "$copy/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG") >"$work/diff.log" ||
  fail "log differs: $(head -20 "$work/diff.log")"
diff <(files "$drives") <(files "$copy") >"$work/diff.files" || fail "files differ: $(head -20 "$work/diff.files")"
# Each run made its backups and finished their records.
for d in "$drives" "$copy"; do
  n=$(find -L "$d" -name MANIFEST.TXT -path '*/RIREZODO.BAK/*' | wc -l)
  [ "$n" = 4 ] || fail "$d: $n backups, expected 4"
  [ -z "$(find -L "$d" -name MANIFEST.TXT -path '*/RIREZODO.BAK/*' -exec sh -c 'tail -1 "$1" | grep -q "^KESZ" || echo "$1"' _ {} \;)" ] ||
    fail "$d: a backup record without its closing line"
done
finish "relative DOSDRIVES"
