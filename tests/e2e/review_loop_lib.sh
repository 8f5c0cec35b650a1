# What the correction-loop tests share; sourced after lib.sh,
# sample_run_lib.sh and unattended_lib.sh.
loop="$here/review_loop.py"
start="$drives/c:/RIREZODO"

# The sample installation, run without a terminal; its report.
review_loop_run() {
  local rc
  unattended_prepare
  rc=$(run_unattended "$work/out.run" --unattended --empty-invoices I --mark I)
  [ "$rc" = 0 ] || fail "run: exit code $rc: $(cat "$work/err")"
}

# apply FILE [OPTIONS...]: the exit code of the apply of C:\RIREZODO\FILE.
apply() {
  local file=$1
  shift
  run_unattended "$work/out.apply" --unattended --apply-review "'C:\\RIREZODO\\$file'" "$@"
}

undo() {
  local rc
  rc=$(run_unattended "$work/out.undo" --unattended --undo)
  [ "$rc" = 0 ] || fail "undo: exit code $rc: $(iconv -f cp1250 -t utf-8 "$start/RIREZODO_VISSZA.LOG")"
}

# The files of the data folders (backups aside) with their time stamps and
# checksums, for comparing states.
data_state() {
  (cd "$drives" && find -L c:/ORTEX d:/ADAT -type f -not -path '*/RIREZODO.BAK/*' -printf '%p %T@ ' \
    -exec sha256sum {} \; | sort)
}
