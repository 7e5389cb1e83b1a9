#!/usr/bin/env bash
# The compiler launcher of tests/msvc/clang-cl.cmake: each file of the
# project is compiled as the build asks, then read a second time, syntax
# only (/Zs), as Visual C++ itself would read it: with __clang__ taken away
# after the standard and intrinsic headers (tests/msvc/asmsvc.h), so that
# the lines kept for Visual C++ alone are checked too. Syntax only, because
# Clang generates AVX2 code only in a function marked for it, where Visual
# C++ needs no mark. The shims of tests/msvc are read once.
set -euo pipefail
"$@"
source=${!#}
case "$source" in */tests/msvc/*) exit 0 ;; esac
options=("${@:1:$#-1}")
[ "${options[-1]}" = -- ] && unset 'options[-1]'
exec "${options[@]}" /Zs -Qunused-arguments "/FI$(dirname "$0")/asmsvc.h" -- "$source"
