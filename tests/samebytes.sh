#!/usr/bin/env bash
# The same answers give the same bytes on every build and every path: the
# portable build (SPHEREGEN_SIMD off) first, then GCC and Clang at -O0 and
# at -O3 on this machine, the GCC -O3 build again under qemu-x86_64 as an
# x86-64 of the first kind (qemu64), a Nehalem and a Haswell, an aarch64
# build and a big-endian s390x build (Debian's cross compilers) and a static
# aarch64 build against musl (the pinned Zig's, cmake/zig.cmake) run under
# qemu-user. Each build answers every case of tests/data/samebytes-cases.txt;
# the exit status and the whole file written must be the same for all.
#   tests/samebytes.sh [WORK_DIR]      (default build-samebytes)
# Needs g++, clang++, g++-aarch64-linux-gnu, g++-s390x-linux-gnu, qemu-user,
# and Zig (cmake/zig.sh installs it when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build-samebytes}
cases=tests/data/samebytes-cases.txt
for tool in g++ clang++ aarch64-linux-gnu-g++ qemu-aarch64 s390x-linux-gnu-g++ qemu-s390x qemu-x86_64; do
  command -v "$tool" >/dev/null || { echo "samebytes: $tool is missing" >&2; exit 1; }
done

# A name ending in @CPU runs the build before the @ under qemu-x86_64 -cpu CPU.
builds=(portable-O3 gcc-O0 gcc-O3 clang-O0 clang-O3 gcc-O3@qemu64 gcc-O3@Nehalem gcc-O3@Haswell aarch64-O3 s390x-O3
  musl-aarch64-O3)
build() {
  local name=$1 level=$2
  shift 2
  cmake -S . -B "$work/$name" -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$level" "$@" >"$work/$name.log"
  cmake --build "$work/$name" -j "$(nproc)" >>"$work/$name.log"
}
mkdir -p "$work"
build portable-O3 -O3 -DCMAKE_CXX_COMPILER=g++ -DSPHEREGEN_SIMD=OFF
build gcc-O0 -O0 -DCMAKE_CXX_COMPILER=g++
build gcc-O3 -O3 -DCMAKE_CXX_COMPILER=g++
build clang-O0 -O0 -DCMAKE_CXX_COMPILER=clang++
build clang-O3 -O3 -DCMAKE_CXX_COMPILER=clang++
build aarch64-O3 -O3 -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
  -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++
build s390x-O3 -O3 -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=s390x \
  -DCMAKE_CXX_COMPILER=s390x-linux-gnu-g++
build musl-aarch64-O3 -O3 -DCMAKE_TOOLCHAIN_FILE=cmake/zig.cmake -DSPHEREGEN_ZIG_TARGET=aarch64-linux-musl
for name in aarch64-O3 musl-aarch64-O3; do
  readelf -h "$work/$name/mesh/spheregen" | grep -q 'AArch64' || { echo "samebytes: $name is not an aarch64 build" >&2; exit 1; }
done
if readelf -l "$work/musl-aarch64-O3/mesh/spheregen" | grep -q INTERP; then
  echo "samebytes: musl-aarch64-O3 is not static" >&2
  exit 1
fi
readelf -h "$work/s390x-O3/mesh/spheregen" | grep -q 'big endian' || { echo "samebytes: not a big-endian build" >&2; exit 1; }

# Runs one build on one case in a fresh folder: "status sha256".
run() {
  local name=$1 radius=$2 bands=$3 dir prog status
  dir=$(mktemp -d "$work/run.XXXXXX")
  prog=$(realpath "$work/${name%@*}/mesh/spheregen")
  status=0
  local runner=()
  case "$name" in
    *@*) runner=(qemu-x86_64 -cpu "${name#*@}") ;;
    # A cross build, under qemu-user with the cross compiler's libraries,
    # or a static one, which needs none.
    aarch64-* | s390x-*) runner=("qemu-${name%-*}" -L "/usr/${name%-*}-linux-gnu") ;;
    musl-aarch64-*) runner=(qemu-aarch64) ;;
  esac
  printf '%s\n%s\nmesh.c\nsame bytes\n' "$radius" "$bands" |
    (cd "$dir" && "${runner[@]}" "$prog" >/dev/null 2>&1) || status=$?
  echo "$status $(sha256sum <"$dir/mesh.c" | cut -d' ' -f1)"
  rm -rf "$dir"
}

failed=0
checked=0
while read -r radius bands _; do
  case "$radius" in '' | '#'*) continue ;; esac
  want=$(run "${builds[0]}" "$radius" "$bands")
  for name in "${builds[@]:1}"; do
    got=$(run "$name" "$radius" "$bands")
    if [ "$got" != "$want" ]; then
      echo "samebytes: Radius $radius Bands $bands: $name gives $got, ${builds[0]} gives $want"
      failed=$((failed + 1))
    fi
  done
  checked=$((checked + 1))
  echo "samebytes: Radius $radius Bands $bands: status ${want%% *}, sha256 ${want#* }"
done <"$cases"

[ "$checked" -gt 0 ] || { echo "samebytes: no cases in $cases" >&2; exit 1; }
echo "samebytes: $checked cases, ${#builds[@]} builds, $failed differences"
[ "$failed" -eq 0 ]
