#!/usr/bin/env bash
# The real program's answers to --help, --version, a command line it does
# not understand and a DOSDRIVES that names no folder, without a terminal
# (input and output are files): the text, the exit code, and not one file
# created or changed on the drives.
#   command_line.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
program="$build/rirezodo"
[ -x "$program" ] || { echo "rirezodo missing"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

drives="$work/drives"
mkdir -p "$drives/c:/RIREZODO" "$drives/c:/TQEXE"
printf '@echo off\r\nSET CLP_PATH=C:\\DATA\r\n' > "$drives/c:/TQEXE/START.BAT"
snapshot() { (cd "$drives" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

# run EXPECTED_CODE ARGS...: runs the program with no terminal at all, with
# DOSDRIVES=$dosdrives.
dosdrives=$drives
run() {
  local expected=$1; shift
  (cd "$drives/c:/RIREZODO" && DOSDRIVES="$dosdrives" TERM=dumb "$program" "$@" \
     </dev/null >"$work/out" 2>"$work/err")
  local rc=$?
  [ "$rc" = "$expected" ] || fail "$* exited $rc, expected $expected; stderr: $(cat "$work/err")"
}

for opt in --help /? -h -H /H /HELP --Help; do
  run 0 "$opt"
  grep -q '^Használat / usage: RIREZODO' "$work/out" || fail "$opt: no usage line"
  grep -qF -- '--dry-run, /PROBA' "$work/out" || fail "$opt: dry-run missing"
  [ -s "$work/err" ] && fail "$opt wrote to stderr: $(cat "$work/err")"
done

run 0 --version
grep -qE '^RIREZODO [0-9]+\.[0-9]+\.[0-9]+, [0-9]{4}-[0-9]{2}-[0-9]{2}$' "$work/out" \
  || fail "version: $(cat "$work/out")"

run 1 --frobnicate
[ "$(head -1 "$work/err")" = "Ismeretlen kapcsoló / unknown option: --frobnicate" ] \
  || fail "unknown option line: $(cat "$work/err")"
grep -qF 'RIREZODO --help' "$work/err" || fail "no usage hint"
[ -s "$work/out" ] && fail "unknown option wrote to stdout"

run 1 --mark
grep -qF 'missing value: --mark' "$work/err" || fail "missing value line: $(cat "$work/err")"

run 1 TQEXE
grep -qF 'unknown argument: TQEXE' "$work/err" || fail "plain argument: $(cat "$work/err")"

# A wrong value named once, as typed; an option repeated with another value.
for args in "--mark=X|the value must be I or N: --mark=X" \
            "--mark X|the value must be I or N: --mark X" \
            "--mark I --unattended --mark N|with different values: --mark I, --mark N"; do
  IFS='|' read -r given want <<<"$args"
  # shellcheck disable=SC2086
  run 1 $given
  head -1 "$work/err" | grep -qF -- "$want" || fail "$given: $(cat "$work/err")"
  [ "$(grep -o -- 'X' "$work/err" | wc -l)" -le 1 ] || fail "$given: the value named twice: $(cat "$work/err")"
done

# DOSDRIVES that names no folder: refused before anything is touched.
printf 'x' > "$work/a-file"
for case in "|üres" "$work/nowhere|$work/nowhere" "nowhere|$drives/c:/RIREZODO/nowhere" \
            "$work/a-file|$work/a-file"; do
  IFS='|' read -r dosdrives named <<<"$case"
  run 1 --unattended
  grep -qF "DOSDRIVES" "$work/err" && grep -qF -- "$named" "$work/err" ||
    fail "DOSDRIVES='$dosdrives': $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "DOSDRIVES='$dosdrives': more than one line: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "DOSDRIVES='$dosdrives' wrote to stdout: $(cat "$work/out")"
done
dosdrives=$drives

[ "$(snapshot)" = "$before" ] || fail "the drives changed: $(diff <(echo "$before") <(snapshot))"

[ "$failures" = 0 ] && echo "ok" || { echo "$failures failure(s)"; exit 1; }
