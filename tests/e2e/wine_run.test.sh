#!/usr/bin/env bash
# The Windows program under Wine in a real terminal (tmux) on a fresh sample
# installation, drives C: and D: mapped through a private copy of the Wine
# prefix: the same run and the same checks as the native end-to-end run.
#   wine_run.test.sh BUILD_DIR SOURCE_DIR
# Runs when RZ_WIN_BUILD names the Windows build folder (the test command's
# Windows stage sets it).
. "$(dirname "$0")/lib.sh"
wine_drives
. "$here/sample_run_lib.sh"

sample_write
sample_run
wineserver -w 2>/dev/null
sample_check
finish "wine run"
