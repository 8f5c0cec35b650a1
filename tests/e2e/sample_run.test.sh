#!/usr/bin/env bash
# The real program in a real terminal (tmux, 80x25) on a fresh sample
# installation: the control directory typed at the prompt, the questions
# answered, the end and the final key; then the exit code, the progress log
# (code page 1250, dates and times masked) against the log the installation
# calls for, the converted tables read back with an independent reader, and
# every index file checked against its table.
#   sample_run.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
. "$here/sample_run_lib.sh"

sample_write
sample_run
sample_check
finish "sample run"
