#!/usr/bin/env bash
# The shipped programs as built by the release configurations:
#  - the Linux programs are stripped, and their link (kept unstripped beside
#    them) holds no fault-injection code, while the test build's program,
#    looked at the same way, does: the check can see what it looks for;
#  - RIREZODO.EXE, so named, is a 32-bit x86 console program with a version
#    resource, stripped, importing only KERNEL32 and msvcrt and of those only
#    functions Windows 7 has (windows7_imports.txt), and its unstripped link
#    holds no fault-injection code either.
#   shipped_programs.test.sh BUILD_DIR SOURCE_DIR
# with RZ_RELEASE_BUILD and RZ_WIN_RELEASE_BUILD naming the release build
# folders (the test command builds them); skipped without them.
set -u
export LC_ALL=C
native=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if [ -z "${RZ_RELEASE_BUILD:-}" ] || [ -z "${RZ_WIN_RELEASE_BUILD:-}" ]; then
  echo "SKIPPED: RZ_RELEASE_BUILD and RZ_WIN_RELEASE_BUILD are not set (scripts/test.sh sets them)"
  exit 77
fi
release=$RZ_RELEASE_BUILD
win=$RZ_WIN_RELEASE_BUILD
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Demangled names of the fault-injection code of the platform layer.
fault_symbols='rz::platform::(inject_fault|clear_faults|fault_count|detail::fault_hit)\('

symbols() {  # NM FILE: the defined symbols, demangled
  "$1" -C --defined-only "$2" 2>/dev/null
}

# ---- the Linux programs ----
for p in rirezodo mksample ntxcheck; do
  f="$release/$p"
  [ -x "$f" ] || { fail "$f missing"; continue; }
  [ -n "$(symbols nm "$f")" ] && fail "$p is not stripped"
  syms=$(symbols nm "$release/unstripped/$p")
  grep -q ' main$' <<<"$syms" || fail "$p: no symbols in the unstripped link"
  grep -Eq "$fault_symbols" <<<"$syms" && fail "$p carries fault injection: $(grep -E "$fault_symbols" <<<"$syms" | head -3)"
done
# The same look finds the fault injection of the test build.
symbols nm "$native/rirezodo" | grep -Eq "$fault_symbols" || fail "no fault injection found in the test build's program"

# ---- the Windows program ----
objdump=i686-w64-mingw32-objdump
nm_win=i686-w64-mingw32-nm
exe="$win/RIREZODO.EXE"
[ "$(cd "$win" && ls | grep -ix 'rirezodo.exe')" = RIREZODO.EXE ] || fail "no file named RIREZODO.EXE in $win"
if [ -f "$exe" ]; then
  header=$("$objdump" -f "$exe")
  grep -q 'file format pei-i386' <<<"$header" || fail "not a 32-bit PE file: $header"
  grep -q 'architecture: i386' <<<"$header" || fail "not built for i386: $header"
  [ -n "$(symbols "$nm_win" "$exe")" ] && fail "RIREZODO.EXE is not stripped"
  private=$("$objdump" -p "$exe")
  grep -q 'Subsystem.*(Windows CUI)' <<<"$private" || fail "not a console program"
  # Each imported function as "DLL function", from the import tables.
  imports=$(awk '/^\tDLL Name: /{dll=toupper($3); next} /^$/{dll=""}
                 dll!="" && /^\t[0-9a-f]+\t *[0-9]+ +[A-Za-z_]/{print dll, $NF}' <<<"$private" | sort -u)
  [ -n "$imports" ] || fail "no imports read from RIREZODO.EXE"
  dlls=$(cut -d' ' -f1 <<<"$imports" | sort -u | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.DLL MSVCRT.DLL " ] || fail "imports from $dlls(only KERNEL32.DLL and MSVCRT.DLL allowed)"
  newer=$(comm -23 <(echo "$imports") <(grep -v '^#' "$src/tests/release/windows7_imports.txt" | sort -u))
  [ -z "$newer" ] || fail "imports not known to Windows 7: $(tr '\n' ' ' <<<"$newer")"
  # The version resource: its strings are UTF-16, each value after its name.
  resource=$(strings -el "$exe" | sed -n '/^VS_VERSION_INFO$/,$p')
  value() { grep -A1 -x "$1" <<<"$resource" | sed -n 2p; }
  [ "$(value ProductName)" = RIREZODO ] || fail "version resource: product name '$(value ProductName)'"
  grep -Eqx '[0-9]+\.[0-9]+\.[0-9]+' <<<"$(value ProductVersion)" || fail "version resource: version '$(value ProductVersion)'"
  [ -n "$(value FileDescription)" ] || fail "version resource without a description"
  syms=$(symbols "$nm_win" "$win/unstripped/RIREZODO.EXE")
  grep -q ' main$' <<<"$syms" || fail "RIREZODO.EXE: no symbols in the unstripped link"
  grep -Eq "$fault_symbols" <<<"$syms" && fail "RIREZODO.EXE carries fault injection"
fi

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "shipped programs: all passed"
