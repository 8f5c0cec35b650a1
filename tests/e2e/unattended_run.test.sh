#!/usr/bin/env bash
# The real program without a console on a fresh sample installation:
# standard input from /dev/null, standard output to a file, no controlling
# terminal; then the undo twice. See unattended_lib.sh for the checks.
#   unattended_run.test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
native_drives
options_run="--unattended --empty-invoices I"
options_undo="--unattended --undo"
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"
. "$here/preview_lib.sh"

unattended_prepare
preview_checks
unattended_checks
finish "unattended run"
