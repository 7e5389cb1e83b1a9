#!/usr/bin/env bash
# The MSVC branch of the build (CMakeLists.txt: /fp:precise /W4 /utf-8, and
# /WX with SPHEREGEN_WERROR), built and run on Linux without Visual C++:
#   1. CMake builds the program for Windows with tests/msvc/clang-cl.cmake:
#      every file the build has for Windows (console/platform/windows.cpp,
#      not posix.cpp) is compiled by Debian's clang-cl in MSVC mode with the
#      build's own flags (the MSVC branch's with /WX, CMake's for Visual C++:
#      /EHsc /MD /O2, and /std:c++20), against libc++'s headers and Wine's C
#      runtime and Windows headers (libwine-dev), with the shims of
#      tests/msvc/include where Wine's headers differ from the system's.
#      Warnings from the project's code are errors; those from these system
#      headers are not shown;
#   2. each file is read a second time, syntax only, as Visual C++ itself
#      reads it (tests/msvc/twice.sh): the lines kept for it alone;
#   3. lld-link links spheregen.exe against Wine's import libraries for
#      ucrtbase.dll, vcruntime140.dll, kernel32.dll and advapi32.dll, with the few pieces
#      of the C runtime's static library it needs from tests/msvc/crt.cpp;
#   4. tests/windows.sh --exe runs that spheregen.exe under Wine through all
#      its cases, by pipe and at the console, beside the Linux build.
#   tests/msvc.sh [WORK_DIR]        (default build-msvc)
# Needs clang-tools-14 (clang-cl), lld, llvm-14 (llvm-lib, llvm-mt),
# libc++-14-dev and libwine-dev, and what tests/windows.sh needs. The Wine
# prefix is tests/windows.sh's: $SPHEREGEN_WINEPREFIX.
#
# Not shown: that Visual C++ itself, its standard library and the Windows
# SDK's headers accept the code (a header that theirs include and libc++ or
# Wine's do not, or the reverse, goes unseen), nor any warning of Visual
# C++'s beyond those clang-cl shares (tests/msvc/clang-cl.cmake adds the
# hiding and narrowing ones). Nor the program built by Visual C++'s own
# code generator or with its run-time pieces: it is clang-cl's code, with
# Wine's start-up, on Wine's DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build-msvc}
mkdir -p "$work"
work=$(realpath "$work")
for tool in clang-cl-14 lld-link llvm-lib-14 llvm-mt-14 llvm-rc-14 cmake; do
  command -v "$tool" >/dev/null || { echo "msvc: $tool is missing" >&2; exit 1; }
done
for file in /usr/lib/llvm-14/include/c++/v1/__config /usr/include/wine/wine/msvcrt/math.h \
  /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/libucrtbase.a; do
  [ -e "$file" ] || { echo "msvc: $file is missing" >&2; exit 1; }
done

build=$work/build
log=$work/build.log
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tests/msvc/clang-cl.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSPHEREGEN_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
cmake --build "$build" -j "${JOBS:-$(nproc)}" >>"$log" 2>&1 || {
  grep -E -A 12 'error|warning' "$log" | head -n 80 || tail -n 40 "$log"
  exit 1
}
files=$(grep '"file":' "$build/compile_commands.json" | grep -vc '/tests/msvc/')
echo "msvc: clang-cl compiled and read as Visual C++ $files files of the program, no warning;" \
  "lld-link linked $(stat -c %s "$build/mesh/spheregen.exe") bytes"

tests/windows.sh --exe "$build/mesh/spheregen.exe" "$work/windows"
