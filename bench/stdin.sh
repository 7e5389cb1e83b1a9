#!/usr/bin/env bash
# Standard input from a file: 200 MB of blanks before the first number, read
# by the Release program, the median of RUNS runs (goal: a few seconds; byte
# by byte it was over two minutes). Two shapes: lines of 100 bytes, and one
# line of 200 MB. Checks too that the rest of the file is left for the next
# reader. About half a minute. Not run by CI.
#
#   bench/stdin.sh [RUNS]   RUNS: timed runs a case (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-5}
BUILD=build-bench-stdin
SCRATCH=$(mktemp -d /dev/shm/spheregen-stdin.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target spheregen >/dev/null
SG=$PWD/$BUILD/mesh/spheregen
SIZE=$((200 << 20))

python3 - "$SCRATCH" "$SIZE" <<'PY'
import sys
scratch, size = sys.argv[1], int(sys.argv[2])
tail = b'100\n3\n' + scratch.encode() + b'/ball.c\nA ball\nthe rest\n'
lines = bytearray(b' ' * size)
lines[99::100] = b'\n' * len(lines[99::100])
open(scratch + '/lines', 'wb').write(bytes(lines) + tail)
open(scratch + '/oneline', 'wb').write(b' ' * size + tail)
PY

MEDIAN() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for SHAPE in lines oneline; do
  REST=$({ "$SG" >/dev/null; cat; } < "$SCRATCH/$SHAPE")
  [ "$REST" = "the rest" ] || { echo "$SHAPE: the next reader got '$REST'" >&2; exit 1; }
  TIMES=$(for _ in $(seq "$RUNS"); do
    T0=$EPOCHREALTIME
    "$SG" < "$SCRATCH/$SHAPE" >/dev/null
    T1=$EPOCHREALTIME
    echo "$T1 - $T0" | bc -l
  done)
  M=$(echo "$TIMES" | MEDIAN)
  printf '%-8s 200 MB of blanks before a number: %.2f s median of %d (%.1f ns a byte)\n' \
    "$SHAPE" "$M" "$RUNS" "$(echo "$M * 1000000000 / $SIZE" | bc -l)"
done
