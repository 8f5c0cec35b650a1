#!/usr/bin/env bash
# The real program without a console on a fresh sample installation:
# standard input from /dev/null, standard output to a file, no controlling
# terminal; then the undo twice. See unattended_lib.sh for the checks.
#   unattended_run.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
[ -x "$build/rirezodo" ] || { echo "FAIL: $build/rirezodo missing"; exit 1; }
work=$(mktemp -d)
drives="$work/drives"
before="$work/before"
mkdir -p "$drives/c:" "$drives/d:"
launch="DOSDRIVES='$drives' '$build/rirezodo'"
options_run="--unattended --empty-invoices I"
options_undo="--unattended --undo"
. "$(dirname "$0")/sample_run_lib.sh"
. "$(dirname "$0")/unattended_lib.sh"
. "$(dirname "$0")/preview_lib.sh"
trap 'rm -rf "$work"' EXIT

unattended_prepare
preview_checks
unattended_checks

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "unattended run: all passed"
