#!/usr/bin/env bash
# The preparation benchmark, side by side in one run:
#   - one data folder of 99,999 customers (three index files, one keyed
#     with HUNGKEY) and 20,000 partners prepared on the headless screen and
#     on the real terminal (ncursesw in a detached 80x25 tmux session):
#     wall and processor time, records per second, peak memory; on the
#     headless screen with the detailed address split (--detailed); and on
#     both screens as users start it, with the backups (the folder's files
#     saved first, the manifest kept), beside the preparation alone (as
#     with --no-backup);
#   - the same preparation on folders a tenth and ten times the size (peak
#     memory against table size);
#   - copying the folder's customer and partner table and index files with
#     cp (with and without fsync), the input/output floor, and sha256sum of
#     them, the floor of their checksums;
#   - SQLite doing the like-for-like work on the same data: each of the two
#     tables rewritten with eight more columns (its records not marked
#     deleted) and the same number of indexes built over the same fields
#     (bench/sqlite_like_for_like.py);
#   - one index over one million keys, built from keys in memory and from a
#     table, beside SQLite's CREATE INDEX over the same keys (ntx_bench).
#
#   bench/run-benchmarks.sh [--rounds N] [--reference REV]
#
# --rounds: best of N rounds (default 3). --reference: also builds
# folder_bench of the git revision REV (in build/bench-ref; this revision's
# bench/folder_bench.cpp over REV's code) and checks that the preparation
# with backups writes byte-identical tables, index files, backups,
# manifests and log there and here, on the benchmark folder and the sample
# installation's folders.
#
# Installs what is missing, builds the native (RelWithDebInfo) programs it
# needs, works in build/bench and writes the table to build/bench/results.md.
# Wall times on a busy machine are upper bounds; processor times are the
# figures to compare.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
reference=""
while (($#)); do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    *) echo "usage: bench/run-benchmarks.sh [--rounds N] [--reference REV]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh" bench
"$root/scripts/build.sh" native mksample ntxcheck folder_bench ntx_bench
build="$root/build/native"
out="$root/build/bench"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DOSDRIVES
sock="rzbench$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; }
trap cleanup EXIT
rm -rf "$out"
mkdir -p "$out"

# A sample installation; its CEG1 folder is the one prepared.
sample() {  # sample DIR [CUSTOMERS PARTNERS]
  mkdir -p "$1/c:" "$1/d:"
  (cd "$1/c:" && DOSDRIVES="$1" "$build/mksample" ${2:+--customers "$2" --partners "$3"})
}
echo "== writing the sample installations"
sample "$out/sample" 99999 20000
sample "$out/small" 9999 2000
folder="$out/sample/c:/ORTEX/CEG1"
# Ten times the folder: its customer and partner records repeated ten
# times (mksample's customer codes stop at five digits); the old index
# files only lend their keys, the preparation builds them anew.
mkdir -p "$out/large/CEG1"
cp "$folder"/* "$out/large/CEG1/"
for t in I_TVEVO I_PARTN; do
  python3 - "$folder/$t.DBF" "$out/large/CEG1/$t.DBF" 10 <<'PY'
import struct, sys
src, dst, times = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, 'rb').read()
count, header, length = struct.unpack('<IHH', data[4:12])
records = data[header:header + count * length]
with open(dst, 'wb') as f:
    f.write(data[:4] + struct.pack('<I', count * times) + data[8:header])
    for _ in range(times):
        f.write(records)
    f.write(b'\x1a')
PY
done

# The folder must be what the figures claim: three customer index files,
# one of them keyed with HUNGKEY.
keys=$(cd "$folder" && for f in I_TVEVO?.NTX; do DOSDRIVES="$out/sample" "$build/ntxcheck" \
  "C:\\ORTEX\\CEG1\\$f" "C:\\ORTEX\\CEG1\\I_TVEVO.DBF"; done)
if [ "$(echo "$keys" | grep -c '^ok:')" != 3 ] || ! echo "$keys" | grep -q 'HUNGKEY'; then
  echo "the sample's customer indexes are not the expected three:"; echo "$keys"; exit 1
fi

# key=value lines of a figures file.
figure() { sed -n "s/^$2=//p" "$1"; }

# One round on the terminal: folder_bench in a detached 80x25 tmux session
# (standard output is the screen there; the figures come from the file).
terminal_round() {  # terminal_round FIGURES [WORK [OPTION]]
  rm -f "$out/terminal.rc"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "'$build/folder_bench' --terminal ${3:-} --rounds 1 --work '${2:-$out/terminal}' \
       --figures '$1' '$folder' 2>'$out/terminal.err'; echo \$? >'$out/terminal.rc'"
  for _ in $(seq 1200); do [ -s "$out/terminal.rc" ] && break; sleep 0.5; done
  if [ "$(cat "$out/terminal.rc" 2>/dev/null)" != 0 ]; then
    echo "the terminal run failed: $(cat "$out/terminal.err" 2>/dev/null)"; exit 1
  fi
}
# The best wall and processor time and the highest peak memory of the
# rounds' figure files, as one figures file.
combine() {  # combine OUT FILE...
  local target=$1; shift
  { grep -h '^customers=\|^partners=\|^mode=' "$1"
    echo "rounds=$#"
    awk -F= '$1 == "wall_s" && (w == "" || $2 < w) { w = $2 }
             $1 == "cpu_s" && (c == "" || $2 < c) { c = $2 }
             $1 == "maxrss_mb" && $2 > m { m = $2 }
             END { print "wall_s=" w; print "cpu_s=" c; print "maxrss_mb=" m }' "$@"
  } >"$target"
}

# Headless and terminal rounds take turns, so that both see the same load
# of a busy machine.
echo "== preparation, headless, on the terminal (tmux 80x25), with --detailed, and both screens with backups, taking turns"
for r in $(seq "$rounds"); do
  "$build/folder_bench" --headless --rounds 1 --work "$out/headless" \
    --figures "$out/headless-$r.txt" "$folder" >/dev/null
  terminal_round "$out/terminal-$r.txt"
  "$build/folder_bench" --headless --detailed --rounds 1 --work "$out/detailed" \
    --figures "$out/detailed-$r.txt" "$folder" >/dev/null
  "$build/folder_bench" --headless --backup --rounds 1 --work "$out/backup" \
    --figures "$out/backup-$r.txt" "$folder" >/dev/null
  terminal_round "$out/terminal-backup-$r.txt" "$out/terminal-backup" --backup
  printf 'round %d: headless %.3f s wall, %.3f s cpu; terminal %.3f s wall, %.3f s cpu; detailed %.3f s wall, %.3f s cpu\n' "$r" \
    "$(figure "$out/headless-$r.txt" wall_s)" "$(figure "$out/headless-$r.txt" cpu_s)" \
    "$(figure "$out/terminal-$r.txt" wall_s)" "$(figure "$out/terminal-$r.txt" cpu_s)" \
    "$(figure "$out/detailed-$r.txt" wall_s)" "$(figure "$out/detailed-$r.txt" cpu_s)"
  printf '         with backups: headless %.3f s wall, %.3f s cpu; terminal %.3f s wall, %.3f s cpu\n' \
    "$(figure "$out/backup-$r.txt" wall_s)" "$(figure "$out/backup-$r.txt" cpu_s)" \
    "$(figure "$out/terminal-backup-$r.txt" wall_s)" "$(figure "$out/terminal-backup-$r.txt" cpu_s)"
done
combine "$out/headless.txt" "$out/headless"-*.txt
combine "$out/terminal.txt" "$out/terminal"-[0-9]*.txt
combine "$out/detailed.txt" "$out/detailed"-*.txt
combine "$out/backup.txt" "$out/backup"-*.txt
combine "$out/terminal-backup.txt" "$out/terminal-backup"-*.txt

echo "== preparation, headless, on folders a tenth and ten times the size"
"$build/folder_bench" --headless --rounds 1 --work "$out/small-headless" \
  --figures "$out/small.txt" "$out/small/c:/ORTEX/CEG1"
"$build/folder_bench" --headless --rounds 1 --work "$out/large-headless" \
  --figures "$out/large.txt" "$out/large/CEG1"

# Both screens must have produced the same tables and indexes, and every
# index must match its table.
for f in "$out/headless/c:/DATA/CEG1"/I_TVEVO* "$out/headless/c:/DATA/CEG1"/I_PARTN*; do
  cmp -s "$f" "$out/terminal/c:/DATA/CEG1/$(basename "$f")" \
    || { echo "headless and terminal results differ: $(basename "$f")"; exit 1; }
done
(cd "$out/headless/c:/DATA/CEG1" && for f in I_TVEVO?.NTX I_PARTN?.NTX; do
  DOSDRIVES="$out/headless" "$build/ntxcheck" "C:\\DATA\\CEG1\\$f" "C:\\DATA\\CEG1\\${f%?.NTX}.DBF" >/dev/null \
    || { echo "$f does not match its table"; exit 1; }
done)

echo "== copying the same table and index files with cp"
shopt -s nullglob
files=("$folder"/I_TVEVO*.DBF "$folder"/I_TVEVO*.NTX "$folder"/I_PARTN*.DBF "$folder"/I_PARTN*.NTX)
shopt -u nullglob
TIMEFORMAT='%R %U %S'
# best_round BY ROUND [ARG...]: runs ROUND (which prints "wall user sys")
# once per round and prints "wall cpu" of the best one: least wall time
# (BY 1) or least processor time (BY 2).
best_round() {
  local by=$1 best="" t
  shift
  for _ in $(seq "$rounds"); do
    t=$("$@" | awk '{ printf "%.3f %.3f", $1, $2 + $3 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" -v k="$by" 'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[k] < y[k]) }'; then
      best=$t
    fi
  done
  echo "$best"
}
cp_round() {  # cp_round [sync]
  rm -rf "$out/cp"; mkdir -p "$out/cp"
  if [ "${1:-}" = sync ]; then
    { time { cp "${files[@]}" "$out/cp/" && sync "$out/cp"/*; }; } 2>&1
  else
    { time cp "${files[@]}" "$out/cp/"; } 2>&1
  fi
}
cp_plain=$(best_round 1 cp_round)
cp_sync=$(best_round 1 cp_round sync)
cp_bytes=$(du -cb "${files[@]}" | tail -1 | cut -f1)
echo "cp of ${#files[@]} files, $cp_bytes bytes: $cp_plain (wall, cpu); with fsync: $cp_sync"
sum_round() { { time sha256sum "${files[@]}" >/dev/null; } 2>&1; }
sums=$(best_round 2 sum_round)
echo "sha256sum of them: $sums (wall, cpu)"

echo "== SQLite doing the like-for-like work on the same customers and partners"
python3 "$root/bench/sqlite_like_for_like.py" load "$folder" "$out/like.db"
python3 "$root/bench/sqlite_like_for_like.py" script >"$out/like.sql"
sqlite_round() {  # each round on a fresh copy of the loaded tables
  cp "$out/like.db" "$out/like-work.db"
  { /usr/bin/time -f '%e %U %S' sqlite3 "$out/like-work.db" <"$out/like.sql" >/dev/null; } 2>&1 | tail -1
}
like=$(best_round 2 sqlite_round)
echo "SQLite like-for-like: $like (wall, cpu)"

if [ -n "$reference" ]; then
  echo "== the same preparation by revision $reference: byte-identical results"
  ref="$root/build/bench-ref"
  rm -rf "$ref/src"; mkdir -p "$ref/src"
  git -C "$root" archive "$reference" | tar -x -C "$ref/src"
  # The same measuring program over the reference's code (its own may lack
  # the options used here). Where the reference's interfaces differ and it
  # does not build, the reference's own program compares the preparation
  # without backups.
  cp "$root/bench/folder_bench.cpp" "$ref/src/bench/folder_bench.cpp"
  cmake -S "$ref/src" -B "$ref/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ_BUILD_TESTS=OFF >/dev/null
  backup=(--backup)
  if ! cmake --build "$ref/build" -j2 --target folder_bench >/dev/null 2>&1; then
    git -C "$root" show "$reference:bench/folder_bench.cpp" >"$ref/src/bench/folder_bench.cpp"
    cmake --build "$ref/build" -j2 --target folder_bench >/dev/null
    backup=()
    echo "(this folder_bench does not build over $reference: compared without backups)"
  fi
  sample "$out/default"  # the sample installation as mksample writes it by default
  for f in sample/c:/ORTEX/CEG1 small/c:/ORTEX/CEG1 default/c:/ORTEX/CEG1 default/d:/ADAT/CEG2; do
    name=$(basename "$f")
    rm -rf "$out/same-new" "$out/same-ref"
    "$build/folder_bench" --headless "${backup[@]}" --rounds 1 --work "$out/same-new" "$out/$f" >/dev/null
    "$ref/build/folder_bench" --headless "${backup[@]}" --rounds 1 --work "$out/same-ref" "$out/$f" >/dev/null
    # The backup folder is named by the time of the run: one name for both.
    for side in same-new same-ref; do
      [ "${#backup[@]}" = 0 ] && break
      bak=("$out/$side/c:/DATA/$name/RIREZODO.BAK"/*)
      if [ "${#bak[@]}" != 1 ] || [ ! -s "${bak[0]}/MANIFEST.TXT" ]; then
        echo "$side: no backup with a manifest in $f"; exit 1
      fi
      mv "${bak[0]}" "$out/$side/c:/DATA/$name/RIREZODO.BAK/STAMP"
    done
    if ! diff -r "$out/same-ref/c:/DATA/$name" "$out/same-new/c:/DATA/$name" >/dev/null ||
       ! cmp -s "$out/same-ref/c:/RIREZODO/BENCH.LOG" "$out/same-new/c:/RIREZODO/BENCH.LOG"; then
      echo "the results on $f differ from those of $reference"; exit 1
    fi
    echo "$f: tables, index files${backup:+, backups, manifest} and log byte-identical"
  done
fi

echo "== one index over one million keys, and SQLite"
"$build/ntx_bench" 1000000 --build-only | tee "$out/ntx.txt"
ntx_wall=$(sed -n 's/^build: .* in \([0-9.]*\) s, cpu \([0-9.]*\) s.*/\1/p' "$out/ntx.txt")
ntx_cpu=$(sed -n 's/^build: .* in \([0-9.]*\) s, cpu \([0-9.]*\) s.*/\2/p' "$out/ntx.txt")
tab_wall=$(sed -n 's/^build from a table: .* in \([0-9.]*\) s, cpu \([0-9.]*\) s.*/\1/p' "$out/ntx.txt")
tab_cpu=$(sed -n 's/^build from a table: .* in \([0-9.]*\) s, cpu \([0-9.]*\) s.*/\2/p' "$out/ntx.txt")
sq_wall=$(sed -n 's/^sqlite CREATE INDEX .*: \([0-9.]*\) s, cpu \([0-9.]*\) s;.*/\1/p' "$out/ntx.txt")
sq_cpu=$(sed -n 's/^sqlite CREATE INDEX .*: \([0-9.]*\) s, cpu \([0-9.]*\) s;.*/\2/p' "$out/ntx.txt")
if [ -z "$sq_wall" ]; then echo "no SQLite figures"; exit 1; fi

# ---- the table --------------------------------------------------------------
h="$out/headless.txt" t="$out/terminal.txt" s="$out/small.txt" l="$out/large.txt" d="$out/detailed.txt"
b="$out/backup.txt" tb="$out/terminal-backup.txt"
records=$(( $(figure "$h" customers) + $(figure "$h" partners) ))
awk -v hw="$(figure "$h" wall_s)" -v hc="$(figure "$h" cpu_s)" -v hm="$(figure "$h" maxrss_mb)" \
    -v tw="$(figure "$t" wall_s)" -v tc="$(figure "$t" cpu_s)" -v tm="$(figure "$t" maxrss_mb)" \
    -v sw="$(figure "$s" wall_s)" -v sc="$(figure "$s" cpu_s)" -v sm="$(figure "$s" maxrss_mb)" \
    -v lw="$(figure "$l" wall_s)" -v lc="$(figure "$l" cpu_s)" -v lm="$(figure "$l" maxrss_mb)" \
    -v dw="$(figure "$d" wall_s)" -v dc="$(figure "$d" cpu_s)" -v dm="$(figure "$d" maxrss_mb)" \
    -v bw="$(figure "$b" wall_s)" -v bc="$(figure "$b" cpu_s)" -v bm="$(figure "$b" maxrss_mb)" \
    -v uw="$(figure "$tb" wall_s)" -v uc="$(figure "$tb" cpu_s)" -v um="$(figure "$tb" maxrss_mb)" \
    -v sums="$sums" \
    -v ln="$(( $(figure "$l" customers) + $(figure "$l" partners) ))" \
    -v cus="$(figure "$h" customers)" -v par="$(figure "$h" partners)" -v n="$records" \
    -v scus="$(figure "$s" customers)" -v spar="$(figure "$s" partners)" \
    -v cp="$cp_plain" -v cps="$cp_sync" -v bytes="$cp_bytes" \
    -v nw="$ntx_wall" -v nc="$ntx_cpu" -v tbw="$tab_wall" -v tbc="$tab_cpu" \
    -v qw="$sq_wall" -v qc="$sq_cpu" -v like="$like" -v rounds="$rounds" '
function ok(c) { return c ? "met" : "MISSED" }
BEGIN {
  split(cp, c, " "); split(cps, cs, " "); split(like, q, " "); split(sums, u, " ");
  sn = scus + spar;
  printf "Best of %d rounds; %d customers + %d partners = %d records.\n\n", rounds, cus, par, n
  print "| What | Wall | CPU | Records/s (wall / CPU) | Peak memory | Ratio | Goal |"
  print "|---|---|---|---|---|---|---|"
  printf "| Folder prepared, headless | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | | CPU at most 0.5 s: %s; 16 MB: %s |\n", \
    hw, hc, n / hw, n / hc, hm, ok(hc <= 0.5), ok(hm <= 16)
  printf "| Folder prepared, terminal (tmux 80x25) | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | terminal/headless %.2f (CPU %.2f) | within 1.1x headless: %s (CPU %s); 16 MB: %s |\n", \
    tw, tc, n / tw, n / tc, tm, tw / hw, tc / hc, ok(tw <= 1.1 * hw), ok(tc <= 1.1 * hc), ok(tm <= 16)
  printf "| Folder prepared, headless, --detailed | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | detailed/headless %.2f (CPU %.2f) | at most 1.2x the default split: %s (CPU %s); 16 MB: %s |\n", \
    dw, dc, n / dw, n / dc, dm, dw / hw, dc / hc, ok(dw <= 1.2 * hw), ok(dc <= 1.2 * hc), ok(dm <= 16)
  printf "| Folder prepared, headless, with backups (the default run) | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | backups/--no-backup %.2f (CPU %.2f) | at most 1.3x --no-backup: %s (CPU %s) |\n", \
    bw, bc, n / bw, n / bc, bm, bw / hw, bc / hc, ok(bw <= 1.3 * hw), ok(bc <= 1.3 * hc)
  printf "| Folder prepared, terminal, with backups (the default run) | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | backups/--no-backup %.2f (CPU %.2f); /SQLite %.2f (CPU %.2f) | no more than SQLite: %s (CPU %s) |\n", \
    uw, uc, n / uw, n / uc, um, uw / tw, uc / tc, uw / q[1], uc / q[2], ok(uw <= q[1]), ok(uc <= q[2])
  printf "| Folder a tenth the size (%d records), headless, 1 round | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | | 16 MB: %s |\n", \
    sn, sw, sc, sn / sw, sn / sc, sm, ok(sm <= 16)
  printf "| Folder ten times the size (%d records), headless, 1 round | %.2f s | %.2f s | %.0f / %.0f | %.1f MB | ten times/folder %.1f (CPU %.1f) | at most 10x (linear): %s (CPU %s); 16 MB: %s |\n", \
    ln, lw, lc, ln / lw, ln / lc, lm, lw / hw, lc / hc, ok(lw <= 10 * hw), ok(lc <= 10 * hc), ok(lm <= 16)
  printf "| SQLite, like-for-like work on the same records | %.2f s | %.2f s | | | preparation/SQLite %.2f (CPU %.2f) | at most 1.0: %s (CPU %s) |\n", \
    q[1], q[2], hw / q[1], hc / q[2], ok(hw <= q[1]), ok(hc <= q[2])
  printf "| cp of the same table and index files (%.1f MB) | %.3f s | %.3f s | | | preparation/cp %.0f |  |\n", \
    bytes / 1048576, c[1], c[2], hw / c[1]
  printf "| cp and fsync of them | %.3f s | %.3f s | | | preparation/(cp+fsync) %.0f | within 15x: %s |\n", \
    cs[1], cs[2], hw / cs[1], ok(hw <= 15 * cs[1])
  printf "| sha256sum of them | %.3f s | %.3f s | | | %.0f MB/s (CPU) | |\n", \
    u[1], u[2], (u[2] > 0 ? bytes / 1048576 / u[2] : 0)
  printf "| Index build, 1,000,000 keys of 30 bytes from memory | %.2f s | %.2f s | | | SQLite/this %.2f (CPU %.2f) | not slower than SQLite: %s |\n", \
    nw, nc, qw / nw, qc / nc, ok(nw <= qw) " (CPU " ok(nc <= qc) ")"
  printf "| Index build from a 1,000,000-record table | %.2f s | %.2f s | | | SQLite/this %.2f (CPU %.2f) | not slower than SQLite: %s |\n", \
    tbw, tbc, qw / tbw, qc / tbc, ok(tbw <= qw) " (CPU " ok(tbc <= qc) ")"
  printf "| SQLite CREATE INDEX over the same keys | %.2f s | %.2f s | | | | |\n", qw, qc
}' | tee "$out/results.md"
echo
echo "Table written to $out/results.md"
