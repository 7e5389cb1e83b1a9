#!/usr/bin/env bash
# The README's make commands on a fresh copy of the sources, as a newcomer
# runs them:
#   make run        builds the program alone (no test, no example, and no
#                   GoogleTest needed) and starts the dialogue
#   make test       without GoogleTest fails, with one line saying so
#   make build      with new CMAKE_FLAGS on an existing build folder applies them
#   make install    puts a stripped program, the man page, the package config,
#                   README.md and LICENSE under PREFIX, within DESTDIR if
#                   given; again, with nothing changed, it leaves them as
#                   they were
#   make uninstall  removes them
#   make install    with DEB_BUILD_OPTIONS=nostrip, or -DSPHEREGEN_STRIP=OFF,
#                   puts the program there unstripped
# and, configured as a distribution's flags ask, the level of the C
# library's checked calls each build compiles with.
# Usage: make_test.sh SOURCE_DIR. Exit 77 (skipped) without git to copy the
# sources with.
set -euo pipefail
. "$(dirname "$0")/freshcopy.sh"
src=$1
command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-make-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

FRESHCOPY "$src" "$tmp/src"
cd "$tmp/src"
b=$tmp/b

printf '1\n2\nball.c\nA ball\n' |
  make run BUILD="$b" JOBS=4 CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/run.log" 2>&1 ||
  { cat "$tmp/run.log"; fail "make run without GoogleTest"; }
[ "$(head -c 12 ball.c)" = "/* A ball */" ] || fail "make run did not start the dialogue"
built=$(find "$b" -type f \( -name '*_test' -o -name 'render' -o -name 'distinct' -o -name 'sphere.c' \) -print)
[ -z "$built" ] || fail "make run built more than the program: $built"

# Without GoogleTest no test can run: make test says so in one line and
# fails, and so does ctest, where a few tests that need none could pass.
if make test BUILD="$b" JOBS=4 >"$tmp/test.log" 2>&1; then cat "$tmp/test.log"; fail "make test without GoogleTest passed"; fi
grep -vx 'make: \*\*\* \[Makefile:[0-9]*: testable\] Error 1' "$tmp/test.log" >"$tmp/said" || true
[ "$(cat "$tmp/said")" = "make test: GoogleTest not found, so no test can be built or run (Debian: apt-get install libgtest-dev)" ] ||
  { cat "$tmp/test.log"; fail "make test without GoogleTest did not say so in one line"; }
if ctest --test-dir "$b" --no-tests=error >"$tmp/ctest.log" 2>&1; then cat "$tmp/ctest.log"; fail "ctest without GoogleTest passed"; fi

make build BUILD="$b" JOBS=4 CMAKE_FLAGS=-DSPHEREGEN_EXAMPLES=OFF >"$tmp/build.log" 2>&1 ||
  { cat "$tmp/build.log"; fail "make build"; }
grep -qx 'SPHEREGEN_EXAMPLES:BOOL=OFF' "$b/CMakeCache.txt" || fail "make build ignored the new CMAKE_FLAGS"

make install BUILD="$b" JOBS=4 PREFIX="$tmp/inst" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install"; }
for file in bin/spheregen share/man/man1/spheregen.1 lib/cmake/spheregen/spheregenConfig.cmake \
  share/doc/spheregen/README.md share/doc/spheregen/LICENSE; do
  [ -f "$tmp/inst/$file" ] || fail "no installed $file"
done
[ -x "$tmp/inst/bin/spheregen" ] || fail "the installed program cannot be run"
if readelf -S "$tmp/inst/bin/spheregen" | grep -q '\.symtab'; then fail "the installed program is not stripped"; fi
"$tmp/inst/bin/spheregen" --version | grep -q '^spheregen ' || fail "the installed program does not run"
# Again, with nothing changed: every file is up to date and keeps its time,
# so no build that uses the program takes it for a new one.
stamps() { find "$1" -type f -printf '%p %T@\n' | sort; }
before=$(stamps "$tmp/inst")
sleep 1
make install BUILD="$b" JOBS=4 PREFIX="$tmp/inst" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install again"; }
[ "$(stamps "$tmp/inst")" = "$before" ] || { cat "$tmp/install.log"; fail "make install again changed the installed files"; }

# Within DESTDIR, as a package build stages it; make uninstall, given the
# same DESTDIR, leaves nothing of spheregen's there.
make install BUILD="$b" JOBS=4 PREFIX=/usr/local DESTDIR="$tmp/stage" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install DESTDIR=..."; }
[ -x "$tmp/stage/usr/local/bin/spheregen" ] || fail "make install DESTDIR=... put no program under it"
make uninstall BUILD="$b" DESTDIR="$tmp/stage" >"$tmp/uninstall.log" 2>&1 ||
  { cat "$tmp/uninstall.log"; fail "make uninstall"; }
[ -z "$(find "$tmp/stage" -type f -o -name spheregen)" ] || fail "make uninstall left $(find "$tmp/stage" -type f -o -name spheregen)"
[ -d "$tmp/stage/usr/local/share/man/man1" ] || fail "make uninstall removed a folder that is not spheregen's"

# Unstripped, for a distribution's package of debug symbols: with
# DEB_BUILD_OPTIONS=nostrip at the install, or -DSPHEREGEN_STRIP=OFF.
symbols() { readelf -S "$1" | grep -q '\.debug_info' && readelf -S "$1" | grep -q '\.symtab'; }
while IFS='|' read -r options flags stripped; do
  DEB_BUILD_OPTIONS=$options make install BUILD="$b" JOBS=4 PREFIX="$tmp/dbg" ${flags:+CMAKE_FLAGS="$flags"} \
    >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "make install with DEB_BUILD_OPTIONS='$options' $flags"; }
  if [ "$stripped" = stripped ]; then
    if symbols "$tmp/dbg/bin/spheregen"; then fail "DEB_BUILD_OPTIONS='$options' $flags: installed unstripped"; fi
  else
    symbols "$tmp/dbg/bin/spheregen" || fail "DEB_BUILD_OPTIONS='$options' $flags: installed without its symbols"
  fi
  "$tmp/dbg/bin/spheregen" --version >/dev/null || fail "DEB_BUILD_OPTIONS='$options' $flags: the program does not run"
done <<'EOF'
parallel=4 nostrip||unstripped
||stripped
noopt nostripped||stripped
|-DSPHEREGEN_STRIP=OFF|unstripped
EOF
echo "make run, make test without GoogleTest, make build, make install and make uninstall: as the README says"

# The C library's checked calls, as a distribution's flags ask for them or
# not: an optimised build has level 2 unless the flags, or the compiler of
# its own accord (a wrapper stands for one that does), say otherwise, and
# then it has theirs. A case: the build's CXXFLAGS, then the compiler ("-":
# the machine's), then the build type, then the level its code is compiled
# with ("" for none).
printf '#!/bin/sh\nexec c++ -D_FORTIFY_SOURCE=3 "$@"\n' >"$tmp/fortifying-c++"
chmod +x "$tmp/fortifying-c++"
# The level of _FORTIFY_SOURCE in main.cpp as the build folder $1 compiles
# it: its own compile command (as make -n shows it), made to preprocess alone.
fortify_level() {
  local command
  command=$(make -C "$1/mesh" -n main.cpp.o | grep -- ' -c .*/mesh/main\.cpp$' |
    sed -e 's/ -MD / /' -e 's/ -M[TF] [^ ]*//g' -e 's/ -o [^ ]* -c / -dM -E /')
  [ -n "$command" ] || fail "no compile command for main.cpp in $1"
  (eval "$command") | sed -n 's/^#define _FORTIFY_SOURCE //p'
}
i=0
while IFS='|' read -r cxxflags compiler type level; do
  i=$((i + 1))
  [ "$compiler" = - ] && compiler=c++ || compiler=$tmp/$compiler
  CXXFLAGS=$cxxflags cmake -S . -B "$tmp/f$i" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" \
    -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF >"$tmp/fortify.log" 2>&1 ||
    { cat "$tmp/fortify.log"; fail "configure with CXXFLAGS=$cxxflags"; }
  got=$(fortify_level "$tmp/f$i")
  [ "$got" = "$level" ] || fail "CXXFLAGS='$cxxflags', $compiler, $type: _FORTIFY_SOURCE is '$got', not '$level'"
done <<'EOF'
|-|RelWithDebInfo|2
-O2 -D_FORTIFY_SOURCE=3|-|None|3
-O2 -D_FORTIFY_SOURCE=3|-|RelWithDebInfo|3
-O2 -U_FORTIFY_SOURCE|-|None|
|-|Debug|
|fortifying-c++|Release|3
EOF
echo "the checked calls: level 2 in an optimised build, or the level the flags or the compiler give"
