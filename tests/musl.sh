#!/usr/bin/env bash
# The whole test suite on a static musl build for x86-64: the program, every
# test and GoogleTest itself (Debian's source package googletest, at
# /usr/src/googletest) built by the pinned Zig's clang against musl and
# libc++ (cmake/zig.cmake), with warnings fatal, and every test run here:
# a test skipped fails the run.
#   tests/musl.sh [WORK_DIR]      (default build-musl)
# Needs cmake, googletest, and Zig (cmake/zig.sh installs it when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build-musl}
jobs=${JOBS:-$(nproc)}
gtest_src=/usr/src/googletest
[ -f "$gtest_src/CMakeLists.txt" ] || { echo "musl: no $gtest_src (Debian: apt-get install googletest)" >&2; exit 1; }
mkdir -p "$work"
work=$(realpath "$work")
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/zig.cmake" -DSPHEREGEN_ZIG_TARGET=x86_64-linux-musl)

step() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || { tail -n 60 "$log"; echo "musl: failed: $*" >&2; exit 1; }
}

gtest=$work/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  step "$work/googletest.log" cmake -S "$gtest_src" -B "$work/googletest-build" "${toolchain[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest"
  step "$work/googletest.log" cmake --build "$work/googletest-build" -j "$jobs"
  step "$work/googletest.log" cmake --install "$work/googletest-build"
fi

step "$work/build.log" cmake -S . -B "$work/suite" "${toolchain[@]}" -DSPHEREGEN_WERROR=ON \
  -DCMAKE_FIND_ROOT_PATH="$gtest"
step "$work/build.log" cmake --build "$work/suite" -j "$jobs"
program=$work/suite/mesh/spheregen
file "$program" | grep -q 'statically linked' || { echo "musl: $program is not static" >&2; exit 1; }
ctest --test-dir "$work/suite" --output-on-failure --no-tests=error -j "$jobs" --timeout 300 | tee "$work/ctest.log"
# Every test runs here: one that cannot, on this build, fails it.
if grep -A 200 '^The following tests did not run:' "$work/ctest.log" | grep '(Skipped)'; then
  echo "musl: tests skipped on the musl build" >&2
  exit 1
fi
