#!/usr/bin/env bash
# spheregen in another project's build, as its users take it: the project of
# tests/downstream/, two meshes with their own prefixes in one C program, one
# of them with its header (HEADER), in a library of the project's that
# exports it through the header (PUBLIC) and is installed.
#   downstream_test.sh install BUILD PREFIX   installs BUILD into PREFIX, afresh
#   downstream_test.sh installed PREFIX       find_package against PREFIX; wrong
#                                              calls stop the configure step
#   downstream_test.sh pkgconfig PREFIX       pkg-config against PREFIX, and the
#                                              project built with Meson and with a
#                                              Makefile, each finding spheregen
#                                              through it
#   downstream_test.sh regenerate SOURCE_DIR  a fresh copy of the sources built and
#                                              installed; with Makefiles and Ninja,
#                                              a mesh is made again when an argument
#                                              or the tool changes (built and
#                                              installed anew), and only then: not
#                                              after an unchanged build is installed
#                                              again; what includes a header is built
#                                              again when it changes, and nothing
#                                              that includes a mesh when a new tool
#                                              makes the same bytes
#   downstream_test.sh subproject SOURCE_DIR  spheregen's sources inside the
#                                              project (add_subdirectory), which
#                                              installs nothing of spheregen's
#                                              unless asked, and then a package
#                                              that another project builds with
# Exit 77 (skipped) where git (to copy the sources with), Ninja, pkg-config
# or Meson is missing.
set -euo pipefail
. "$(dirname "$0")/freshcopy.sh"
mode=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-downstream-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs a command with its output in a log, shown only when it fails.
quiet() {
  local log=$tmp/last.log
  "$@" >"$log" 2>&1 || { cat "$log"; fail "$*"; }
}
# The project, in a folder of its own that a test may change.
project() {
  mkdir -p "$1"
  cp "$here"/downstream/* "$1"
}
# Prints what tells one version of a file from another: its bytes' digest
# and its modification time.
stamp() { echo "$(sha256sum <"$1") $(stat -c %y "$1")"; }
# Whether the log $1 says $2, CMake's wrapping of a message's lines undone.
says() { tr -s ' \n' '  ' <"$1" | grep -F -- "$2" >/dev/null; }
# What an install of spheregen puts under its prefix.
installed="bin/spheregen share/man/man1/spheregen.1 share/doc/spheregen/README.md share/doc/spheregen/LICENSE
  $PACKAGECONFIG share/bash-completion/completions/spheregen share/zsh/site-functions/_spheregen
  share/fish/vendor_completions.d/spheregen.fish"
counts_are() {
  local got
  got=$("$1/counts") || fail "counts failed"
  [ "$got" = "266 288 62 72" ] || fail "counts printed '$got', not '266 288 62 72'"
}

case $mode in
install)
  build=$2 prefix=$3
  rm -rf "$prefix"
  quiet cmake --install "$build" --prefix "$prefix"
  for file in $installed; do
    [ -f "$prefix/$file" ] || fail "no $file installed"
  done
  # Debian's names and forms go into the .deb alone.
  for file in share/doc/spheregen/copyright share/doc/spheregen/changelog.gz share/man/man1/spheregen.1.gz \
    share/zsh/vendor-completions/_spheregen; do
    [ ! -e "$prefix/$file" ] || fail "$file installed"
  done
  echo "installed: the program, the man page, the package config, README.md and LICENSE"
  ;;

installed)
  prefix=$2
  project "$tmp/p"
  quiet cmake -S "$tmp/p" -B "$tmp/b" -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$tmp/b"
  counts_are "$tmp/b"
  # The description arrives as it is written, whatever a shell, make or a
  # generator expression would make of it.
  printf '/* A "ball"; 50%% $HOME `id` $<ANGLE-R> \\ # '"'q'"' & | * */\r\n/* Created with radius = 100, bands = 12 */\r\n' >"$tmp/head"
  head -n 2 "$tmp/b/ball.c" | cmp -s - "$tmp/head" || { head -n 2 "$tmp/b/ball.c"; fail "ball.c's first lines"; }
  [ "$(head -n 1 "$tmp/b/meshes/dot.c")" = '/*  */' ] || fail "meshes/dot.c has a description, or a CR"
  ! grep -q $'\r' "$tmp/b/meshes/dot.c" || fail "meshes/dot.c (LF) has a CR"
  grep -q '^static const int dot_Face0\[\] = {0,2,1};$' "$tmp/b/meshes/dot.c" || fail "meshes/dot.c (CONST) is not const"
  # With HEADER, the header beside it, and the arrays it declares defined
  # for it.
  grep -qx '#ifndef dot_SPHEREGEN_H' "$tmp/b/meshes/dot.h" && grep -qx 'extern const Point3 dot_Verts\[\];' "$tmp/b/meshes/dot.h" ||
    fail "meshes/dot.h is not dot.c's header"
  grep -qx 'const int \*const dot_VertNumList\[\] = {' "$tmp/b/meshes/dot.c" || fail "meshes/dot.c is not in the header's form"

  # Each wrong call stops the configure step with its reason, before any
  # build. A case: the call (\n between two), then the reason. LONG and
  # IDENT127 stand for a text and an identifier of 127 bytes, one past the
  # most a file keeps.
  cp "$here/downstream/counts.c" "$tmp/p/counts.c"
  long=$(printf '%127s' '' | tr ' ' d)
  ident=$(printf '%127s' '' | tr ' ' p)
  failed=0
  while IFS='|' read -r call reason; do
    [ -n "$call" ] || continue
    call=${call//LONG/$long}
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(bad LANGUAGES C)\nfind_package(spheregen REQUIRED)\nadd_executable(counts counts.c)\n%b\n' \
      "${call//IDENT127/$ident}" >"$tmp/p/CMakeLists.txt"
    if cmake -S "$tmp/p" -B "$tmp/bad" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/bad.log" 2>&1; then
      echo "FAIL: configured: $call" >&2
      failed=1
    elif ! says "$tmp/bad.log" "$reason"; then
      echo "FAIL: $call: no '$reason' in:" >&2
      cat "$tmp/bad.log" >&2
      failed=1
    fi
  done <<'EOF'
spheregen_add_mesh(counts RADIUS 1 BANDS 2)|spheregen_add_mesh(counts): OUTPUT is missing
spheregen_add_mesh(counts OUTPUT a.c BANDS 2)|spheregen_add_mesh(counts): RADIUS is missing
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1)|spheregen_add_mesh(counts): BANDS is missing
spheregen_add_mesh(counts OUTPUT a.c RADIUS BANDS 2)|spheregen_add_mesh(counts): RADIUS needs a value
spheregen_add_mesh(counts OUTPUT a.c RADIUS 10x BANDS 2)|RADIUS '10x' is not a whole number from -32768 to 32767
spheregen_add_mesh(counts OUTPUT a.c RADIUS 40000 BANDS 2)|RADIUS '40000' is not a whole number from -32768 to 32767
spheregen_add_mesh(counts OUTPUT a.c RADIUS 32768 BANDS 2)|RADIUS '32768' is not a whole number from -32768 to 32767
spheregen_add_mesh(counts OUTPUT a.c RADIUS -32769 BANDS 2)|RADIUS '-32769' is not a whole number from -32768 to 32767
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 200)|BANDS '200' is not a whole number from 2 to 127: more overflow the file's 16-bit counts, fewer make no mesh
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 128)|BANDS '128' is not a whole number from 2 to 127
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 1)|BANDS '1' is not a whole number from 2 to 127
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 0)|BANDS '0' is not a whole number from 2 to 127
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS -3)|BANDS '-3' is not a whole number from 2 to 127
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 12x)|BANDS '12x' is not a whole number from 2 to 127
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 PREFIX 1ball)|PREFIX '1ball' is not a C identifier
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 PREFIX ball-)|PREFIX 'ball-' is not a C identifier
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 PREFIX IDENT127)|is not a C identifier (letters, digits and _, not starting with a digit) of at most 126 bytes
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 DESCRIPTION LONG)|DESCRIPTION is 127 bytes, more than the 126 a file keeps
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 DESCRIPTION "a\nb")|DESCRIPTION holds a line break
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 SIZE 3)|spheregen_add_mesh(counts): unknown arguments: SIZE;3
spheregen_add_mesh(nothing OUTPUT a.c RADIUS 1 BANDS 2)|spheregen_add_mesh(nothing): there is no target nothing
spheregen_add_mesh(spheregen::spheregen OUTPUT a.c RADIUS 1 BANDS 2)|is not a program or library built here
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2)\nspheregen_add_mesh(counts OUTPUT ./a.c RADIUS 2 BANDS 2)|a.c is generated by another spheregen_add_mesh already
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 HEADER)|spheregen_add_mesh(counts): HEADER needs a value
spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 HEADER ./a.c)|HEADER names the OUTPUT file
spheregen_add_mesh(counts OUTPUT a.c HEADER a.h RADIUS 1 BANDS 2)\nspheregen_add_mesh(counts OUTPUT b.c RADIUS 2 BANDS 2 HEADER a.h)|a.h is generated by another spheregen_add_mesh already
EOF
  [ $failed = 0 ] || exit 1
  # And the calls at the edges of every range are taken.
  for call in "RADIUS -32768 BANDS 127 DESCRIPTION ${long%d} PREFIX ${ident%p}" "RADIUS 32767 BANDS 2"; do
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(edge LANGUAGES C)\nfind_package(spheregen REQUIRED)\nadd_executable(counts counts.c)\nspheregen_add_mesh(counts OUTPUT a.c %s)\n' \
      "$call" >"$tmp/p/CMakeLists.txt"
    quiet cmake -S "$tmp/p" -B "$tmp/edge" -DCMAKE_PREFIX_PATH="$prefix"
    rm -rf "$tmp/edge"
  done
  # Empty, a description is empty and a prefix is none, as the options take them.
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(bad LANGUAGES C)\nfind_package(spheregen REQUIRED)\nadd_executable(counts counts.c)\n%s\n' \
    'spheregen_add_mesh(counts OUTPUT a.c RADIUS 1 BANDS 2 DESCRIPTION "" PREFIX "")' >"$tmp/p/CMakeLists.txt"
  quiet cmake -S "$tmp/p" -B "$tmp/bad" -DCMAKE_PREFIX_PATH="$prefix"
  [ "$(cat "$tmp"/bad/CMakeFiles/spheregen/a.c-*.args)" = "$(printf -- '--radius=1\n--bands=2\n--description=\n--output=%s' "$tmp/bad/a.c")" ] ||
    { cat "$tmp"/bad/CMakeFiles/spheregen/a.c-*.args; fail "an empty DESCRIPTION and PREFIX"; }
  echo "installed: the project builds against the package, and wrong calls stop its configure step"
  ;;

pkgconfig)
  prefix=$(cd "$2" && pwd)
  command -v pkg-config >/dev/null || { echo "no pkg-config"; exit 77; }
  command -v meson >/dev/null && command -v ninja >/dev/null || { echo "no meson or ninja: the Meson build is not tried"; exit 77; }
  export PKG_CONFIG_PATH=$prefix/share/pkgconfig
  [ "$(pkg-config --modversion spheregen)" = "$("$prefix/bin/spheregen" --version | sed -n '1s/^spheregen //p')" ] ||
    fail "pkg-config --modversion spheregen: $(pkg-config --modversion spheregen)"
  [ "$(realpath "$(pkg-config --variable=spheregen spheregen)")" = "$prefix/bin/spheregen" ] ||
    fail "pkg-config --variable=spheregen spheregen: $(pkg-config --variable=spheregen spheregen)"
  project "$tmp/p"
  quiet meson setup "$tmp/p/build" "$tmp/p"
  quiet ninja -C "$tmp/p/build"
  counts_are "$tmp/p/build"
  # And make with nothing more than the Makefile, in the folder itself.
  quiet make -C "$tmp/p" counts
  counts_are "$tmp/p"
  [ "$(head -n 1 "$tmp/p/ball.c")" = $'/* A ball */\r' ] || fail "make's ball.c: $(head -n 1 "$tmp/p/ball.c")"
  echo "pkgconfig: pkg-config names the program and its version, and Meson and make build the project with it"
  ;;

regenerate)
  src=$2
  command -v ninja >/dev/null || exit 77
  command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
  # A spheregen of this test's own, which it builds and installs anew.
  FRESHCOPY "$src" "$tmp/src"
  tool=$tmp/tool prefix=$tmp/prefix
  # Installed as the README says, by make install (which builds it first).
  install_tool() { quiet make -C "$tmp/src" install BUILD="$tool" PREFIX="$prefix" JOBS=4 "$@"; }
  install_tool CMAKE_FLAGS="-DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF"
  projects=()
  for generator in "Unix Makefiles" Ninja; do
    p=$tmp/${generator// /}
    projects+=("$p")
    project "$p"
    quiet cmake -S "$p" -B "$p/build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix"
    quiet cmake --build "$p/build"
    counts_are "$p/build"
  done
  # Stamps of both projects' meshes.
  meshes() {
    local p
    for p in "${projects[@]}"; do echo "$(stamp "$p/build/ball.c") $(stamp "$p/build/meshes/dot.c")"; done
  }
  made=$(meshes)

  # Nothing changed, even after a configure step or an install of the same
  # build again: nothing made again, and Ninja finds no work at all.
  program=$(stamp "$prefix/bin/spheregen")
  install_tool
  [ "$(stamp "$prefix/bin/spheregen")" = "$program" ] || fail "installed again unchanged, the program is new"
  for p in "${projects[@]}"; do
    quiet cmake --build "$p/build"
    quiet cmake -S "$p" -B "$p/build"
    quiet cmake --build "$p/build"
  done
  [ "$(meshes)" = "$made" ] || fail "a build with nothing changed made a mesh again"
  install_tool
  ninja -C "$tmp/Ninja/build" -n >"$tmp/ninja.log"
  grep -qx 'ninja: no work to do.' "$tmp/ninja.log" || { cat "$tmp/ninja.log"; fail "Ninja has work after an unchanged install"; }

  # A changed radius, seen by the build's own configure step: that mesh is
  # made again, the other is not.
  for p in "${projects[@]}"; do
    ball=$(stamp "$p/build/ball.c") dot=$(stamp "$p/build/meshes/dot.c")
    sed -i 's/RADIUS 100 /RADIUS 101 /' "$p/CMakeLists.txt"
    quiet cmake --build "$p/build"
    [ "$(sha256sum <"$p/build/ball.c")" != "${ball%% *}" ] || fail "$p: RADIUS 101 did not change ball.c"
    grep -q '^/\* Created with radius = 101, bands = 12 \*/' "$p/build/ball.c" || fail "$p: ball.c is not radius 101's"
    [ "$(stamp "$p/build/meshes/dot.c")" = "$dot" ] || fail "$p: RADIUS 101 for ball.c made dot.c again"
    counts_are "$p/build"

    # So is one without CONST: the other is left alone.
    ball=$(stamp "$p/build/ball.c")
    sed -i 's/ CONST LF PUBLIC)/ LF PUBLIC)/' "$p/CMakeLists.txt"
    quiet cmake --build "$p/build"
    grep -q '^static int dot_Face0\[\]' "$p/build/meshes/dot.c" || fail "$p: dot.c is still const without CONST"
    [ "$(stamp "$p/build/ball.c")" = "$ball" ] || fail "$p: a change to dot.c's arguments made ball.c again"
    counts_are "$p/build"

    # A header made anew with other counts: counts.c, which includes it, is
    # built again (its counts are the header's macros); one removed is made
    # again, as an output of the rule.
    sed -i 's/ BANDS 6 / BANDS 7 /' "$p/CMakeLists.txt"
    quiet cmake --build "$p/build"
    got=$("$p/build/counts") || fail "$p: counts failed after BANDS 7"
    [ "$got" = "266 288 86 98" ] || fail "$p: after BANDS 7 counts printed '$got': what includes dot.h was not built again"
    rm "$p/build/meshes/dot.h"
    quiet cmake --build "$p/build"
    grep -qx '#define dot_NUM_VERTS 86' "$p/build/meshes/dot.h" || fail "$p: a removed dot.h was not made again"
  done
  made=$(meshes)

  # A new spheregen, built from a changed source and installed, makes both
  # again, with the same bytes: the files keep their times, nothing that
  # includes them is compiled again, and the next build has nothing to do.
  sleep 1
  touch "$tmp/src/mesh/main.cpp"
  install_tool
  [ "$(stamp "$prefix/bin/spheregen")" != "$program" ] || fail "the new program was not installed"
  for p in "${projects[@]}"; do
    files=$(stamp "$p/build/ball.c") files+=$(stamp "$p/build/meshes/dot.c") files+=$(stamp "$p/build/meshes/dot.h")
    cmake --build "$p/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "$p: the build after a new spheregen"; }
    grep -q 'Generating ball.c with spheregen' "$tmp/build.log" && grep -q 'Generating dot.c with spheregen' "$tmp/build.log" ||
      { cat "$tmp/build.log"; fail "$p: a new spheregen did not make the meshes again"; }
    if grep -E 'Building C|Linking C' "$tmp/build.log"; then fail "$p: the same meshes from a new spheregen were compiled again"; fi
    [ "$(stamp "$p/build/ball.c")$(stamp "$p/build/meshes/dot.c")$(stamp "$p/build/meshes/dot.h")" = "$files" ] ||
      fail "$p: the same meshes from a new spheregen were given new times"
    cmake --build "$p/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "$p: the build after that"; }
    if grep -E 'Generating|Building C|Linking C' "$tmp/build.log"; then fail "$p: the build after that did more"; fi
  done
  ninja -C "$tmp/Ninja/build" -n >"$tmp/ninja.log"
  grep -qx 'ninja: no work to do.' "$tmp/ninja.log" || { cat "$tmp/ninja.log"; fail "Ninja has work after the same meshes"; }
  echo "regenerate: Makefiles and Ninja: made again on a changed argument or tool, not on an unchanged install;"
  echo "  the same bytes from a new tool leave the files and what includes them alone"
  ;;

subproject)
  src=$2
  command -v git >/dev/null && git -C "$src" rev-parse >/dev/null 2>&1 || exit 77
  FRESHCOPY "$src" "$tmp/src"
  project "$tmp/p"
  b=$tmp/b
  quiet cmake -S "$tmp/p" -B "$b" -DSPHEREGEN_SOURCE="$tmp/src" -DCMAKE_INSTALL_PREFIX="$tmp/inst"
  quiet cmake --build "$b" -j 4
  counts_are "$b"
  built=$(find "$b" -type f \( -name '*_test' -o -name 'render' -o -name 'distinct' -o -name 'sphere.c' \) -print)
  [ -z "$built" ] || fail "spheregen's own tests or examples were built: $built"
  ! grep -q '^SPHEREGEN_TESTS:BOOL=ON' "$b/CMakeCache.txt" || fail "spheregen's tests are on"

  # A change to spheregen's sources makes a new program, which makes the
  # meshes again: the same bytes, which keep their time, so the project's
  # own files are not compiled again.
  ball=$(stamp "$b/ball.c")
  touch "$tmp/src/mesh/main.cpp"
  cmake --build "$b" -j 4 >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "the build after a change to spheregen"; }
  grep -q 'Generating ball.c with spheregen' "$tmp/build.log" || { cat "$tmp/build.log"; fail "a rebuilt spheregen did not make ball.c again"; }
  [ "$(stamp "$b/ball.c")" = "$ball" ] || fail "the same ball.c from a rebuilt spheregen has a new time"
  if grep 'Building C object' "$tmp/build.log"; then fail "the same meshes from a rebuilt spheregen were compiled again"; fi

  # The project's install is its own: nothing of spheregen's in it, unless
  # asked for.
  quiet cmake --install "$b"
  [ "$(cd "$tmp/inst" && find . -type f ! -path './lib/cmake/counts/*' | sort)" = "$(printf './bin/counts\n./include/dot.h\n./lib/libdotmesh.a')" ] ||
    fail "the project's install holds more than its own files: $(cd "$tmp/inst" && find . -type f)"
  quiet cmake -S "$tmp/p" -B "$b" -DSPHEREGEN_INSTALL=ON
  quiet cmake --build "$b" -j 4
  quiet cmake --install "$b" --prefix "$tmp/asked"
  for file in bin/counts $installed; do
    [ -f "$tmp/asked/$file" ] || fail "with SPHEREGEN_INSTALL=ON the project's install has no $file"
  done
  # Installed from a project with no build type of its own, the package
  # works: another project builds against it.
  ! grep -q '^CMAKE_BUILD_TYPE:STRING=.' "$b/CMakeCache.txt" || fail "the project has a build type"
  project "$tmp/user"
  quiet cmake -S "$tmp/user" -B "$tmp/user/build" -DCMAKE_PREFIX_PATH="$tmp/asked"
  quiet cmake --build "$tmp/user/build"
  counts_are "$tmp/user/build"

  # Cross-compiled with the project, spheregen could not run in the build:
  # the configure step says so.
  if command -v x86_64-w64-mingw32-gcc-posix >/dev/null; then
    if cmake -S "$tmp/p" -B "$tmp/cross" -DSPHEREGEN_SOURCE="$tmp/src" \
      -DCMAKE_TOOLCHAIN_FILE="$tmp/src/cmake/mingw-w64.cmake" >"$tmp/cross.log" 2>&1; then
      fail "a cross build configured with a spheregen that cannot run"
    fi
    says "$tmp/cross.log" 'is cross-compiled and cannot run in the build' ||
      { cat "$tmp/cross.log"; fail "the cross build's reason"; }
  else
    echo "subproject: no x86_64-w64-mingw32-gcc-posix, the cross build is not tried"
  fi
  echo "subproject: the project builds and installs with spheregen's sources inside, spheregen only when asked"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
