#!/usr/bin/env bash
# The real program's start-up guards with real processes: a second run on a
# start directory where a run is waiting at its prompt is refused before it
# touches anything (second_run_lib.sh), and a terminal smaller than 80x25
# gets one line and exit code 1.
#   start_guards.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/second_run_lib.sh"
native_drives

second_run_refused

# ---- a terminal too small ----
for size in "70 25" "80 24"; do
  set -- $size
  start_in_terminal small "$1" "$2"
  rc=$(exit_code small)
  [ "$rc" = 1 ] || fail "${1}x$2 terminal: exit $rc"
  grep -qF "the terminal must be at least 80x25" "$work/err.small" || fail "${1}x$2: message $(cat "$work/err.small")"
  [ "$(wc -l < "$work/err.small")" = 1 ] || fail "${1}x$2: more than one line"
  tmux_stop "$sock"
done

finish "start guards"
