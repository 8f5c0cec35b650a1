#!/usr/bin/env bash
# The Windows program's refusal of a second run under Wine, with two real
# processes in one Wine prefix: a run waiting at its prompt in a terminal
# holds the start directory, a second RIREZODO.EXE started there without a
# terminal is refused before it touches anything (second_run_lib.sh).
#   wine_start_guards.test.sh BUILD_DIR SOURCE_DIR
# Runs when RZ_WIN_BUILD names the Windows build folder (the test command's
# Windows stage sets it).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/second_run_lib.sh"
wine_drives

second_run_refused
finish "wine start guards"
