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
# A Hungarian Windows: Wine takes its locale from LANG (the Linux locale need
# not be installed), which makes the OEM code page 852 and the ANSI one
# 1250. Without a console the program writes its standard output in the OEM
# code page, with Windows line ends.
launch="LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 $launch"
stdout_code_page=cp852
options_run="/AUTO --empty-invoices I"
options_undo="/AUTO --undo"
. "$here/sample_run_lib.sh"
. "$here/unattended_lib.sh"

unattended_prepare
unattended_checks
wineserver -w 2>/dev/null
finish "wine unattended run"
