#!/usr/bin/env bash
# The real program's answers to --help, --version and a command line it does
# not understand, without a terminal (input and output are files): the text,
# the exit code, and not one file created or changed on the drives.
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

# run EXPECTED_CODE ARGS...: runs the program with no terminal at all.
run() {
  local expected=$1; shift
  (cd "$drives/c:/RIREZODO" && DOSDRIVES="$drives" TERM=dumb "$program" "$@" \
     </dev/null >"$work/out" 2>"$work/err")
  local rc=$?
  [ "$rc" = "$expected" ] || fail "$* exited $rc, expected $expected; stderr: $(cat "$work/err")"
}

for opt in --help /? -h /HELP --Help; do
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

[ "$(snapshot)" = "$before" ] || fail "the drives changed: $(diff <(echo "$before") <(snapshot))"

[ "$failures" = 0 ] && echo "ok" || { echo "$failures failure(s)"; exit 1; }
