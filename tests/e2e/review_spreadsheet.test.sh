#!/usr/bin/env bash
# The review report through a real spreadsheet program: LibreOffice Calc
# without a window, in a Hungarian locale, opens the report (";" and ","
# both ticked as separators, dates and numbers recognised, as its import
# dialog has them) and saves it again as CSV, once with the formulas
# evaluated and once kept as text. House numbers "5/2", "1-3", "0012" and
# names "Május 1." and "Vörösmarty tér 7, 2" written into the report come
# back and arrive in the tables as they were.
#   review_spreadsheet.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
command -v soffice >/dev/null || skip "LibreOffice Calc is not installed (libreoffice-calc-nogui)"
native_drives
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"
. "$here/review_loop_lib.sh"

review_loop_run
"$py" "$loop" houses "$start/RIREZODO_CIMEK.CSV" "$work/KEZZEL.CSV" "$work/expected.json" ||
  fail "writing the house numbers into the report"
for evaluate in true false; do
  mkdir -p "$work/lo_$evaluate"
  HOME="$work/lo_home" soffice --headless \
    "--infilter=Text - txt - csv (StarCalc):59/44,34,76,1,,1038,false,true,false,false,false,-1,$evaluate" \
    --convert-to "csv:Text - txt - csv (StarCalc):59,34,76,1,,1038,false,true,true,false,false" \
    --outdir "$work/lo_$evaluate" "$work/KEZZEL.CSV" >"$work/lo.out" 2>&1
  saved="$work/lo_$evaluate/KEZZEL.csv"
  [ -s "$saved" ] || { fail "LibreOffice saved nothing: $(cat "$work/lo.out")"; continue; }
  # What LibreOffice made of the cells: texts, or the formulas kept.
  if [ "$evaluate" = true ]; then
    grep -q ';5/2;' "$saved" && grep -q ';1-3;' "$saved" && grep -q ';0012;' "$saved" ||
      fail "LibreOffice with formulas evaluated: $(head -4 "$saved")"
  else
    grep -qF '"=""1-3"""' "$saved" || fail "LibreOffice with formulas as text: $(head -4 "$saved")"
  fi
  cp "$saved" "$start/CALC_$evaluate.CSV"
  rc=$(apply "CALC_$evaluate.CSV")
  [ "$rc" = 0 ] || fail "apply of LibreOffice's file ($evaluate): exit code $rc: $(iconv -f cp1250 -t utf-8 "$start/RIREZODO_JAVITAS.LOG")"
  out=$("$py" "$loop" tables "$drives" "$work/expected.json") || fail "the tables ($evaluate): $out"
  undo
done
finish "review report through LibreOffice Calc"
