#!/usr/bin/env bash
# The page's speed in headless chromium, started as the page's test starts
# it (tests/web/browser.mjs), beside the program's own time for the same
# file. Radius 30000, Bands 127 (3.4 MB):
#   1. from opening the page, its address holding the answers, to its
#      download being ready, over RUNS fresh tabs (goal: within 0.3 s), with
#      the page's own steps in it: the WebAssembly's write of the file, and
#      the file read back for the picture; beside it the program's whole
#      run writing the same file into /dev/shm
#   2. the picture turned by a drag for two seconds: the time each picture
#      takes to draw, and the time from one frame to the next (goal: smooth,
#      no frame longer than two of 60 Hz)
#   bench/web.sh [RUNS]     (default 15)
# Builds the Release program and the page in build-bench/. Needs what the
# page's test needs: node, chromium (or SPHEREGEN_CHROMIUM), Zig and
# puppeteer-core (installed when missing). Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-15}
BUILD=build-bench
[ -f "$BUILD/CMakeCache.txt" ] ||
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target spheregen web >/dev/null
chromium=${SPHEREGEN_CHROMIUM:-$(command -v chromium)}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "browser: $("$chromium" --version 2>/dev/null)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
SPHEREGEN_PUPPETEER=$(tests/web/puppeteer.sh) SPHEREGEN_CHROMIUM=$chromium \
  SPHEREGEN_PAGE=$PWD/$BUILD/web/index.html SPHEREGEN_PROGRAM=$PWD/$BUILD/mesh/spheregen \
  node bench/web.mjs "$RUNS"
