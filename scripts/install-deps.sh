#!/usr/bin/env bash
# Installs what one kind of use needs on a Debian machine.
#   scripts/install-deps.sh [run|test|bench]   (default: test)
#     run    build and run the Linux program and the sample writer
#     test   everything the test command builds and runs: the native and
#            sanitizer builds, fuzzing, the Windows builds (32-bit and
#            64-bit MinGW-w64) and Wine, 32-bit Wine where Debian has it,
#            LibreOffice Calc without a window (the review report's round
#            trip through a spreadsheet)
#     bench  the benchmarks and what they compare against
# Packages already present are not touched, so a second run is quick.
set -euo pipefail
profile=${1:-test}

run_packages=(g++ cmake ninja-build pkg-config libncurses-dev)
test_packages=(
  "${run_packages[@]}" clang libclang-rt-14-dev diffutils binutils
  libgtest-dev googletest
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  wine wine64 tmux python3 python3-dbfread libreoffice-calc-nogui
)
bench_packages=("${run_packages[@]}" libgtest-dev tmux sqlite3 valgrind python3)

case "$profile" in
  run)   packages=("${run_packages[@]}") ;;
  test)  packages=("${test_packages[@]}") ;;
  bench) packages=("${bench_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|test|bench]" >&2; exit 2 ;;
esac

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
updated=0
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
  apt_install "${missing[@]}"
fi

# The Windows tests run the 32-bit program, which needs Wine's 32-bit half
# from the i386 architecture. Where the registry does not offer it, or the
# kernel cannot start 32-bit programs, the test command falls back to the
# 64-bit program (scripts/test.sh).
no_wine32=/var/tmp/rirezodo-wine32-does-not-run
if [[ $profile == test ]] && ! installed wine32:i386 && [[ ! -e $no_wine32 ]]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
    updated=0
  fi
  ((updated)) || "${sudo_cmd[@]}" apt-get update -qq
  if apt-cache show wine32:i386 >/dev/null 2>&1; then
    echo "Installing: wine32:i386"
    apt_install wine32:i386 || echo "wine32:i386 could not be installed; the Windows tests use the 64-bit build"
  else
    echo "wine32:i386 is not offered here; the Windows tests use the 64-bit build"
  fi
fi
# With wine32 installed the "wine" command always starts the 32-bit loader,
# so on a kernel that cannot run it no Windows program would start at all:
# it is taken away again, and not tried on this machine any more.
if [[ $profile == test ]] && installed wine32:i386 && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo "32-bit programs do not start on this kernel: wine32:i386 removed, the Windows tests use the 64-bit build"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq wine32:i386 >/dev/null
  "${sudo_cmd[@]}" touch "$no_wine32"
fi
