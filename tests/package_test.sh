#!/usr/bin/env bash
# make package on a fresh copy of the sources, and what the packages hold:
#   package_test.sh SOURCE_DIR          the .deb and the .tar.gz
#   package_test.sh SOURCE_DIR windows  the .zip of the MinGW-w64 cross build
# Each holds the program (stripped), the man page, the package config and
# the licence. The packages are listed and unpacked, never installed.
# Exit 77 (skipped) without git to copy the sources with, without dpkg-deb
# (not a Debian system), or, for windows, without the cross compiler.
set -euo pipefail
. "$(dirname "$0")/freshcopy.sh"
src=$1
target=${2:-linux}
command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
if [ "$target" = windows ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || exit 77
  flags=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
else
  command -v dpkg-deb >/dev/null || exit 77
  # The static release has a test of its own (static_release_test.sh).
  flags="-DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_STATIC_RELEASE=OFF"
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

FRESHCOPY "$src" "$tmp/src"
cd "$tmp/src"
b=$tmp/b
make package BUILD="$b" JOBS=4 CMAKE_FLAGS="$flags" >"$tmp/package.log" 2>&1 ||
  { cat "$tmp/package.log"; fail "make package"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$b/CMakeCache.txt")
[ -n "$version" ] || fail "no version in the build's cache"

# The files of a package's tree under ROOT that every package holds, the
# program named PROGRAM and the licence LICENCE.
parts_in() {
  local root=$1 program=$2 licence=$3 file
  for file in "$program" share/man/man1/spheregen.1 "$licence" \
    lib/cmake/spheregen/spheregenConfig.cmake lib/cmake/spheregen/spheregenConfigVersion.cmake \
    lib/cmake/spheregen/SpheregenAddMesh.cmake lib/cmake/spheregen/spheregenTargets.cmake; do
    [ -f "$root/$file" ] || fail "$root has no $file"
  done
  cmp -s "$root/share/man/man1/spheregen.1" doc/spheregen.1 || fail "$root: not the man page"
  cmp -s "$root/$licence" LICENSE || fail "$root/$licence is not LICENSE"
  grep -q "PACKAGE_VERSION \"$version\"" "$root/lib/cmake/spheregen/spheregenConfigVersion.cmake" ||
    fail "$root: the package config is not version $version's"
}

if [ "$target" = windows ]; then
  zip=$b/spheregen-$version-win64.zip
  [ -f "$zip" ] || { ls "$b"; fail "no $zip"; }
  mkdir "$tmp/zip"
  (cd "$tmp/zip" && cmake -E tar xf "$zip")
  root=$tmp/zip/spheregen-$version-win64
  parts_in "$root" bin/spheregen.exe share/doc/spheregen/LICENSE
  [ "$(head -c 2 "$root/bin/spheregen.exe")" = MZ ] || fail "spheregen.exe is not a Windows program"
  if x86_64-w64-mingw32-objdump -h "$root/bin/spheregen.exe" | grep '\.debug' >/dev/null; then fail "spheregen.exe is not stripped"; fi
  echo "make package: $(basename "$zip") holds the program, the man page, the package config and LICENSE"
  exit 0
fi

deb=$b/spheregen_${version}_$(dpkg --print-architecture).deb
tgz=$b/spheregen-$version-Linux.tar.gz
[ -f "$deb" ] || { ls "$b"; fail "no $deb"; }
[ -f "$tgz" ] || { ls "$b"; fail "no $tgz"; }

# The .deb: its fields, its files owned by root, and its tree.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = spheregen ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
name_and_address='^[^<>]+ <[^<>@]+@[^<>@]+>$'
[[ "$(field Maintainer)" =~ $name_and_address ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | head -n 1)" = "polygon model of a sphere as a C source file" ] ||
  fail "Description: $(field Description | head -n 1)"
[ "$(field Description | sed -n 2p)" != "" ] || fail "no long description"
if dpkg-deb -c "$deb" | grep -v ' root/root '; then fail "files not owned by root"; fi
mkdir "$tmp/deb"
dpkg-deb -x "$deb" "$tmp/deb"
parts_in "$tmp/deb/usr" bin/spheregen share/doc/spheregen/copyright
[ ! -e "$tmp/deb/usr/share/doc/spheregen/LICENSE" ] || fail "the .deb has LICENSE beside copyright"
program=$tmp/deb/usr/bin/spheregen
if readelf -S "$program" | grep '\.symtab' >/dev/null; then fail "the .deb's program is not stripped"; fi
"$program" --version | grep "^spheregen $version" >/dev/null || fail "the .deb's program does not run"
# A program that needs shared libraries needs the C library's package at least.
depends=$(field Depends)
if readelf -d "$program" | grep NEEDED >/dev/null; then
  libc='(^|, )libc6 \(>= [^)]+\)'
  [[ "$depends" =~ $libc ]] || fail "Depends: '$depends'"
else
  [ -z "$depends" ] || fail "a static program with Depends: $depends"
fi

# The .tar.gz: one folder holding the same tree.
if tar -tzf "$tgz" | grep -v "^spheregen-$version-Linux/"; then fail "the .tar.gz has files outside its folder"; fi
mkdir "$tmp/tgz"
tar -xzf "$tgz" -C "$tmp/tgz"
root=$tmp/tgz/spheregen-$version-Linux
parts_in "$root" bin/spheregen share/doc/spheregen/LICENSE
cmp -s "$root/bin/spheregen" "$program" || fail "the .tar.gz's program is not the .deb's"
echo "make package: $(basename "$deb") ($depends) and $(basename "$tgz") hold the program, the man page, the package config and the licence"
