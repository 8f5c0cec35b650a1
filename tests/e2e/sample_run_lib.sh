# One run of the program on a fresh sample installation in tmux, and the
# checks of what it leaves behind; sourced after lib.sh by the native and the
# Wine tests, once `drives` and `launch` are set (native_drives or
# wine_drives). Then: sample_write, sample_run, sample_check.
before="$work/before"  # the untouched copy of the installation
log_file() { echo "$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG"; }

# Sample folders whose index files are checked (the drives may hold others).
sample_folders() {
  echo "$drives/c:/ORTEX" "$drives/c:/TQEXE" "$drives/d:/ADAT"
}

check_indexes() {  # check_indexes WHEN
  local ntx rel win base table n=0 out
  while IFS= read -r ntx; do
    rel=${ntx#"$drives/"}
    win="${rel:0:1}:\\$(printf '%s' "${rel:3}" | tr / '\\')"
    base=$(basename "$ntx" .NTX)
    case "$base" in
      I_TVEVO*) table=I_TVEVO ;; I_PARTN*) table=I_PARTN ;; I_SZAMF*) table=I_SZAMF ;; *) table=$base ;;
    esac
    out=$(cd "$drives/c:" && DOSDRIVES="$drives" "$build/ntxcheck" "$win" "${win%\\*}\\$table.DBF" 2>&1) \
      || fail "$1: index $win: $out"
    n=$((n + 1))
  done < <(find -L $(sample_folders) -name '*.NTX' -not -path '*/RIREZODO.BAK/*' | sort)
  [ "$n" -eq 21 ] || fail "$1: $n index files, expected 21"
}

sample_write() {
  need_native mksample ntxcheck
  "$py" -c 'import dbfread' 2>/dev/null || { echo "FAIL: python3-dbfread missing"; exit 1; }
  (cd "$drives/c:" && DOSDRIVES="$drives" "$build/mksample" --customers 30 --partners 10 --seed 7) \
    || { echo "FAIL: mksample"; exit 1; }
  # The untouched copy: the drive roots' plain files and the sample folders.
  local d
  for d in c d; do
    mkdir -p "$before/$d:"
    find -L "$drives/$d:/" -maxdepth 1 -type f -exec cp -a {} "$before/$d:/" \;
  done
  cp -a "$drives/c:/TQEXE" "$drives/c:/ORTEX" "$drives/c:/RIREZODO" "$before/c:/"
  cp -a "$drives/d:/TQEXE" "$drives/d:/ADAT" "$before/d:/"
  # The order in which the program will meet the entries.
  "$py" "$here/sample_run.py" order "$drives" >"$work/order.json" || { echo "FAIL: order"; exit 1; }
  export SAMPLE_ORDER="$work/order.json"
  check_indexes "before the run"
}

sample_run() {
  local i asked=0 key
  start_in_terminal run
  wait_for 'Hol keressem az indító parancsokat?' 300 || return
  # The name typed replaces the default as a whole.
  tmux -L "$sock" send-keys T Q E X E Enter

  # Questions until the end: the empty-invoice-table question gets "I", the
  # marking question the answer planned for the folder the run stands in
  # (the last folder its log names).
  for i in $(seq 3000); do
    capture
    if shows 'Az előkészítés befejezve! <ENTER>'; then break; fi
    if shows 'mappában fog majd számlázni? (I/N)'; then
      shows 'C:\ORTEX\CEG3 mappában' || fail "empty-table question for another folder"
      key=I
    elif shows 'Számlázási érintettség ellenőrzése ... Mehet? (I/N)'; then
      key=$("$py" "$here/sample_run.py" answer "$before" "$(log_file)")
    else
      sleep 0.2; continue
    fi
    # A one-character field may take the answer and close at once; Enter
    # only when it is still open, so that no key is left over.
    tmux -L "$sock" send-keys "$key"
    asked=$((asked + 1))
    for i in $(seq 100); do  # until the window is gone
      capture
      shows '(I/N)' || break
      [ "$i" = 20 ] && tmux -L "$sock" send-keys Enter
      sleep 0.05
    done
  done
  shows 'Az előkészítés befejezve! <ENTER>' || { fail "the run did not end"; echo "$screen"; }
  [ "$asked" -eq 6 ] || fail "$asked questions answered, expected 6 (one empty table, five markings)"
  [ -s "$work/rc.run" ] && fail "ended before the final key"
  tmux -L "$sock" send-keys x
  key=$(exit_code run)
  [ "$key" = 0 ] || fail "exit code: $key $(cat "$work/err.run")"
  tmux_stop "$sock"
}

sample_check() {
  local out log
  log=$(log_file)
  out=$("$py" "$here/sample_run.py" log "$before" "$log" 2>&1) || fail "log differs: $out"
  cmp -s "$log" "$drives/c:/TQEXE/VevOdedivozeRuvaviriro.LOG" || fail "log not copied to C:\\TQEXE"
  [ -e "$drives/d:/TQEXE/VevOdedivozeRuvaviriro.LOG" ] && fail "log copied to D:\\TQEXE, which was not refreshed"
  out=$("$py" "$here/sample_run.py" tables "$before" "$drives" 2>&1) || fail "tables: $out"
  out=$("$py" "$here/sample_run.py" report "$before" "$drives/c:/RIREZODO/RIREZODO_CIMEK.CSV" 2>&1) \
    || fail "review report: $out"
  local f
  for f in "$drives/c:/ORTEX/CEG1" "$drives/c:/ORTEX/CEG3" "$drives/d:/ADAT/CEG2"; do
    ls "$f" | grep -qix 'tvevo.dbf' && fail "temporary table left in $f"
  done
  check_indexes "after the run"
}
