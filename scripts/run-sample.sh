#!/usr/bin/env bash
# Runs the program on a sample installation, in this terminal.
#   scripts/run-sample.sh [mksample options: --customers N --partners N --seed S]
# Installs what is missing for it, builds the Linux program and the sample
# writer (the release configuration, nothing else), writes a fresh sample
# installation into build/sample (drive folders c: and d:, never a real drive
# of this machine) and starts the program there with C:\RIREZODO, the start
# directory, as the working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" release rirezodo mksample
build="$root/build/release"

sample="$root/build/sample"
rm -rf "$sample"
"$build/mksample" --into "$sample" "$@"

cat <<EOF

Sample installation written to $sample
  C:\\TQEXE               start-up batch files and the application directory
  C:\\ORTEX\\CEG1, CEG3    company data folders (CEG3 has no invoice yet)
  D:\\ADAT\\CEG2           a company data folder on drive D:
  C:\\RIREZODO            the start directory (new definitions and forms)

At the prompt press Enter to accept TQEXE (or type it), answer the questions
with I (yes) or N (no), and press a key at the end. Press Enter to start.
EOF
read -r _ || true

cd "$sample/c:/RIREZODO"
set +e
DOSDRIVES="$sample" "$build/rirezodo"
code=$?
set -e
echo "rirezodo ended with exit code $code."
echo "Log: $sample/c:/RIREZODO/VevOdedivozeRuvaviriro.LOG (code page 1250;"
echo "     iconv -f cp1250 -t utf-8 shows it); converted tables under $sample."
exit "$code"
