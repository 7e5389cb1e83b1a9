#!/usr/bin/env bash
# The README's make commands on a fresh copy of the sources, as a newcomer
# runs them:
#   make run      builds the program alone (no test, no example, and no
#                 GoogleTest needed) and starts the dialogue
#   make build    with new CMAKE_FLAGS on an existing build folder applies them
#   make install  puts a stripped program, the man page, the package config
#                 and LICENSE under PREFIX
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

make build BUILD="$b" JOBS=4 CMAKE_FLAGS=-DSPHEREGEN_EXAMPLES=OFF >"$tmp/build.log" 2>&1 ||
  { cat "$tmp/build.log"; fail "make build"; }
grep -qx 'SPHEREGEN_EXAMPLES:BOOL=OFF' "$b/CMakeCache.txt" || fail "make build ignored the new CMAKE_FLAGS"

make install BUILD="$b" JOBS=4 PREFIX="$tmp/inst" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install"; }
[ -x "$tmp/inst/bin/spheregen" ] || fail "no installed program"
[ -f "$tmp/inst/share/man/man1/spheregen.1" ] || fail "no installed man page"
[ -f "$tmp/inst/lib/cmake/spheregen/spheregenConfig.cmake" ] || fail "no installed package config"
[ -f "$tmp/inst/share/doc/spheregen/LICENSE" ] || fail "no installed LICENSE"
if readelf -S "$tmp/inst/bin/spheregen" | grep -q '\.symtab'; then fail "the installed program is not stripped"; fi
"$tmp/inst/bin/spheregen" --version | grep -q '^spheregen ' || fail "the installed program does not run"
echo "make run, make build and make install: as the README says"
