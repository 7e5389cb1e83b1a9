#!/usr/bin/env bash
# Whole-run benchmarks of spheregen, Release build, with public tools:
#   1. Radius 30000, Bands 2000 to a file in /dev/shm, beside `dd bs=1M`
#      copying the very same bytes from the page cache to /dev/shm, the two
#      interleaved run by run; the ratio of the medians, and the median ratio
#      of each run to the dd run beside it (goal: at most 1.10).
#   2. The same run to /dev/null: bytes of output per second (goal: 6 GB/s).
#   3. The same run through a pipe: output file /dev/stdout, standard output
#      a pipe into `cat > /dev/null` (the prompts go there too, before the
#      mesh), beside `cat file | cat > /dev/null` of the same bytes, the two
#      interleaved; the median ratio of each run to the one beside it (goal:
#      at most 0.9). Both commands of a pipe on two cores, CPU and the one
#      below it.
#   4. Bands 12 and 127, whole runs to /dev/null, beside BASE when given
#      (goal: no slower than BASE).
#   5. Time per byte for Bands 127, 500, 2000 and 5000 (cost linear in bytes).
#   6. Peak resident memory over band counts up to 16383 (49.6 GB of
#      output): in all (/usr/bin/time -v), and in its two parts, the
#      program's own (its data, stack and buffers, the same on every run)
#      and the pages of the files it maps (the program's and the shared
#      libraries', which the system maps as it sees fit), told at the run's
#      end by bench/peakmem.c, preloaded (goal: its own under 2 MiB, and in
#      all under 2 MiB and the size of those files, for every one).
#   7. The forms: Radius 30000, Bands 2000 to /dev/null with --const, --lf,
#      both, and both with a prefix, each beside the run without them, the
#      two interleaved; the median ratio of the pairs (goal: at most 1.10).
#   8. The progress at a terminal: Radius 30000, Bands 2000 (0.1 s: the
#      clock asked at every flush, nothing drawn) and 16383 (3 s: drawn a
#      dozen times) to /dev/null with standard error a terminal (script(1)),
#      each run beside the same with standard error /dev/null (where not
#      even the clock is asked), and beside BASE at the terminal when given;
#      the median ratio of the pairs (goal: at most 1.01).
#   9. A mesh and its header (-H) beside the mesh alone, Bands 12 and 2000
#      to files in /dev/shm, the two interleaved run by run: the median
#      ratio of the pairs (the pair's lock and swap cost a small run a few
#      system calls); with BASE, the mesh alone beside BASE's (goal: no
#      slower: a run without -H takes no lock), and the pair beside BASE's.
#  10. The micro-benchmarks (bench/hotpath.cpp), if Google Benchmark is found.
# Takes about three minutes (a third of it the 49.6 GB of 6). Not run by CI.
#
#   bench/run.sh [RUNS]     RUNS: timed runs a case (default 7, at least 5)
#   CPU=N bench/run.sh      runs every timed command on core N (default: the
#                           last core), so that runs do not wander between
#                           cores; CPU= runs them unpinned
#   BASE=PROG bench/run.sh  also times another spheregen (an earlier build)
#                           in 1 to 4 and 8, run by run beside this one
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-7}
CPU=${CPU-$(($(nproc) - 1))}
PIN=()
PIPEPIN=()
if [ -n "$CPU" ] && command -v taskset >/dev/null; then
  PIN=(taskset -c "$CPU")
  PIPEPIN=(taskset -c "$((CPU > 0 ? CPU - 1 : CPU)),$CPU")
fi
BUILD=build-bench
SCRATCH=$(mktemp -d /dev/shm/spheregen-bench.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian: apt-get install time)" >&2; exit 1; }
command -v cc >/dev/null || { echo "needs a C compiler, cc (Debian: apt-get install gcc)" >&2; exit 1; }
command -v script >/dev/null || { echo "needs script (Debian: apt-get install bsdutils)" >&2; exit 1; }
command -v hyperfine >/dev/null && HYPERFINE=1 || HYPERFINE=0

# With the micro-benchmarks when Google Benchmark is there, else without.
BENCH=ON
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_BENCH=ON >/dev/null 2>&1 || {
  BENCH=OFF
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_BENCH=OFF >/dev/null
}
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
SG=$PWD/$BUILD/mesh/spheregen
BASE=${BASE:+$(realpath "$BASE")}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "timed on: ${PIN[*]:-any core}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The dialogue's answers for one case: radius, bands, output file, description.
ANSWERS() { printf '%s\n%s\n%s\nbench\n' "$1" "$2" "$3" > "$SCRATCH/in-$2-$(basename "$3")"; echo "$SCRATCH/in-$2-$(basename "$3")"; }

# Median of the numbers on standard input.
MEDIAN() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median ratio of pairs: line by line, the first file's over the second's.
RATIO() { paste "$1" "$2" | awk '{ print $1 / $2 }' | MEDIAN; }

# Seconds one run takes, from bash's microsecond clock; what the command
# prints is dropped.
ONCE() {
  local T0=$EPOCHREALTIME
  "${PIN[@]}" "$@" >/dev/null
  local T1=$EPOCHREALTIME
  awk -v a="$T0" -v b="$T1" 'BEGIN { printf "%.6f\n", b - a }'
}

# Median seconds of RUNS runs of a spheregen (default: this one) on an
# answers file, by hyperfine where installed, else by the loop above.
TIMED() {
  local In=$1 N=$2 Prog=${3:-$SG}
  if [ "$HYPERFINE" = 1 ]; then
    hyperfine --warmup 1 --runs "$N" --export-csv "$SCRATCH/h.csv" --style none \
      "${PIN[*]} '$Prog' < '$In' > /dev/null" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $4 }' "$SCRATCH/h.csv"
  else
    "$Prog" < "$In" >/dev/null
    for ((k = 0; k < N; k++)); do ONCE "$Prog" < "$In"; done | MEDIAN
  fi
}

# Bytes written for one band count, counted through a pipe.
BYTES() {
  local In
  In=$(ANSWERS 30000 "$1" /dev/fd/3)
  { "$SG" < "$In" 3>&1 >/dev/null; } | wc -c
}

echo "== 1. Radius 30000, Bands 2000 to /dev/shm, beside dd bs=1M (median of $RUNS, interleaved)"
Src=$SCRATCH/source.c
"$SG" < "$(ANSWERS 30000 2000 "$Src")" >/dev/null
Size=$(stat -c %s "$Src")
ToShm=$(ANSWERS 30000 2000 "$SCRATCH/out.c")
"$SG" < "$ToShm" >/dev/null
cmp -s "$Src" "$SCRATCH/out.c" || { echo "two runs wrote different files" >&2; exit 1; }
: > "$SCRATCH/sg.t"
: > "$SCRATCH/dd.t"
: > "$SCRATCH/base.t"
for ((k = 0; k < RUNS; k++)); do
  ONCE "$SG" < "$ToShm" >> "$SCRATCH/sg.t"
  ONCE dd if="$Src" of="$SCRATCH/copy.c" bs=1M status=none >> "$SCRATCH/dd.t"
  [ -z "$BASE" ] || ONCE "$BASE" < "$ToShm" >> "$SCRATCH/base.t"
done
[ -z "$BASE" ] || cmp -s "$Src" "$SCRATCH/out.c" || { echo "BASE wrote a different file" >&2; exit 1; }
SgShm=$(MEDIAN < "$SCRATCH/sg.t")
DdShm=$(MEDIAN < "$SCRATCH/dd.t")
rm -f "$SCRATCH/out.c" "$SCRATCH/copy.c"
# Each run beside the dd run right after it: the machine's clock changes
# between runs now and then, and a pair mostly shares one speed, so the
# median of the pairs' ratios is the steadier figure.
Paired=$(RATIO "$SCRATCH/sg.t" "$SCRATCH/dd.t")
awk -v s="$SgShm" -v d="$DdShm" -v n="$Size" -v p="$Paired" 'BEGIN {
  printf "   %.0f bytes; spheregen %.3f s, dd %.3f s: ratio of the medians %.2f\n", n, s, d, s / d
  printf "   median ratio of a run to the dd run beside it: %.2f (goal <= 1.10)\n", p }'
echo "   spheregen runs: $(tr '\n' ' ' < "$SCRATCH/sg.t")"
echo "   dd runs:        $(tr '\n' ' ' < "$SCRATCH/dd.t")"
if [ -n "$BASE" ]; then
  # BASE ran right after the same dd run.
  awk -v b="$(MEDIAN < "$SCRATCH/base.t")" -v d="$DdShm" \
    -v p="$(RATIO "$SCRATCH/base.t" "$SCRATCH/dd.t")" 'BEGIN {
    printf "   BASE %.3f s: ratio of the medians %.2f, median ratio beside dd %.2f\n", b, b / d, p }'
  echo "   BASE runs:      $(tr '\n' ' ' < "$SCRATCH/base.t")"
fi
echo

echo "== 2. The same to /dev/null (median of $RUNS$([ "$HYPERFINE" = 1 ] && [ -z "$BASE" ] && echo ", hyperfine"))"
ToNull=$(ANSWERS 30000 2000 /dev/null)
if [ -z "$BASE" ]; then
  Null=$(TIMED "$ToNull" "$RUNS")
else
  # Run by run beside BASE.
  : > "$SCRATCH/null.t"
  : > "$SCRATCH/nullbase.t"
  for ((k = 0; k < RUNS; k++)); do
    ONCE "$SG" < "$ToNull" >> "$SCRATCH/null.t"
    ONCE "$BASE" < "$ToNull" >> "$SCRATCH/nullbase.t"
  done
  Null=$(MEDIAN < "$SCRATCH/null.t")
  awk -v t="$(MEDIAN < "$SCRATCH/nullbase.t")" -v n="$Size" 'BEGIN { printf "   BASE %.3f s: %.2f GB/s\n", t, n / t / 1e9 }'
fi
awk -v t="$Null" -v n="$Size" 'BEGIN { printf "   %.3f s: %.2f GB/s (goal >= 6)\n", t, n / t / 1e9 }'
echo

echo "== 3. The same through a pipe into cat > /dev/null, beside cat file | cat > /dev/null (median of $RUNS, interleaved)"
echo "   timed on: ${PIPEPIN[*]:-any core}"
ToPipe=$(ANSWERS 30000 2000 /dev/stdout)
# Seconds of one pipeline, the two commands given as one shell line.
PIPEONCE() {
  local T0=$EPOCHREALTIME
  "${PIPEPIN[@]}" bash -c "$1"
  local T1=$EPOCHREALTIME
  awk -v a="$T0" -v b="$T1" 'BEGIN { printf "%.6f\n", b - a }'
}
# The pipe carries the mesh and the prompts: the file, whole, at one end.
"$SG" < "$ToPipe" | cat > "$SCRATCH/piped.c"
cmp -s <(head -c "$Size" "$SCRATCH/piped.c") "$Src" || cmp -s <(tail -c "$Size" "$SCRATCH/piped.c") "$Src" ||
  { echo "the pipe did not carry the file" >&2; exit 1; }
echo "   the pipe carries $(($(stat -c %s "$SCRATCH/piped.c") - Size)) bytes of prompts beside the file, $(
  cmp -s <(head -c "$Size" "$SCRATCH/piped.c") "$Src" && echo after || echo before) it"
rm -f "$SCRATCH/piped.c"
: > "$SCRATCH/pipe.t"
: > "$SCRATCH/cat.t"
: > "$SCRATCH/pipebase.t"
for ((k = 0; k < RUNS; k++)); do
  PIPEONCE "'$SG' < '$ToPipe' | cat > /dev/null" >> "$SCRATCH/pipe.t"
  PIPEONCE "cat '$Src' | cat > /dev/null" >> "$SCRATCH/cat.t"
  [ -z "$BASE" ] || PIPEONCE "'$BASE' < '$ToPipe' | cat > /dev/null" >> "$SCRATCH/pipebase.t"
done
awk -v s="$(MEDIAN < "$SCRATCH/pipe.t")" -v c="$(MEDIAN < "$SCRATCH/cat.t")" \
  -v p="$(RATIO "$SCRATCH/pipe.t" "$SCRATCH/cat.t")" 'BEGIN {
  printf "   spheregen %.3f s, cat | cat %.3f s: median ratio of a run to the one beside it %.2f (goal <= 0.9)\n", s, c, p }'
echo "   spheregen runs: $(tr '\n' ' ' < "$SCRATCH/pipe.t")"
echo "   cat | cat runs: $(tr '\n' ' ' < "$SCRATCH/cat.t")"
if [ -n "$BASE" ]; then
  awk -v b="$(MEDIAN < "$SCRATCH/pipebase.t")" \
    -v p="$(RATIO "$SCRATCH/pipebase.t" "$SCRATCH/cat.t")" 'BEGIN {
    printf "   BASE %.3f s: median ratio beside cat | cat %.2f\n", b, p }'
fi
echo

echo "== 4. Small spheres, whole runs to /dev/null (median of $((RUNS * 10)), interleaved$([ -n "$BASE" ] && echo " with BASE"))"
for Bands in 12 127; do
  In=$(ANSWERS 30000 "$Bands" /dev/null)
  : > "$SCRATCH/small.t"
  : > "$SCRATCH/smallbase.t"
  # Which of a pair runs first alternates: the second of two runs of a
  # small sphere is a little faster, whichever it is.
  for ((k = 0; k < RUNS * 10; k++)); do
    if [ -n "$BASE" ] && ((k % 2)); then
      ONCE "$BASE" < "$In" >> "$SCRATCH/smallbase.t"
      ONCE "$SG" < "$In" >> "$SCRATCH/small.t"
    else
      ONCE "$SG" < "$In" >> "$SCRATCH/small.t"
      [ -z "$BASE" ] || ONCE "$BASE" < "$In" >> "$SCRATCH/smallbase.t"
    fi
  done
  if [ -n "$BASE" ]; then
    awk -v b="$Bands" -v t="$(MEDIAN < "$SCRATCH/small.t")" -v u="$(MEDIAN < "$SCRATCH/smallbase.t")" \
      -v p="$(RATIO "$SCRATCH/small.t" "$SCRATCH/smallbase.t")" 'BEGIN {
      printf "   Bands %3d: %.2f ms, BASE %.2f ms: median ratio of a run to the BASE run beside it %.2f (goal <= 1)\n",
        b, t * 1e3, u * 1e3, p }'
  else
    awk -v b="$Bands" -v t="$(MEDIAN < "$SCRATCH/small.t")" 'BEGIN { printf "   Bands %3d: %.2f ms\n", b, t * 1e3 }'
  fi
done
echo

echo "== 5. Time per byte to /dev/null, the band counts interleaved in each of $RUNS rounds (medians)"
echo "   beyond the start: less the time of Bands 1 (288 bytes)"
# Round by round, so that a change of the machine's clock falls on every band
# count alike; the small runs five times a round.
PerByte=(1 127 500 2000 5000)
for Bands in "${PerByte[@]}"; do
  ANSWERS 30000 "$Bands" /dev/null >/dev/null
  : > "$SCRATCH/pb-$Bands.t"
done
for ((k = 0; k < RUNS; k++)); do
  for Bands in "${PerByte[@]}"; do
    Times=1
    [ "$Bands" -le 500 ] && Times=5
    for ((r = 0; r < Times; r++)); do ONCE "$SG" < "$SCRATCH/in-$Bands-null" >> "$SCRATCH/pb-$Bands.t"; done
  done
done
Start=$(MEDIAN < "$SCRATCH/pb-1.t")
awk -v t="$Start" 'BEGIN { printf "   start of a run (Bands 1): %.2f ms\n", t * 1e3 }'
for Bands in "${PerByte[@]:1}"; do
  Bytes=$(BYTES "$Bands")
  T=$(MEDIAN < "$SCRATCH/pb-$Bands.t")
  N=$(wc -l < "$SCRATCH/pb-$Bands.t")
  awk -v b="$Bands" -v t="$T" -v n="$Bytes" -v k="$N" -v s="$Start" 'BEGIN {
    printf "   Bands %5d: %11.0f bytes, %8.4f s (median of %d): %.3f ns/byte, %.3f beyond the start\n",
      b, n, t, k, t / n * 1e9, (t - s) / n * 1e9 }'
done
echo

echo "== 6. Peak resident memory, to /dev/null: in all, and the program's own beside the files it maps"
cc -O2 -shared -fPIC -o "$SCRATCH/peakmem.so" bench/peakmem.c
# The files a run maps, in all: read while it waits to open a FIFO.
mkfifo "$SCRATCH/fifo"
"$SG" -r 1 -b 2 -o "$SCRATCH/fifo" -d x &
Waiting=$!
until grep -q 'libc\.so\|libc\.musl' "/proc/$Waiting/maps" 2>/dev/null; do
  kill -0 "$Waiting" 2>/dev/null || { echo "   the run ended before its C library could be seen mapped" >&2; exit 1; }
  sleep 0.05
done
MappedKb=0
while read -r Range _ _ _ _ File; do
  [[ $File == /* ]] && MappedKb=$((MappedKb + (0x${Range#*-} - 0x${Range%-*}) / 1024))
done < "/proc/$Waiting/maps"
cat "$SCRATCH/fifo" >/dev/null
wait "$Waiting"
OwnGoal=2048
echo "   files mapped: $MappedKb KiB; goal: own under $OwnGoal KiB, in all under $((OwnGoal + MappedKb)) KiB"
# Each band count run twice: once alone for the whole, once with the
# counter preloaded, whose own pages would be in the whole.
for Bands in 1 2 127 500 2000 5000 16383 32767 -5; do
  In=$(ANSWERS 30000 "$Bands" /dev/null)
  Kb=$( { /usr/bin/time -v "$SG" < "$In" >/dev/null; } 2>&1 |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  read -r Own Files < <(LD_PRELOAD="$SCRATCH/peakmem.so" "$SG" < "$In" 2>&1 >/dev/null |
    awk '/^peak:/ { print $3, $5 }')
  awk -v b="$Bands" -v k="$Kb" -v o="$Own" -v f="$Files" -v g="$OwnGoal" -v m="$MappedKb" 'BEGIN {
    printf "   Bands %6d: %5d KiB in all; own %5d KiB, files %5d KiB%s%s\n", b, k, o, f,
      o < g ? "" : "  OWN OVER GOAL", k < g + m ? "" : "  OVER GOAL" }'
done
echo

echo "== 7. The forms, Bands 2000 to /dev/null, each beside the run without it (median of $RUNS, interleaved)"
# Each: the form's own options, then "|" and the options of the run beside it.
for Pair in "--const|" "--lf|" "--const --lf|" "--const --lf -p ball_|-p ball_"; do
  Form=${Pair%|*}
  Plain=${Pair#*|}
  : > "$SCRATCH/form.t"
  : > "$SCRATCH/plain.t"
  for ((k = 0; k < RUNS; k++)); do
    # shellcheck disable=SC2086 # the options, one word each
    ONCE "$SG" $Form < "$ToNull" >> "$SCRATCH/form.t"
    # shellcheck disable=SC2086
    ONCE "$SG" $Plain < "$ToNull" >> "$SCRATCH/plain.t"
  done
  awk -v f="$Form" -v t="$(MEDIAN < "$SCRATCH/form.t")" -v u="$(MEDIAN < "$SCRATCH/plain.t")" \
    -v p="$(RATIO "$SCRATCH/form.t" "$SCRATCH/plain.t")" 'BEGIN {
    printf "   %-22s %.3f s, without %.3f s: median ratio of the pairs %.3f (goal <= 1.10)\n", f, t, u, p }'
done
echo "   (the prefixed form beside -p ball_ alone)"
echo

echo "== 8. Progress at a terminal, to /dev/null, each run beside the one with standard error no terminal (median of $RUNS, interleaved)"
# Seconds of one run of $1 on the answers $2 under script, standard error
# its terminal, unless $3 sends it elsewhere.
ATTERMINAL() { ONCE script -qefc "'$1' < '$2' > /dev/null${3:-}" /dev/null; }
for Bands in 2000 16383; do
  In=$(ANSWERS 30000 "$Bands" /dev/null)
  Shown=$(script -qefc "'$SG' < '$In' > /dev/null" /dev/null | { grep -ao 'spheregen: [0-9]*%' || true; } | wc -l)
  : > "$SCRATCH/tty.t"
  : > "$SCRATCH/notty.t"
  : > "$SCRATCH/ttybase.t"
  for ((k = 0; k < RUNS; k++)); do
    ATTERMINAL "$SG" "$In" >> "$SCRATCH/tty.t"
    ATTERMINAL "$SG" "$In" " 2>&1" >> "$SCRATCH/notty.t"
    [ -z "$BASE" ] || ATTERMINAL "$BASE" "$In" >> "$SCRATCH/ttybase.t"
  done
  awk -v b="$Bands" -v n="$Shown" -v t="$(MEDIAN < "$SCRATCH/tty.t")" -v u="$(MEDIAN < "$SCRATCH/notty.t")" \
    -v p="$(RATIO "$SCRATCH/tty.t" "$SCRATCH/notty.t")" 'BEGIN {
    printf "   Bands %5d: %.3f s at a terminal (%d percentages drawn), %.3f s with no terminal: median ratio %.3f (goal <= 1.01)\n",
      b, t, n, u, p }'
  if [ -n "$BASE" ]; then
    awk -v t="$(MEDIAN < "$SCRATCH/ttybase.t")" \
      -v p="$(RATIO "$SCRATCH/tty.t" "$SCRATCH/ttybase.t")" 'BEGIN {
      printf "               BASE %.3f s at a terminal: median ratio of a run to the BASE run beside it %.3f (goal <= 1.01)\n", t, p }'
  fi
done
echo

echo "== 9. With a header and without, to files in /dev/shm, each run beside the other (medians of the pairs)"
# Times runs of two commands (shell words, standard input the band count),
# the two in one order and then in the other, as the second of two runs of
# a small sphere is a little faster (see 4): their medians and the median
# ratio of the first to the second.
PAIRS() {
  local Times=$1 Name=$2 First=$3 Second=$4
  : > "$SCRATCH/first.t"
  : > "$SCRATCH/second.t"
  for ((k = 0; k < Times; k++)); do
    # shellcheck disable=SC2086 # the commands' words
    if ((k % 2)); then
      ONCE $Second < "$SCRATCH/bands" >> "$SCRATCH/second.t"
      ONCE $First < "$SCRATCH/bands" >> "$SCRATCH/first.t"
    else
      ONCE $First < "$SCRATCH/bands" >> "$SCRATCH/first.t"
      ONCE $Second < "$SCRATCH/bands" >> "$SCRATCH/second.t"
    fi
  done
  awk -v w="$Name" -v n="$Times" -v t="$(MEDIAN < "$SCRATCH/first.t")" -v u="$(MEDIAN < "$SCRATCH/second.t")" \
    -v p="$(RATIO "$SCRATCH/first.t" "$SCRATCH/second.t")" 'BEGIN {
    printf "   %-44s %9.3f ms, %9.3f ms: median ratio of the %d pairs %.3f\n", w, t * 1e3, u * 1e3, n, p }'
}
for Bands in 12 2000; do
  printf '%s\n' "$Bands" > "$SCRATCH/bands"
  Times=$RUNS
  [ "$Bands" -le 127 ] && Times=$((RUNS * 10))
  echo "   Bands $Bands:"
  Pair="-r 30000 -d bench -o $SCRATCH/pair.c -H $SCRATCH/pair.h"
  Alone="-r 30000 -d bench -o $SCRATCH/alone.c"
  PAIRS "$Times" "with -H, beside without" "$SG $Pair" "$SG $Alone"
  if [ -n "$BASE" ]; then
    PAIRS "$Times" "without -H, beside BASE's (goal <= 1)" "$SG $Alone" "$BASE ${Alone/alone/base}"
    PAIRS "$Times" "with -H, beside BASE's" "$SG $Pair" "$BASE ${Pair//pair/basepair}"
  fi
  rm -f "$SCRATCH"/pair.[ch] "$SCRATCH"/basepair.[ch] "$SCRATCH/alone.c" "$SCRATCH/base.c"
done
echo

if [ "$BENCH" = ON ] && [ -x "$BUILD/bench/hotpath_bench" ]; then
  echo "== 10. Micro-benchmarks"
  "$BUILD/bench/hotpath_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '^(Benchmark|BM_.*_median)'
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
