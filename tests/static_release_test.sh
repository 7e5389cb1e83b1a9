#!/usr/bin/env bash
# make package's static release on a fresh copy of the sources:
# spheregen-<version>-linux-<arch>-static.tar.gz for x86-64 and arm64, each
# one folder holding the static program (stripped), the man page, the
# package config and LICENSE. Each program then runs the cases below, the
# x86-64 one in an empty root (chroot into a folder that holds only it) and
# the arm64 one under qemu-aarch64, and its status, output, errors and file
# must be PROGRAM's, this build's own.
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
  for file in bin/spheregen share/man/man1/spheregen.1 share/doc/spheregen/LICENSE \
    lib/cmake/spheregen/spheregenConfig.cmake lib/cmake/spheregen/spheregenConfigVersion.cmake \
    lib/cmake/spheregen/SpheregenAddMesh.cmake lib/cmake/spheregen/spheregenTargets.cmake \
    share/pkgconfig/spheregen.pc share/bash-completion/completions/spheregen share/zsh/site-functions/_spheregen \
    share/fish/vendor_completions.d/spheregen.fish; do
    [ -f "$root/$file" ] || fail "$name has no $file"
  done
  cmp -s "$root/share/man/man1/spheregen.1" doc/spheregen.1 || fail "$name: not the man page"
  cmp -s "$root/share/doc/spheregen/LICENSE" LICENSE || fail "$name: not LICENSE"
  grep -q "PACKAGE_VERSION \"$version\"" "$root/lib/cmake/spheregen/spheregenConfigVersion.cmake" ||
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
echo "make package: the static releases for x86_64 and aarch64 hold the program, the man page, the package config and LICENSE, and write this build's bytes"
