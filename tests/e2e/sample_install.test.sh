#!/usr/bin/env bash
# The sample installation tool: the installation it writes reads back with an
# independent table reader, its index files are sound and match their tables,
# the batch files are written the way users write them, and the same seed
# gives the same files.
#   sample_install.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
need_native mksample ntxcheck
"$py" -c 'import dbfread' 2>/dev/null || { echo "FAIL: python3-dbfread missing"; exit 1; }

make_sample() {  # make_sample FOLDER ARGS...
  local dir=$1; shift
  mkdir -p "$dir/c:" "$dir/d:"
  (cd "$dir/c:" && DOSDRIVES="$dir" "$build/mksample" "$@")
}

# ---- refused set-ups ----
mkdir -p "$work/onlyc/c:"
(cd "$work/onlyc/c:" && DOSDRIVES="$work/onlyc" "$build/mksample" 2>/dev/null) && fail "ran without drive D:"
make_sample "$work/bad" --customers 1 2>/dev/null && fail "accepted a single customer"
make_sample "$work/bad" --colour blue 2>/dev/null && fail "accepted an unknown option"

# ---- the installation ----
s="$work/s"
make_sample "$s" --customers 50 --partners 12 --seed 3 || { fail "mksample failed"; exit 1; }

expect_files=(
  "c:/AUTOEXEC.BAT" "c:/TQEXE/ORTEX.BAT" "c:/TQEXE/CEG2.BAT" "c:/TQEXE/START.BAT" "c:/TQEXE/I_VEFOM.FRM"
  "c:/TQEXE/I_ANDEF.DBF" "c:/TQEXE/I_ANDEF.NTX" "c:/TQEXE/I_OPDEF.NTX" "c:/RIREZODO/ANDEF.DBF"
  "c:/RIREZODO/OPDEF.DBF" "c:/RIREZODO/I_VEFOM.FRM" "c:/RIREZODO/I_KONTO.TXT" "c:/RIREZODO/I_TRFOM.FRM"
  "c:/ORTEX/CEG1/I_TVEVO.DBF" "c:/ORTEX/CEG1/I_PARTN.DBF" "c:/ORTEX/CEG1/I_SZAMFV.NTX"
  "c:/ORTEX/CEG3/I_SZAMF.DBF" "d:/README.TXT" "d:/TQEXE/ORTEX2.BAT" "d:/ADAT/CEG2/I_TVEVO3.NTX")
for f in "${expect_files[@]}"; do [ -f "$s/$f" ] || fail "missing $f"; done
[ -e "$s/d:/TQEXE/I_VEFOM.FRM" ] && fail "D:\\TQEXE must not be an application directory"

# Batch files as users write them: lower case with a trailing backslash, a
# REM line and %1, a last line without a line end, a drive-less path and an
# end-of-file byte.
grep -q $'^set clp_path=d:\\\\adat\\\\ceg2\\\\\r$' "$s/c:/TQEXE/CEG2.BAT" || fail "CEG2.BAT"
grep -q $'^REM SET CLP_PATH=C:\\\\ORTEX\\\\CEG3\r$' "$s/c:/TQEXE/START.BAT" || fail "START.BAT REM line"
grep -q 'SET CLP_PATH=%1' "$s/c:/TQEXE/START.BAT" || fail "START.BAT %1"
[ "$(tail -c 9 "$s/c:/TQEXE/START.BAT")" = "ORTEX.EXE" ] || fail "START.BAT must end without a line end"
[ "$(head -c 24 "$s/d:/TQEXE/ORTEX2.BAT")" = 'SET CLP_PATH=\ADAT\CEG2'$'\r' ] || fail "ORTEX2.BAT"
[ "$(tail -c 1 "$s/d:/TQEXE/ORTEX2.BAT" | od -An -tx1 | tr -d ' ')" = 1a ] || fail "ORTEX2.BAT end-of-file byte"

# The tables through an independent reader.
out=$("$py" - "$s" <<'EOF' 2>&1
import sys, dbfread
s = sys.argv[1]
def t(p): return dbfread.DBF(s + "/" + p, encoding="cp852", char_decode_errors="strict", load=True)
problems = []
def want(what, ok):
    if not ok: problems.append(what)
c1 = t("c:/ORTEX/CEG1/I_TVEVO.DBF")
want("CEG1 customers: 50 records", len(c1.records) + len(c1.deleted) == 50)
want("CEG1 customers: deleted records", len(c1.deleted) == 3)
want("customer fields", [f.name for f in c1.fields][:5] == ["S_VEVOS", "S_VENEV", "S_VEIRSZ", "S_VECI1", "S_VECI2"])
want("no added fields yet", not any(f.name in ("S_KERUL", "S_KTNEV") for f in c1.fields))
addresses = [r["S_VECI2"] for r in c1.records]
want("Hungarian letters in addresses", any(ch in a for a in addresses for ch in "őűáé"))
want("addresses with a type word", sum(" utca " in a or " u." in a for a in addresses) >= 3)
want("a customer code too wide for the invoice key", any(r["S_VEVOS"] > 9999 for r in c1.records + c1.deleted))
p1 = t("c:/ORTEX/CEG1/I_PARTN.DBF")
want("partners: 12 records, one deleted", len(p1.records) == 11 and len(p1.deleted) == 1)
want("partner address field", "R_UTCAN" in p1.field_names)
i1 = t("c:/ORTEX/CEG1/I_SZAMF.DBF")
want("invoices with some deleted", len(i1.records) > 50 and len(i1.deleted) > 0)
codes = {int(r["S_VEVOS"]) for r in i1.records}
want("some customers with and some without invoices",
     0 < sum(int(r["S_VEVOS"]) in codes for r in c1.records) < len(c1.records))
want("CEG3 has no invoice", len(t("c:/ORTEX/CEG3/I_SZAMF.DBF").records) == 0)
for name in ("ANDEF", "TRDEF", "TPDEF", "OPDEF"):
    app, src = t("c:/TQEXE/I_" + name + ".DBF"), t("c:/RIREZODO/" + name + ".DBF")
    g = app.field_names[0]
    want(name + ": one record deleted in the application", len(app.deleted) == 1)
    kept = {r[g] for r in app.records} - {r[g] for r in src.records}
    new = {r[g] for r in src.records} - {r[g] for r in app.records}
    want(name + ": groups kept, replaced and new", kept and new and ({r[g] for r in src.records} & {r[g] for r in app.records}))
print("\n".join(problems))
sys.exit(1 if problems else 0)
EOF
) || fail "tables: $out"

# Every index file is sound and holds every record of its table once.
n=0
while IFS= read -r ntx; do
  rel=${ntx#"$s/"}
  win="${rel:0:1}:\\$(printf '%s' "${rel:3}" | tr / '\\')"
  base=$(basename "$ntx" .NTX)
  case "$base" in I_TVEVO*) t=I_TVEVO ;; I_PARTN*) t=I_PARTN ;; I_SZAMF*) t=I_SZAMF ;; *) t=$base ;; esac
  out=$(cd "$s/c:" && DOSDRIVES="$s" "$build/ntxcheck" "$win" "${win%\\*}\\$t.DBF" 2>&1) || fail "$win: $out"
  n=$((n + 1))
done < <(find "$s" -name '*.NTX' | sort)
[ "$n" -eq 21 ] || fail "$n index files, expected 21"
grep -lq 'HUNGKEY' "$s/c:/ORTEX/CEG1/"*.NTX || fail "no index with HUNGKEY"
# The checker is not a rubber stamp: an index checked against another table fails.
(cd "$s/c:" && DOSDRIVES="$s" "$build/ntxcheck" 'C:\ORTEX\CEG1\I_TVEVO1.NTX' 'D:\ADAT\CEG2\I_TVEVO.DBF' >/dev/null 2>&1) \
  && fail "ntxcheck passed an index against the wrong table"

# ---- the tools as commands: help, files of this machine, exit codes ----
for p in mksample ntxcheck; do
  out=$("$build/$p" --help) || fail "$p --help: exit code $?"
  grep -q "^usage: $p" <<<"$out" || fail "$p --help prints no usage: $out"
done
# Files named as on this machine need no DOSDRIVES and no working directory
# inside a drive, also where a folder on the way is named like a drive.
run_ntxcheck() {  # EXPECTED-CODE ARGS...
  local want=$1; shift
  local code=0
  (cd "$work" && env -u DOSDRIVES "$build/ntxcheck" "$@" >"$work/out" 2>&1) || code=$?
  [ "$code" -eq "$want" ] || fail "ntxcheck $*: exit code $code, expected $want: $(cat "$work/out")"
}
run_ntxcheck 0 "s/c:/ORTEX/CEG1/I_TVEVO1.NTX"
run_ntxcheck 0 "$s/c:/ORTEX/CEG1/I_TVEVO1.NTX" "$s/c:/ORTEX/CEG1/I_TVEVO.DBF"
grep -q '^ok: keys=' "$work/out" || fail "ntxcheck on host paths: $(cat "$work/out")"
run_ntxcheck 0 "$s/d:/ADAT/CEG2/I_TVEVO3.NTX" "s/d:/ADAT/CEG2/I_TVEVO.DBF"
run_ntxcheck 1 "$s/c:/ORTEX/CEG1/I_TVEVO1.NTX" "$s/d:/ADAT/CEG2/I_TVEVO.DBF"
run_ntxcheck 2 "$s/c:/ORTEX/CEG1/I_TVEVO1.NTX" "$s/c:/ORTEX/CEG1/NOSUCH.DBF"
# mksample writes into a folder it is given, making its drive folders.
(cd / && env -u DOSDRIVES "$build/mksample" --into "$work/into" --customers 50 --partners 12 --seed 3) \
  || fail "mksample --into failed"
diff -r "$s" "$work/into" >/dev/null || fail "mksample --into wrote other files than with DOSDRIVES"

# ---- the same seed, the same files; another seed, other data ----
make_sample "$work/again" --customers 50 --partners 12 --seed 3 || fail "second mksample failed"
diff -r "$s" "$work/again" >/dev/null || fail "the same seed gave different files"
make_sample "$work/other" --customers 50 --partners 12 --seed 4 || fail "third mksample failed"
cmp -s "$s/c:/ORTEX/CEG1/I_TVEVO.DBF" "$work/other/c:/ORTEX/CEG1/I_TVEVO.DBF" && fail "another seed gave the same customers"

finish "sample installation"
