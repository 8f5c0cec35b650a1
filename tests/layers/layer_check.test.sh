#!/usr/bin/env bash
# The include layering of src/: the real tree passes; a copy with an include
# planted against the layering or into another folder's private header
# fails, naming the file and line.
set -euo pipefail
src=${2:?source folder}
check="$src/scripts/check-layers.py"

python3 "$check" "$src"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/src" "$work/src"

fails_with() {  # file, include, expected message part
  local file=$1 include=$2 expected=$3
  rm -rf "$work/src" && cp -r "$src/src" "$work/src"
  printf '#include "%s"\n' "$include" >> "$work/src/$file"
  local line; line=$(wc -l < "$work/src/$file")
  if out=$(python3 "$check" "$work" 2>&1); then
    echo "FAIL: $include in $file passed the check"; exit 1
  fi
  grep -qF "src/$file:$line: $expected" <<<"$out" || {
    echo "FAIL: expected '$file:$line: $expected' in:"; echo "$out"; exit 1; }
}

# upward
fails_with base/value.h run/run.h "base may not include run"
fails_with tables/ntx/ntx.h tables/workspace.h "tables/ntx may not include tables"
fails_with platform/fs.h base/value.h "platform may not include base"
fails_with conversion/address_splitter.h driver/program.h "conversion may not include driver"
# sideways
fails_with tables/workspace.cpp console/screen.h "tables may not include console"
fails_with console/screen.cpp tables/workspace.h "console may not include tables"
fails_with tables/ntx/ntx_key.cpp tables/keyexpr/keyexpr.h "tables/ntx may not include tables/keyexpr"
# another folder's private header
fails_with conversion/table_rewrite.cpp platform/files_internal.h '"platform/files_internal.h" is private to platform/'
fails_with platform/win32/open_win32.cpp platform/posix/posix_file.h '"platform/posix/posix_file.h" is private to platform/posix/'
fails_with platform/fs.h platform/win32/win32_file.h '"platform/win32/win32_file.h" is private to platform/win32/'
echo "layer check: ok"
