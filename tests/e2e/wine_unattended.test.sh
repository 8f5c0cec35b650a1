#!/usr/bin/env bash
# The Windows program under Wine without a console on a fresh sample
# installation: standard input from /dev/null, standard output to a file, no
# terminal; then the undo twice. The same checks as the native test
# (unattended_lib.sh).
#   wine_unattended.test.sh BUILD_DIR SOURCE_DIR
# Runs when RZ_WIN_BUILD names the Windows build folder (the test command's
# Windows stage sets it).
. "$(dirname "$0")/lib.sh"
wine_drives
options_run="/AUTO --empty-invoices I"
options_undo="/AUTO --undo"
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"
. "$here/preview_lib.sh"

unattended_prepare
preview_checks
unattended_checks
wineserver -w 2>/dev/null
finish "wine unattended run"
