# Set-up shared by the shell tests that run the real program; sourced first,
# with the test's own arguments:
#   . "$(dirname "$0")/lib.sh" BUILD_DIR SOURCE_DIR
# It sets build, src, here (this folder), py, work (a scratch folder),
# sock (a tmux server of the test's own) and the failure count, and removes
# all of it, with the test's Wine processes, when the test ends. Then:
#   native_drives     drives = folder of drive folders c: and d:, launch
#                     (in a terminal) and launch_no_terminal = the native
#                     program
#   wine_drives       the same through a private Wine prefix, for the
#                     Windows program as C:\BIN\RIREZODO.EXE
#   bare_start_dir    C:\RIREZODO and C:\temp and one file on drive C:, no
#                     installation
#   start_in_terminal NAME [COLS ROWS]  $launch in C:\RIREZODO in tmux;
#                     standard error to $work/err.NAME, the exit code to
#                     $work/rc.NAME
#   finish NAME       the verdict and the exit code
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/tmux_server.sh"
py=/usr/bin/python3
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="rz$$"
private_prefix=""
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The code page of what the program writes to a file or pipe, as a Python
# codec name; empty for UTF-8 with Linux line ends.
stdout_code_page=""
# Only for what this machine cannot run; CTest counts exit code 77 as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }

lib_cleanup() {
  tmux_stop "$sock"
  if [ -n "$private_prefix" ]; then WINEPREFIX="$private_prefix" wineserver -k 2>/dev/null; fi
  rm -rf "$work"
}
trap lib_cleanup EXIT

finish() {  # finish NAME
  if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
  echo "$1: all passed"
  exit 0
}

need_native() {  # need_native PROGRAM...: programs of the native build
  local p
  for p in "$@"; do [ -x "$build/$p" ] || { echo "FAIL: $build/$p missing"; exit 1; }; done
}

native_drives() {
  need_native rirezodo
  drives="$work/drives"
  mkdir -p "$drives/c:" "$drives/d:"
  launch="DOSDRIVES='$drives' '$build/rirezodo'"
  launch_no_terminal=$launch
}

# A private prefix: the project's one copied, its Windows folder hard-linked
# (only read), so that mapping drives leaves the shared one alone. C: is the
# prefix's own drive, D: a fresh folder; no Z: (the whole file system), so
# that the drive scan sees only what the test puts there.
wine_drives() {
  [ -n "${RZ_WIN_BUILD:-}" ] ||
    skip "RZ_WIN_BUILD is not set (RZ_WIN_BUILD=build/win after scripts/build.sh win)"
  local exe shared e
  exe=$(find "$RZ_WIN_BUILD" -maxdepth 1 -iname 'rirezodo.exe' | head -n1)
  [ -n "$exe" ] || { echo "FAIL: no RIREZODO.EXE in $RZ_WIN_BUILD"; exit 1; }
  command -v wine >/dev/null || { echo "FAIL: wine missing"; exit 1; }
  shared=${WINEPREFIX:-$("$src/scripts/wine-prefix.sh")}
  private_prefix="$work/prefix"
  mkdir -p "$private_prefix/drive_c/BIN" "$work/d"
  for e in "$shared"/* "$shared"/.[!.]*; do
    [ -e "$e" ] || continue
    case "$(basename "$e")" in drive_c|dosdevices) ;; *) cp -a "$e" "$private_prefix/" ;; esac
  done
  for e in "$shared/drive_c"/*; do
    if [ "$(basename "$e")" = windows ]; then cp -al "$e" "$private_prefix/drive_c/"; else cp -a "$e" "$private_prefix/drive_c/"; fi
  done
  drives="$private_prefix/dosdevices"
  mkdir -p "$drives"
  ln -sfn ../drive_c "$drives/c:"
  ln -sfn "$work/d" "$drives/d:"
  cp "$exe" "$private_prefix/drive_c/BIN/RIREZODO.EXE"
  export WINEPREFIX="$private_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export SAMPLE_SORTED=1  # Wine lists a folder sorted by name
  launch="wine 'C:\\BIN\\RIREZODO.EXE'"
  # Without a terminal, a Hungarian Windows: Wine takes its locale from LANG
  # (the Linux locale need not be installed), which makes the OEM code page
  # 852 and the ANSI one 1250; standard output and error written to a file
  # or pipe are then code page 852 with Windows line ends. In a terminal the
  # locale stays UTF-8, which Wine needs to draw on it (the program sets
  # the console's code page itself).
  launch_no_terminal="LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 $launch"
  stdout_code_page=cp852
}

# A start directory on a drive without an installation.
bare_start_dir() {
  mkdir -p "$drives/c:/RIREZODO" "$drives/c:/temp"
  printf 'x' > "$drives/c:/README.TXT"
}

# A file the program wrote to standard output or error as UTF-8 text with
# Linux line ends, for grep.
as_utf8() {  # as_utf8 FILE
  if [ -z "$stdout_code_page" ]; then cat "$1"; return; fi
  "$py" -c 'import sys; sys.stdout.write(open(sys.argv[1], "rb").read().decode(sys.argv[2], "replace").replace("\r\n", "\n"))' \
    "$1" "$stdout_code_page"
}

# ---- a real terminal (tmux) ----
screen=""
capture() { screen=$(tmux -L "$sock" capture-pane -p); }
shows() { echo "$screen" | grep -qF -- "$1"; }
row() { echo "$screen" | sed -n "$(($1 + 1))p"; }

wait_for() {  # wait_for TEXT [TENTHS]: until the screen shows it (10 s)
  local i
  for i in $(seq "${2:-100}"); do
    capture
    shows "$1" && return 0
    sleep 0.1
  done
  fail "never shown: $1"
  echo "$screen"
  return 1
}

start_in_terminal() {  # start_in_terminal NAME [COLS ROWS]
  command -v tmux >/dev/null || { echo "FAIL: tmux missing"; exit 1; }
  rm -f "$work/rc.$1"
  tmux_stop "$sock"
  tmux -L "$sock" -f /dev/null new-session -d -x "${2:-80}" -y "${3:-25}" \
    "cd '$drives/c:/RIREZODO' && $launch 2>'$work/err.$1'; echo \$? >'$work/rc.$1'; sleep 60"
}

exit_code() {  # exit_code NAME: the run's exit code, once it has ended (60 s)
  local _
  for _ in $(seq 600); do [ -s "$work/rc.$1" ] && break; sleep 0.1; done
  cat "$work/rc.$1" 2>/dev/null
}
