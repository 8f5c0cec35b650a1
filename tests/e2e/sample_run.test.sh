#!/usr/bin/env bash
# The real program in a real terminal (tmux, 80x25) on a fresh sample
# installation: the control directory typed at the prompt, the questions
# answered, the end and the final key; then the exit code, the progress log
# (code page 1250, dates and times masked) against the log the installation
# calls for, the converted tables read back with an independent reader, and
# every index file checked against its table.
#   sample_run.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
[ -x "$build/rirezodo" ] || { echo "FAIL: $build/rirezodo missing"; exit 1; }
work=$(mktemp -d)
drives="$work/drives"
before="$work/before"
mkdir -p "$drives/c:" "$drives/d:"
launch="DOSDRIVES='$drives' '$build/rirezodo'"
. "$(dirname "$0")/sample_run_lib.sh"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT

sample_write
sample_run
sample_check

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "sample run: all passed"
