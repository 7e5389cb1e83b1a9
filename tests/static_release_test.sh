#!/usr/bin/env bash
# make package's static release on a fresh copy of the sources:
# spheregen-<version>-linux-<arch>-static.tar.gz for x86-64 and arm64, each
# one folder holding the static program (stripped), the man page, the
# package config and LICENSE. Each program then runs the cases below, the
# x86-64 one in an empty root (chroot into a folder that holds only it) and
# the arm64 one under qemu-aarch64, and its status, output, errors and file
# must be PROGRAM's, this build's own. Then a build here refuses the arm64
# one (find_package), and a cross build for arm64 runs it under qemu.
#   static_release_test.sh SOURCE_DIR PROGRAM
# Exit 77 (skipped) without git to copy the sources with, without dpkg-deb
# (make package makes a .deb too), without Zig or npm to install it with,
# without qemu-aarch64, or where chroot is not allowed.
set -euo pipefail
. "$(dirname "$0")/freshcopy.sh"
src=$1
glibc=$(realpath "$2")
command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
command -v dpkg-deb >/dev/null && command -v qemu-aarch64 >/dev/null || exit 77
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-static-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! "$src/cmake/zig.sh" >/dev/null 2>"$tmp/zig.log"; then
  command -v npm >/dev/null || exit 77
  cat "$tmp/zig.log"
  fail "cmake/zig.sh"
fi
# chroot as root, or as root of a user namespace of one's own.
if [ "$(id -u)" = 0 ]; then
  chroot=(chroot)
elif unshare -r true 2>/dev/null; then
  chroot=(unshare -r chroot)
else
  exit 77
fi

FRESHCOPY "$src" "$tmp/src"
cd "$tmp/src"
b=$tmp/b
make package BUILD="$b" JOBS=4 CMAKE_FLAGS="-DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF" >"$tmp/package.log" 2>&1 ||
  { cat "$tmp/package.log"; fail "make package"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$b/CMakeCache.txt")
[ -n "$version" ] || fail "no version in the build's cache"

# Each case: the arguments, then standard input, then the file it writes
# (- for none). Each runs in a folder of its own.
cases=(
  "-r 100 -b 12 -d Ball -o ball.c||ball.c"                 # options only: the file replaced by rename
  "|30000\n127\nbig.c\nA big ball\n|big.c"                 # the dialogue through a pipe
  "|-7\n5\n-\nOut\n|-"                                     # the mesh to standard output
  "-r 1 -b 2 -d x -o none/x.c||-"                          # a folder that is not there: status 1
  "|5\n0\n|-"                                              # Bands 0: status 3
)
# Runs case $1 with the program $2 in folder $3 through the runner after $3:
# "status" and the file's digest to standard output, its output and errors
# beside them in $3.out and $3.err.
run() {
  local row=$1 prog=$2 dir=$3 status=0 args input file
  shift 3
  IFS='|' read -r args input file <<<"$row"
  # shellcheck disable=SC2086 # the arguments are split as written
  printf %b "$input" | (cd "$dir" && "$@" "$prog" $args >"$dir.out" 2>"$dir.err") || status=$?
  if [ "$file" = - ]; then
    echo "$status"
  else
    echo "$status $(sha256sum <"$dir/$file" | cut -d' ' -f1)"
  fi
}

# This build's status, file, output and errors for each case, once for both
# programs.
wants=()
i=0
for row in "${cases[@]}"; do
  i=$((i + 1))
  mkdir "$tmp/want-$i"
  wants[i]=$(run "$row" "$glibc" "$tmp/want-$i")
done

checked=0
for arch in x86_64 aarch64; do
  name=spheregen-$version-linux-$arch-static
  tgz=$b/$name.tar.gz
  [ -f "$tgz" ] || { ls "$b"; fail "no $tgz"; }
  if tar -tzf "$tgz" | grep -v "^$name/"; then fail "$tgz has files outside $name/"; fi
  mkdir -p "$tmp/$arch"
  tar -xzf "$tgz" -C "$tmp/$arch"
  root=$tmp/$arch/$name
  # shellcheck disable=SC2086 # the list's names, one word each
  for file in bin/spheregen share/man/man1/spheregen.1 share/doc/spheregen/LICENSE $PACKAGECONFIG \
    share/bash-completion/completions/spheregen share/zsh/site-functions/_spheregen \
    share/fish/vendor_completions.d/spheregen.fish; do
    [ -f "$root/$file" ] || fail "$name has no $file"
  done
  cmp -s "$root/share/man/man1/spheregen.1" doc/spheregen.1 || fail "$name: not the man page"
  cmp -s "$root/share/doc/spheregen/LICENSE" LICENSE || fail "$name: not LICENSE"
  grep -q "PACKAGE_VERSION \"$version\"" "$root/lib/cmake/spheregen/spheregenVersionRule.cmake" ||
    fail "$name: the package config is not version $version's"
  program=$root/bin/spheregen
  [ "$arch" = x86_64 ] && machine='X86-64' || machine='AArch64'
  readelf -h "$program" | grep -q "Machine:.*$machine" || fail "$name: not an $arch program"
  if readelf -l "$program" | grep -q INTERP; then fail "$name: the program is not static"; fi
  if readelf -S "$program" | grep -q '\.symtab'; then fail "$name: the program is not stripped"; fi

  i=0
  for row in "${cases[@]}"; do
    i=$((i + 1))
    want=${wants[i]}
    got=$tmp/got-$arch-$i
    mkdir "$got"
    if [ "$arch" = x86_64 ]; then
      # An empty root: nothing of this system's, the program alone.
      cp "$program" "$got/spheregen"
      [ "$(ls -A "$got")" = spheregen ] || fail "the root holds more than the program"
      have=$(run "$row" /spheregen "$got" "${chroot[@]}" "$got")
    else
      have=$(run "$row" "$program" "$got" qemu-aarch64)
    fi
    [ "$have" = "$want" ] || fail "$name, case '$row': status and file $have, this build's $want"
    cmp -s "$got.out" "$tmp/want-$i.out" || fail "$name, case '$row': not this build's output"
    cmp -s "$got.err" "$tmp/want-$i.err" || fail "$name, case '$row': not this build's errors"
    checked=$((checked + 1))
  done
done
[ "$checked" -eq $((2 * ${#cases[@]})) ] || fail "ran $checked cases"

# find_package and the package for the other processor: a build on this
# x86-64 machine refuses the aarch64 release with the reason, and takes
# the x86-64 one found after it; a cross build for aarch64 with qemu as its
# emulator takes the aarch64 one and runs it under qemu. The project is
# tests/downstream/'s, which prints its meshes' counts.
x86=$tmp/x86_64/spheregen-$version-linux-x86_64-static
arm=$tmp/aarch64/spheregen-$version-linux-aarch64-static
mkdir "$tmp/p"
cp tests/downstream/* "$tmp/p"
counts="266 288 62 72"
if "$arm/bin/spheregen" --version >/dev/null 2>&1; then
  echo "this machine runs aarch64 programs itself: the refusal is not tried"
else
  if cmake -S "$tmp/p" -B "$tmp/foreign" -DCMAKE_PREFIX_PATH="$arm" >"$tmp/foreign.log" 2>&1; then
    fail "a build on $(uname -m) configured with the aarch64 spheregen"
  fi
  tr -s ' \n' '  ' <"$tmp/foreign.log" | grep -qF "version: $version, for linux-aarch64: this linux-x86_64 build cannot run its program" ||
    { cat "$tmp/foreign.log"; fail "the refusal of the aarch64 spheregen does not say why"; }
fi
cmake -S "$tmp/p" -B "$tmp/both" -DCMAKE_PREFIX_PATH="$arm;$x86" >"$tmp/both.log" 2>&1 &&
  cmake --build "$tmp/both" >>"$tmp/both.log" 2>&1 || { cat "$tmp/both.log"; fail "the build with both releases on its path"; }
[ "$("$tmp/both/counts")" = "$counts" ] || fail "the build with both releases on its path: counts $("$tmp/both/counts")"
grep -qx "spheregen_DIR:PATH=$x86/lib/cmake/spheregen" "$tmp/both/CMakeCache.txt" || fail "the x86-64 release was not the one taken"
cmake -S "$tmp/p" -B "$tmp/cross" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/zig.cmake" -DSPHEREGEN_ZIG_TARGET=aarch64-linux-musl \
  -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64 -Dspheregen_DIR="$arm/lib/cmake/spheregen" >"$tmp/cross.log" 2>&1 &&
  cmake --build "$tmp/cross" >>"$tmp/cross.log" 2>&1 || { cat "$tmp/cross.log"; fail "the cross build with the aarch64 spheregen"; }
[ "$(qemu-aarch64 "$tmp/cross/counts")" = "$counts" ] || fail "the cross build: counts $(qemu-aarch64 "$tmp/cross/counts")"
echo "find_package: the release for another processor refused with its reason, taken by a cross build for it under qemu"
echo "make package: the static releases for x86_64 and aarch64 hold the program, the man page, the package config and LICENSE, and write this build's bytes"
