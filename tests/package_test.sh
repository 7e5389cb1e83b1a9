#!/usr/bin/env bash
# make package on a fresh copy of the sources, and what the packages hold:
#   package_test.sh SOURCE_DIR          the .deb and the .tar.gz
#   package_test.sh SOURCE_DIR windows  the .zip of the MinGW-w64 cross build
# Each holds the program (stripped), the man page, the package config, the
# pkg-config file, README.md and the licence, and but for Windows the shells'
# completions, and is named for its system and processor; the
# .deb has Debian's forms of them, and lintian finds nothing to say of it.
# An install made from the build folder before make package is removed
# whole by make uninstall after it. The same sources copied to another
# place give packages of the same bytes there (with the same
# SOURCE_DATE_EPOCH).
# The packages are listed and unpacked, never installed.
# Exit 77 (skipped) without git to copy the sources with, without pkg-config,
# without dpkg-deb (not a Debian system), or, for windows, without the cross
# compiler; and,
# every other check passed, without lintian.
set -euo pipefail
. "$(dirname "$0")/freshcopy.sh"
src=$1
target=${2:-linux}
command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
command -v pkg-config >/dev/null || { echo "no pkg-config: the packages' pkg-config file cannot be read"; exit 77; }
if [ "$target" = windows ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || exit 77
  flags=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
else
  command -v dpkg-deb >/dev/null || exit 77
  # The static release and the page have tests of their own
  # (static_release_test.sh, web_test.sh).
  flags="-DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_STATIC_RELEASE=OFF -DSPHEREGEN_WEB=OFF"
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The same sources, copied to another place and built there in a folder of
# another name, give packages of the same bytes as the packages named.
same_elsewhere() {
  local other=$tmp/another/place package
  FRESHCOPY "$src" "$other/src"
  (cd "$other/src" && make package BUILD="$other/build-elsewhere" JOBS=4 CMAKE_FLAGS="$flags") >"$tmp/other.log" 2>&1 ||
    { cat "$tmp/other.log"; fail "make package in another place"; }
  for package in "$@"; do
    cmp "$package" "$other/build-elsewhere/${package##*/}" >&2 || fail "$(basename "$package") differs when built in another place"
  done
  echo "make package: the same bytes built in another place"
}

FRESHCOPY "$src" "$tmp/src"
cd "$tmp/src"
b=$tmp/b
# Whoever makes the package is its maintainer, as Debian's tools find them;
# the files in it have the time SOURCE_DATE_EPOCH gives.
export DEBFULLNAME="Package Test" DEBEMAIL=package-test@example.org SOURCE_DATE_EPOCH=1700000000
# Installed from the same build folder first: make uninstall afterwards
# removes that install, though the packages were staged in between.
if [ "$target" = linux ]; then
  make install BUILD="$b" JOBS=4 CMAKE_FLAGS="$flags" PREFIX="$tmp/inst" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "make install"; }
fi
make package BUILD="$b" JOBS=4 CMAKE_FLAGS="$flags" >"$tmp/package.log" 2>&1 ||
  { cat "$tmp/package.log"; fail "make package"; }
if [ "$target" = linux ]; then
  make uninstall BUILD="$b" >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "make uninstall"; }
  [ -z "$(find "$tmp/inst" ! -type d)" ] || fail "make uninstall after make package left $(find "$tmp/inst" ! -type d)"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$b/CMakeCache.txt")
[ -n "$version" ] || fail "no version in the build's cache"

# The files of a package's tree under ROOT that every package holds, the
# program named PROGRAM, the licence LICENCE and the man page MANUAL
# (compressed when its name ends in .gz), and the shells' completions, zsh's
# in the folder ZSH (none for Windows, where ZSH is empty). The pkg-config
# file names the program wherever the tree is.
parts_in() {
  local root=$1 program=$2 licence=$3 manual=$4 zsh=${5-} file
  local completions="share/bash-completion/completions/spheregen share/fish/vendor_completions.d/spheregen.fish"
  # shellcheck disable=SC2086 # the lists' names, one word each
  for file in "$program" "$manual" "$licence" share/doc/spheregen/README.md $PACKAGECONFIG \
    ${zsh:+$zsh/_spheregen $completions}; do
    [ -f "$root/$file" ] || fail "$root has no $file"
  done
  [ -n "$zsh" ] || [ ! -e "$root/share/bash-completion" ] || fail "$root has completions for bash"
  [ "$(realpath "$(PKG_CONFIG_PATH=$root/share/pkgconfig pkg-config --variable=spheregen spheregen)")" = "$(realpath "$root/$program")" ] ||
    fail "$root: pkg-config does not name $program"
  [ "$(PKG_CONFIG_PATH=$root/share/pkgconfig pkg-config --modversion spheregen)" = "$version" ] ||
    fail "$root: pkg-config does not give version $version"
  case $manual in
  *.gz) zcat "$root/$manual" | cmp -s - doc/spheregen.1 || fail "$root: not the man page" ;;
  *) cmp -s "$root/$manual" doc/spheregen.1 || fail "$root: not the man page" ;;
  esac
  cmp -s "$root/$licence" LICENSE || fail "$root/$licence is not LICENSE"
  cmp -s "$root/share/doc/spheregen/README.md" README.md || fail "$root: not the README"
  grep -q "PACKAGE_VERSION \"$version\"" "$root/lib/cmake/spheregen/spheregenVersionRule.cmake" ||
    fail "$root: the package config is not version $version's"
}

if [ "$target" = windows ]; then
  zip=$b/spheregen-$version-windows-x86_64.zip
  [ -f "$zip" ] || { ls "$b"; fail "no $zip"; }
  mkdir "$tmp/zip"
  (cd "$tmp/zip" && cmake -E tar xf "$zip")
  root=$tmp/zip/spheregen-$version-windows-x86_64
  parts_in "$root" bin/spheregen.exe share/doc/spheregen/LICENSE share/man/man1/spheregen.1
  [ "$(head -c 2 "$root/bin/spheregen.exe")" = MZ ] || fail "spheregen.exe is not a Windows program"
  if x86_64-w64-mingw32-objdump -h "$root/bin/spheregen.exe" | grep '\.debug' >/dev/null; then fail "spheregen.exe is not stripped"; fi
  echo "make package: $(basename "$zip") holds the program, the man page, the package config, the pkg-config file, README.md and LICENSE"
  same_elsewhere "$zip"
  exit 0
fi

deb=$b/spheregen_${version}_$(dpkg --print-architecture).deb
platform=linux-$(uname -m)
tgz=$b/spheregen-$version-$platform.tar.gz
[ -f "$deb" ] || { ls "$b"; fail "no $deb"; }
[ -f "$tgz" ] || { ls "$b"; fail "no $tgz"; }

# The .deb: its fields, its files owned by root, and its tree.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = spheregen ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "Package Test <package-test@example.org>" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | head -n 1)" = "polygon model of a sphere as a C source file" ] ||
  fail "Description: $(field Description | head -n 1)"
[ "$(field Description | sed -n 2p)" != "" ] || fail "no long description"
if dpkg-deb -c "$deb" | grep -v ' root/root '; then fail "files not owned by root"; fi
mkdir "$tmp/deb"
dpkg-deb -x "$deb" "$tmp/deb"
parts_in "$tmp/deb/usr" bin/spheregen share/doc/spheregen/copyright share/man/man1/spheregen.1.gz share/zsh/vendor-completions
[ ! -e "$tmp/deb/usr/share/zsh/site-functions" ] || fail "the .deb has zsh's completion where Debian's zsh does not look"
[ ! -e "$tmp/deb/usr/share/doc/spheregen/LICENSE" ] || fail "the .deb has LICENSE beside copyright"
[ ! -e "$tmp/deb/usr/share/man/man1/spheregen.1" ] || fail "the .deb has the man page uncompressed too"
zcat "$tmp/deb/usr/share/doc/spheregen/changelog.gz" | head -n 1 | grep -qx "spheregen ($version) unstable; urgency=medium" ||
  fail "the .deb's changelog: $(zcat "$tmp/deb/usr/share/doc/spheregen/changelog.gz" | head -n 1)"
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
if tar -tzf "$tgz" | grep -v "^spheregen-$version-$platform/"; then fail "the .tar.gz has files outside its folder"; fi
mkdir "$tmp/tgz"
tar -xzf "$tgz" -C "$tmp/tgz"
root=$tmp/tgz/spheregen-$version-$platform
parts_in "$root" bin/spheregen share/doc/spheregen/LICENSE share/man/man1/spheregen.1 share/zsh/site-functions
cmp -s "$root/bin/spheregen" "$program" || fail "the .tar.gz's program is not the .deb's"
echo "make package: $(basename "$deb") ($depends) and $(basename "$tgz") hold the program, the man page, the package config, the pkg-config file, the completions, README.md and the licence"
same_elsewhere "$deb" "$tgz"

# Set, the maintainer is the one set, in the changelog too.
cmake -S . -B "$b" -DSPHEREGEN_PACKAGE_MAINTAINER="Set Here <set-here@example.org>" >/dev/null
(cd "$b" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack with a maintainer set"; }
[ "$(field Maintainer)" = "Set Here <set-here@example.org>" ] || fail "Maintainer set: $(field Maintainer)"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/spheregen/changelog.gz | zcat |
  grep -q '^ -- Set Here <set-here@example.org>  ' || fail "the changelog's maintainer is not the one set"

# What Debian's own check of a package finds: nothing, not even a note.
command -v lintian >/dev/null || { echo "no lintian: the .deb is not checked by it"; exit 77; }
lintian --tag-display-limit 0 --info --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian failed"; }
grep -v 'running with root privileges is not recommended' "$tmp/lintian.log" >"$tmp/said" || true
[ ! -s "$tmp/said" ] || { cat "$tmp/said"; fail "lintian finds this in the .deb"; }
echo "make package: lintian finds nothing in $(basename "$deb")"
