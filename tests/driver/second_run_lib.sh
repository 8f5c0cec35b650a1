# A second run on a start directory where a run is waiting at its prompt:
# refused before it touches anything (the message, exit code 1, the first
# run's log untouched), with and without an operator, and so is a preview,
# which holds the same lock and writes no log of its own; the first run then
# goes on and ends as usual and leaves no lock behind. Sourced after
# tests/e2e/lib.sh by the native and the Wine test, once the drives are set.
second_run_refused() {
  local log="$drives/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG" opts rc
  bare_start_dir
  printf 'the last run' > "$log"
  start_in_terminal first
  wait_for 'Hol keressem az indító parancsokat?' 300 || return

  for opts in "" "--unattended" "--dry-run --unattended"; do
    rc=$(cd "$drives/c:/RIREZODO" &&
      sh -c "$launch_no_terminal $opts" </dev/null >"$work/out2" 2>"$work/err2"; echo $?)
    [ "$rc" = 1 ] || fail "second run '$opts' exited $rc, expected 1"
    as_utf8 "$work/err2" | grep -qF 'A RIREZODO már fut ebben a könyvtárban: C:\RIREZODO' ||
      fail "second run '$opts', its message: $(as_utf8 "$work/err2")"
    [ -s "$work/out2" ] && fail "second run '$opts' wrote to standard output: $(as_utf8 "$work/out2")"
    [ "$(cat "$log")" = "the last run" ] || fail "second run '$opts' touched the log"
    [ -e "$drives/c:/RIREZODO/RIREZODO_PROBA.LOG" ] && fail "second run '$opts' wrote a preview log"
  done

  # The first run goes on and ends as usual; then the directory is free again.
  tmux -L "$sock" send-keys Enter
  wait_for 'Az előkészítés befejezve! <ENTER>' 300
  tmux -L "$sock" send-keys x
  rc=$(exit_code first)
  # No drive holds the control directory: the run finished, something undone.
  [ "$rc" = 2 ] || fail "first run exited '$rc': $(cat "$work/err.first")"
  grep -q 'Eredm' "$log" || fail "first run's log has no summary"
  [ -z "$(find -L "$drives/c:/RIREZODO" -iname 'RIREZODO.LCK')" ] || fail "a lock file was left behind"
  tmux_stop "$sock"
}
