#!/usr/bin/env bash
# spheregen on Windows, run under Wine beside the Linux build:
#   1. cross-builds spheregen.exe with MinGW-w64 (cmake/mingw-w64.cmake) and
#      checks that it needs no DLL but Windows' own;
#   2. through a pipe, every case of tests/data/samebytes-cases.txt and the
#      cases of the exit statuses: the same status, the same standard output
#      and error and the same file, byte for byte, as the Linux build;
#   3. a file replaced: runs on one name at once with a reader watching the
#      name, on a disk and in memory; rounds of runs with -H on one pair at
#      once, each leaving one run's whole pair; the earlier file's
#      attributes and access rights kept; an append-only folder;
#   4. at a console (Wine's, in tmux): dialogues typed key by key, whose
#      screen (capture-pane) and file must be the Linux build's in the same
#      tmux, and the expected ones;
#   5. the progress of a long write at the console, seen while it writes
#      and gone after it, at its end and at an interrupt.
#   tests/windows.sh [--exe EXE] [WORK_DIR]        (default build-windows)
# With --exe, EXE is tested in place of the MinGW build (tests/msvc.sh
# tests the one that clang-cl builds through the MSVC branch so).
# Needs g++-mingw-w64-x86-64-posix, wine64, tmux, cmake and g++. The Wine
# prefix is $SPHEREGEN_WINEPREFIX (default /tmp/spheregen-wine), made on the
# first run, which takes a minute or more. Every Wine run has a time limit
# (winelimit, below): one that never ends fails its check.
#
# Wine's console in a terminal differs from Windows' in two ways these
# dialogues stay clear of: it takes Ctrl-C as the terminal's interrupt even
# with processed input off (so the tool gets a Ctrl-C event, not the byte 3),
# and it takes Escape as Alt held for the next key.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
exe=
if [ "${1:-}" = --exe ]; then
  exe=$(realpath "$2")
  shift 2
fi
work=${1:-build-windows}
mkdir -p "$work"
work=$(realpath "$work")
cases=tests/data/samebytes-cases.txt
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver tmux cmake g++; do
  command -v "$tool" >/dev/null || { echo "windows: $tool is missing" >&2; exit 1; }
done
export WINEPREFIX=${SPHEREGEN_WINEPREFIX:-/tmp/spheregen-wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Every Wine run under a time limit, far above what any takes even on a
# loaded machine: a run that never ends (a retry that never stops) is
# killed, with whatever it started, and fails its check (status 124)
# instead of hanging the script. Run as "${limited[@]}" wine ..., or
# winerun ...; at a console, in tmux, as $consolewine (it must stay in the
# terminal's foreground).
winelimit=120
limited=(timeout -k 10 "$winelimit")
winerun() { "${limited[@]}" wine "$@"; }
consolewine="timeout --foreground -k 10 $winelimit wine"

build() {
  local name=$1
  shift
  cmake -S . -B "$work/$name" -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log"; exit 1; }
  cmake --build "$work/$name" -j "${JOBS:-6}" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log"; exit 1; }
}
build linux
if [ -z "$exe" ]; then
  build windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
  exe=$work/windows/mesh/spheregen.exe
fi
linux=$work/linux/mesh/spheregen

failed=0
checked=0
fail() {
  echo "windows: FAIL: $*"
  failed=$((failed + 1))
}

# Only Windows' own DLLs: nothing to ship beside the program.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "spheregen.exe needs $dll beside it" ;;
  esac
done
echo "windows: spheregen.exe imports $dlls"

# A new prefix takes a while; a broken one is made afresh.
if ! timeout 900 wine cmd /c exit 0 >/dev/null 2>&1; then
  rm -rf "$WINEPREFIX"
  timeout 900 wineboot -i >/dev/null 2>&1
fi
timeout 300 wineserver -w

# ---- Through a pipe ----

# Runs one build in a fresh folder set up by $setup (a shell command run
# there first), with Input on standard input and the words of $5 as its
# arguments. Prints the status, standard output (its sha256 and its start),
# standard error, with the system's reason for a failed file left out (each
# system has its own words; there must be some), and each word of $check: a
# path in the folder, or "-" for the folder's listing.
runpipe() {
  local prog=$1 input=$2 setup=$3 check=$4 args=() dir status=0
  read -r -a args <<<"${5:-}"
  dir=$(mktemp -d "$work/run.XXXXXX")
  (cd "$dir" && eval "$setup")
  local runner=()
  [ "${prog##*.}" = exe ] && runner=(winerun)
  printf '%b' "$input" | (cd "$dir" && "${runner[@]}" "$prog" "${args[@]}" >"$dir/.out" 2>"$dir/.err") || status=$?
  {
    echo "status $status"
    echo "out $(sha256sum <"$dir/.out" | cut -d' ' -f1) $(head -c 200 "$dir/.out" | od -An -c | tr -s ' \n' ' ')"
    echo "err $(LC_ALL=C sed -E "s/^(spheregen: (cannot create|writing) '.*': ).+/\1(the reason)/" "$dir/.err")"
    for one in $check; do
      if [ "$one" = - ]; then
        echo "files $(cd "$dir" && find . -path ./.out -o -path ./.err -o -print | LC_ALL=C sort | tr '\n' ' ')"
      elif [ -e "$dir/$one" ]; then
        echo "file $(sha256sum <"$dir/$one" | cut -d' ' -f1)"
      else
        echo "file missing"
      fi
    done
  }
  rm -rf "$dir"
}

# One case on both builds; the Windows run must match the Linux run.
pipecase() {
  local why=$1 input=$2 setup=$3 check=$4 args=${5:-} want got
  want=$(runpipe "$linux" "$input" "$setup" "$check" "$args")
  got=$(runpipe "$exe" "$input" "$setup" "$check" "$args")
  # Under load Wine has once ended a run with status 1 and not a byte on
  # either stream, which the program never does (every failure says why):
  # such a run is Wine's, and is tried once more.
  if [ "$got" != "$want" ] && grep -qx 'err ' <<<"$got" &&
    grep -q '^out e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 ' <<<"$got"; then
    echo "windows: pipe: $why: Wine gave nothing at all; once more"
    got=$(runpipe "$exe" "$input" "$setup" "$check" "$args")
  fi
  checked=$((checked + 1))
  if [ "$got" != "$want" ]; then
    fail "$why: Windows gives"$'\n'"$got"$'\n'"where Linux gives"$'\n'"$want"
  else
    echo "windows: pipe: $why: ${want%%$'\n'*}"
  fi
}

while read -r radius bands why; do
  case "$radius" in '' | '#'*) continue ;; esac
  pipecase "Radius $radius Bands $bands ($why)" "$radius\n$bands\nmesh.c\nsame bytes\n" : mesh.c
done <"$cases"

pipecase "no number: status 2, no file" 'abc\n' : -
pipecase "input ends before a number: status 2" '' : -
pipecase "lines ended by CR LF" '1\r\n2\r\nm.c\r\nd\r\n' : m.c
pipecase "a UTF-8 file name is that name" '1\n2\n\xc3\xa9t\xc3\xa9 \xe2\x82\xac.c\nd\n' : - 
pipecase "a missing folder: Error, status 1" '1\n2\nno/such/m.c\nd\n' : -
pipecase "an empty name: Error, status 1" '1\n2\n\nd\n' : -
pipecase "a folder of that name: Error, status 1" '1\n2\nsub\nd\n' 'mkdir sub' -
pipecase "a read-only file is left as it was: status 1" '1\n2\nro.c\nd\n' 'echo keep >ro.c; chmod 444 ro.c' ro.c
pipecase "an existing file is replaced" '1\n2\nold.c\nd\n' 'head -c 100000 /dev/zero >old.c' old.c
pipecase "a replaced file's other link keeps the earlier file" '1\n2\nold.c\nd\n' 'echo earlier >old.c; ln old.c other.c' other.c
pipecase "a replaced file leaves nothing beside it" '1\n2\nold.c\nd\n' 'echo earlier >old.c' -
pipecase "a device that refuses writes: Error, status 1, the device kept" '1\n2\n/dev/full\nd\n' : -
pipecase "a description with control bytes and UTF-8" '1\n2\nm.c\nTab\there \x01\x1b[D \xc3\xa9\n' : m.c
pipecase "Bands 0: the stop's lines on standard error, status 3, no file" '100\n0\nm.c\nd\n' : -
pipecase "Bands 0 leaves an earlier file as it was" '100\n0\nm.c\nd\n' 'echo earlier >m.c' m.c

pipecase "an unknown argument: status 2" '' : - -x
pipecase "--help" '' : - --help
pipecase "--version" '' : - --version
pipecase "--help and --version at once: the first answers" '' : - '--help --version'

pipecase "options: every answer given, nothing asked or printed" '' : m.c '-r 100 -b 3 -o m.c -d d'
pipecase "options: joined and long forms, a prefix" '' : m.c '-r100 -b3 --output=m.c --desc=d -p ball_'
pipecase "options: -o - writes the mesh to standard output" '' : - '-r 100 -b 3 -o - -d d'
pipecase "options: with -o -, the prompts go to standard error" '100\n' : - '-b 3 -o - -d d'
pipecase "options: the answers not given are asked" '100\nd\n' : m.c '-b 3 -o m.c'
pipecase "options: a name that is not ASCII makes that file" '' : - $'-r 1 -b 2 -o \xc3\xa9t\xc3\xa9\xe2\x82\xac.c -d d'
pipecase "options: a missing folder, nothing asked: status 1, the reason alone" '' : - '-r 1 -b 2 -o no/m.c -d d'
for bad in '-r 10x' '-b 0' '-b 40000' '-p 1x' '--radius' '--rad=1x' '-x' 'm.c'; do
  pipecase "options: '$bad' is a usage error" '' : - "-o m.c $bad"
done
pipecase "a typed name longer than 126 bytes is refused: status 1, no file" \
  "1\n2\n$(printf 'n%.0s' $(seq 130))\nd\n" : -

# The header (-H): written beside the file, the two whole together or
# neither new, whatever fails; the same bytes as Linux's in every form.
header='-r 1 -b 2 -d d -p ball_ --const --lf -o m.c -H m.h'
pipecase "-H: the header, and the file in its external form" '' : "- m.c m.h" "$header"
pipecase "-H: CR LF lines, no prefix" '' : "- m.c m.h" '-r 100 -b 12 -d d -o m.c -H m.h'
pipecase "-H over earlier files: both replaced, nothing left beside" '' \
  'echo earlier >m.c; ln m.c other.c; echo earlier >m.h' "- m.c m.h other.c" "$header"
pipecase "-H: a header that cannot be created: status 1, neither file new" '' \
  'echo earlier >m.c' "- m.c" '-r 1 -b 2 -d d -o m.c -H no/m.h'
pipecase "-H: a header on a device that refuses writes: status 1, neither file new" '' \
  'echo earlier >m.c' "- m.c" '-r 1 -b 2 -d d -o m.c -H /dev/full'
pipecase "-H: Bands 0 typed: status 3, neither file new" '100\n0\n' \
  'echo earlier >m.c; echo earlier >m.h' "- m.c m.h" '-d d -o m.c -H m.h'
pipecase "-H naming the file itself: status 1, nothing made" '' : - '-r 1 -b 2 -d d -o m.c -H ./m.c'
pipecase "-H -: a usage error" '' : - '-r 1 -b 2 -d d -o m.c -H -'

# A header's name that differs from the file's only in case names the same
# file on Windows, which only the rename can tell when neither is there
# yet: refused there, the file made first taken back, nothing left (Linux
# makes the two).
got=$(runpipe "$exe" '' : - '-r 1 -b 2 -d d -o m.c -H M.C')
checked=$((checked + 1))
if [ "$got" = "status 1
out $(printf '' | sha256sum | cut -d' ' -f1) $(printf '' | od -An -c | tr -s ' \n' ' ')
err spheregen: cannot put 'M.C' in place: it is the file the mesh is written to
files . " ]; then
  echo "windows: pipe: -H naming the file in another case: status 1, nothing made"
else
  fail "-H naming the file in another case: Windows gives"$'\n'"$got"
fi

# The command line split as the C runtime splits it: spaces, quotes and
# backslashes in the arguments, an empty one, and a character beyond
# UTF-16's first plane, each reaching the file as Linux's argv has it.
quoted=(-r 1 -b 2 -o $'a b \xf0\x9f\x98\x80 \xc3\xa9.c' -d 'say "hi" \ a\"b \\" c\' -p '')
commandline() {
  local prog=$1 dir runner=()
  [ "${prog##*.}" = exe ] && runner=(winerun)
  dir=$(mktemp -d "$work/run.XXXXXX")
  (cd "$dir" && "${runner[@]}" "$prog" "${quoted[@]}" </dev/null >.out 2>&1; echo "status $?"; ls; od -c .out; od -c a\ b*)
  rm -rf "$dir"
}
checked=$((checked + 1))
want=$(commandline "$linux")
got=$(commandline "$exe")
if [ "$got" = "$want" ] && [ -n "$(echo "$want" | grep '^status 0')" ]; then
  echo "windows: pipe: arguments with spaces, quotes, backslashes and a surrogate pair arrive as on Linux"
else
  fail "arguments with spaces, quotes and backslashes: Windows gives"$'\n'"$got"$'\n'"where Linux gives"$'\n'"$want"
fi

# A name that is not UTF-8 names no file on Windows: it cannot be created
# (Linux creates it, as the bytes it is). The reason line shows the byte
# escaped.
got=$(runpipe "$exe" '1\n2\nbad\xff.c\nd\n' : -)
checked=$((checked + 1))
if [ "$got" = "status 1
out $(printf 'Radius: Bands: Output file: \nBrief description: \nError\n' | sha256sum | cut -d' ' -f1) \
$(printf 'Radius: Bands: Output file: \nBrief description: \nError\n' | od -An -c | tr -s ' \n' ' ')
err spheregen: cannot create 'bad\xff.c': (the reason)
files . " ]; then
  echo "windows: pipe: a name that is not UTF-8: status 1, no file"
else
  fail "a name that is not UTF-8: Windows gives"$'\n'"$got"
fi

# What follows the description's line is left for whoever reads standard
# input next: from a pipe (read a byte at a time) and from a file (read in
# blocks, and the rest given back).
rest() {
  local prog=$1 how=$2 dir runner=()
  [ "${prog##*.}" = exe ] && runner=(winerun)
  dir=$(mktemp -d "$work/run.XXXXXX")
  printf '1\n2\nm.c\nd\nthe next line\nand the last\n' >"$dir/answers"
  if [ "$how" = pipe ]; then
    (cd "$dir" && cat answers | { "${runner[@]}" "$prog" >/dev/null 2>&1; cat; })
  else
    (cd "$dir" && { "${runner[@]}" "$prog" >/dev/null 2>&1; cat; } <answers)
  fi
  rm -rf "$dir"
}
for how in pipe file; do
  checked=$((checked + 1))
  want=$(rest "$linux" $how)
  got=$(rest "$exe" $how)
  if [ "$got" = "$want" ] && [ "$got" = $'the next line\nand the last' ]; then
    echo "windows: pipe: the lines after the description stay in standard input ($how)"
  else
    fail "the lines after the description, from a $how: Windows leaves '$got', Linux '$want'"
  fi
done

# Standard output's or standard input's own file named as the output, the
# redirections made by cmd as a Windows user's are (the handles Wine makes
# for a Unix program's cannot be asked which file they are): standard
# output's is written where it stands, the prompts before the mesh;
# standard input's is refused and left whole.
ownfile() {
  local prog=$1 name=$2 redirect=$3 dir status=0
  dir=$(mktemp -d "$work/run.XXXXXX")
  printf "1\n2\n%s\nd\n" "$name" >"$dir/in.txt"
  if [ "${prog##*.}" = exe ]; then
    (cd "$dir" && winerun cmd /c "$(winerun winepath -w "$prog") <in.txt $redirect" 2>/dev/null) || status=$?
  else
    (cd "$dir" && eval "\"\$prog\" <in.txt $redirect" 2>/dev/null) || status=$?
  fi
  echo "status $status"
  for file in "$dir"/*; do echo "${file##*/} $(sha256sum <"$file" | cut -d' ' -f1)"; done
  rm -rf "$dir"
}
for own in "out.c|>out.c|standard output's own file: the prompts, then the mesh" \
  "in.txt|>out.txt|standard input's own file: refused, and left whole"; do
  IFS='|' read -r name redirect why <<<"$own"
  checked=$((checked + 1))
  want=$(ownfile "$linux" "$name" "$redirect")
  got=$(ownfile "$exe" "$name" "$redirect")
  if [ "$got" = "$want" ]; then
    echo "windows: cmd: $why: ${want%%$'\n'*}"
  else
    fail "$why: Windows gives"$'\n'"$got"$'\n'"where Linux gives"$'\n'"$want"
  fi
done

# A file system that fills up mid-run (a 1 MB tmpfs, where this may mount one).
small=$work/small
mkdir -p "$small"
if mount -t tmpfs -o size=1m tmpfs "$small" 2>/dev/null; then
  trap 'umount "$small"' EXIT
  for bands in 80 300; do
    pipecase "a full disk at Bands $bands: Error, status 1, no file left" "100\n$bands\n$small/m.c\nd\n" : -
    [ -z "$(ls -A "$small")" ] || fail "a full disk at Bands $bands leaves $(ls -A "$small")"
  done
  echo earlier >"$small/m.c"
  pipecase "a full disk over an earlier file: Error, status 1" "100\n300\n$small/m.c\nd\n" : -
  [ "$(ls -A "$small")" = m.c ] && [ "$(cat "$small/m.c")" = earlier ] ||
    fail "a full disk over an earlier file leaves $(ls -A "$small")"
  pipecase "a full disk through a link: the file it leads to kept, the link kept" \
    '100\n300\nlink.c\nd\n' "ln -s '$small/m.c' link.c" -
  [ "$(ls -A "$small")" = m.c ] && [ "$(cat "$small/m.c")" = earlier ] ||
    fail "a full disk through a link leaves $(ls -A "$small")"
  umount "$small"
  trap - EXIT
else
  echo "windows: skipped the full disk (cannot mount a tmpfs here)"
fi

# Ended by an interrupt while writing (Wine turns SIGINT into Ctrl-C):
# STATUS_CONTROL_C_EXIT, whose low byte 0x3A is what Wine hands on, the
# hidden file being written removed and the earlier file left as it was.
dir=$(mktemp -d "$work/run.XXXXXX")
mkfifo "$dir/in"
echo earlier >"$dir/big.c"
(cd "$dir" && exec "${limited[@]}" wine "$exe" <in >/dev/null 2>&1) &
pid=$!
printf '30000\n4000\nbig.c\nd\n' >"$dir/in"
for _ in $(seq 300); do
  [ "$(find "$dir" -name '.big.c.*' -size +1000k | wc -l)" -gt 0 ] && break
  sleep 0.1
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
checked=$((checked + 1))
if [ "$status" != $((0xC000013A & 0xFF)) ] || [ "$(cat "$dir/big.c")" != earlier ] ||
  [ "$(ls -A "$dir" | tr '\n' ' ')" != "big.c in " ]; then
  fail "an interrupt while writing: status $status, files: $(ls -A "$dir")"
else
  echo "windows: pipe: an interrupt while writing: status $status, the earlier file as it was"
fi
rm -rf "$dir"

# ---- Replacing a file ----

# One round of runs at once in $dir/runs, each a Wine process of its own,
# one for each argument (a run's arguments, split at spaces); each one's
# status added to $statuses, its standard error to $dir/err.
atonce() {
  local pids=() words run pid status n=0
  for run in "$@"; do
    read -r -a words <<<"$run"
    n=$((n + 1))
    (cd "$dir/runs" && exec "${limited[@]}" wine "$exe" "${words[@]}" 2>"$dir/err.$n") &
    pids+=($!)
  done
  n=0
  for pid in "${pids[@]}"; do
    n=$((n + 1))
    status=0
    wait "$pid" || status=$?
    # Status 1 with not a byte said is Wine's (see pipecase): the program
    # says why whenever it fails. Such a run is told apart as "w".
    [ "$status" = 1 ] && [ ! -s "$dir/err.$n" ] && status=w
    cat "$dir/err.$n" >>"$dir/err"
    rm -f "$dir/err.$n"
    statuses+=" $status"
  done
}

# Whether Count runs all ended 0, but for at most one in eight that Wine
# ended with nothing said ("w" of atonce).
winefew() {
  local s=$1 count=$2
  [ "$(wc -w <<<"$s")" = "$count" ] && ! grep -qE '(^| )[^0w ]' <<<"$s" &&
    [ "$(grep -o w <<<"$s" | wc -l)" -le $((count / 8)) ]
}
# ", but N ended by Wine" where any were.
winesaid() {
  local n
  n=$(grep -o w <<<"$1" | wc -l)
  [ "$n" = 0 ] || echo ", but $n ended by Wine with nothing said"
}

# Runs on one name at once, each a Wine process of its own, with a reader
# of this system's looking at the name all the while, on a disk and in
# memory: every run ends 0, the name holds one whole mesh, nothing is left
# beside it, and the reader never finds the name missing (each run puts
# its file in place with one rename).
for base in "$work" /dev/shm; do
  dir=$(mktemp -d "$base/spheregen-runs.XXXXXX")
  mkdir "$dir/runs"
  (cd "$dir" && "$linux" -r 100 -b 60 -o solo.c -d x)
  cp "$dir/solo.c" "$dir/runs/m.c"
  (
    reads=0 missing=0
    while [ ! -e "$dir/stop" ]; do
      [ -e "$dir/runs/m.c" ] || missing=$((missing + 1))
      reads=$((reads + 1))
    done
    echo "$reads $missing" >"$dir/reader"
  ) &
  reader=$!
  statuses=
  for _ in 1 2 3; do
    atonce "-r 100 -b 60 -o m.c -d x"{,,,,,,,}
  done
  touch "$dir/stop"
  wait "$reader"
  read -r reads missing <"$dir/reader"
  checked=$((checked + 1))
  if winefew "$statuses" 24 && cmp -s "$dir/solo.c" "$dir/runs/m.c" &&
    [ "$(ls -A "$dir/runs")" = m.c ] && [ "$missing" = 0 ] && [ "$reads" -gt 0 ]; then
    echo "windows: replace: 24 runs on one name in $base, 8 at a time: each 0$(winesaid "$statuses"), one whole file, $reads reads, none missing"
  else
    fail "runs on one name in $base: statuses$statuses, left $(ls -A "$dir/runs" | tr '\n' ' '), the reader missed it $missing of $reads times, $(cat "$dir/err")"
  fi
  rm -rf "$dir"
done

# Rounds of runs with -H on one pair at once, each of its own band count,
# on a disk and in memory: every run ends 0, the pair left is one run's
# whole pair (Linux's bytes for its band count, the mesh and the header
# alike), and nothing is left beside it: no hidden file, no lock.
for base in "$work" /dev/shm; do
  dir=$(mktemp -d "$base/spheregen-pairs.XXXXXX")
  mkdir "$dir/runs" "$dir/want"
  for bands in 20 21 22 23 24 25 26 27; do
    (cd "$dir/want" && "$linux" -r 100 -b "$bands" -d x -o "$bands.c" -H "$bands.h")
  done
  statuses= mixed=0
  for round in 1 2 3 4 5 6 7 8 9 10; do
    before=$statuses
    atonce "-r 100 -b "{20,21,22,23,24,25,26,27}" -d x -o m.c -H m.h"
    read -r -a ended <<<"${statuses#"$before"}"
    # The pair left must be one whose run ended 0.
    whose=
    for bands in 20 21 22 23 24 25 26 27; do
      [ "${ended[bands - 20]}" = 0 ] && cmp -s "$dir/runs/m.c" "$dir/want/$bands.c" &&
        cmp -s "$dir/runs/m.h" "$dir/want/$bands.h" && whose=$bands
    done
    if [ -z "$whose" ] || [ "$(ls -A "$dir/runs" | tr '\n' ' ')" != "m.c m.h " ]; then
      mixed=$((mixed + 1))
      echo "windows: replace: round $round of pairs in $base leaves $(ls -A "$dir/runs" | tr '\n' ' ')," \
        "the mesh of $(grep -m1 NUM_VERTS "$dir/runs/m.c"), the header of $(grep -m1 NUM_VERTS "$dir/runs/m.h")"
    fi
  done
  checked=$((checked + 1))
  if winefew "$statuses" 80 && [ "$mixed" = 0 ]; then
    echo "windows: replace: 10 rounds of 8 runs with -H on one pair in $base: each 0$(winesaid "$statuses"), one run's whole pair, nothing beside"
  else
    fail "runs with -H on one pair in $base: statuses$statuses, $mixed of 10 rounds not one run's whole pair, $(cat "$dir/err")"
  fi
  rm -rf "$dir"
done

# The earlier file's attributes stay the name's (hidden, here): the new
# file takes them as it takes the name.
dir=$(mktemp -d "$work/run.XXXXXX")
echo earlier >"$dir/h.c"
(cd "$dir" && winerun cmd /c attrib +h h.c </dev/null >/dev/null 2>&1)
before=$(cd "$dir" && winerun cmd /c attrib h.c </dev/null 2>/dev/null)
status=0
(cd "$dir" && winerun "$exe" -r 1 -b 2 -o h.c -d test </dev/null) || status=$?
after=$(cd "$dir" && winerun cmd /c attrib h.c </dev/null 2>/dev/null)
checked=$((checked + 1))
if [ "$status" = 0 ] && [[ $before == *H* ]] && [ "$before" = "$after" ] && cmp -s "$dir/h.c" tests/data/radius1-bands2.c &&
  [ "$(ls -A "$dir")" = h.c ]; then
  echo "windows: replace: the earlier file's attributes kept: $(echo "${after%%[A-Z]:\\*}" | tr -s ' ')"
else
  fail "a replaced file's attributes: status $status, '$before' before, '$after' after, $(ls -A "$dir")"
fi
rm -rf "$dir"

# And its access rights: under Wine a file's access rights are its Unix
# permission bits, read into a Windows DACL and back (not bit for bit), so
# a file closed to others stays closed to them (a new file would get the
# umask's, readable by all).
dir=$(mktemp -d "$work/run.XXXXXX")
echo earlier >"$dir/r.c"
chmod 600 "$dir/r.c"
status=0
(cd "$dir" && winerun "$exe" -r 1 -b 2 -o r.c -d test </dev/null) || status=$?
checked=$((checked + 1))
if [ "$status" = 0 ] && [ $((0$(stat -c %a "$dir/r.c") & 7)) = 0 ] && cmp -s "$dir/r.c" tests/data/radius1-bands2.c; then
  echo "windows: replace: the earlier file's access rights kept: closed to others, $(stat -c %A "$dir/r.c")"
else
  fail "a replaced file's access rights: status $status, $(stat -c %A "$dir/r.c") after, open to others"
fi
rm -rf "$dir"

# A folder in which names may be made but not removed (append-only, where
# this may set it): Windows learns it only as the rename is refused, for
# good, once the retries for a file open elsewhere are spent. Each run then
# fails, telling the rename's failure; it leaves no empty file, nor any, at
# the name, and an earlier file there whole. (What cannot be removed there
# may stay hidden beside it.)
dir=$(mktemp -d "$work/run.XXXXXX")
mkdir "$dir/ap"
echo earlier >"$dir/ap/x.c"
if chattr +a "$dir/ap" 2>/dev/null; then
  told=
  for name in new.c x.c; do
    status=0
    (cd "$dir" && winerun "$exe" -r 1 -b 2 -o "ap/$name" -d test </dev/null >/dev/null 2>"$dir/err") || status=$?
    grep -q "^spheregen: cannot put 'ap/$name' in place: " "$dir/err" || status="$status, '$(cat "$dir/err")'"
    told+=" $status"
  done
  checked=$((checked + 1))
  x=$(cat "$dir/ap/x.c")
  if [ "$told" = " 1 1" ] && [ ! -e "$dir/ap/new.c" ] && [ "$x" = earlier ]; then
    echo "windows: replace: an append-only folder: each run fails at the rename, nothing at a new name, the earlier file whole"
  else
    fail "an append-only folder: statuses$told, it holds $(ls -A "$dir/ap" | tr '\n' ' '), x.c '$x'"
  fi
  chattr -a "$dir/ap"
else
  echo "windows: skipped the append-only folder (chattr +a needs root and a file system that has it)"
fi
rm -rf "$dir"

# ---- At a console, in tmux ----

sock=spheregen-windows-$$
tmx() { tmux -L "$sock" "$@"; }
trap '{ tmx kill-server || true; } 2>/dev/null; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"' EXIT

# The screen of a session, trailing blank lines dropped.
screen() { tmx capture-pane -p -t "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Waits for text on the screen (capture-pane drops the spaces that end a line).
waitscreen() {
  local session=$1 text=${2% }
  for _ in $(seq 600); do
    screen "$session" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "windows: no \"$text\" on the screen of $session:" >&2
  screen "$session" >&2
  return 1
}

# Starts a build in a tmux window of Width columns, in a fresh folder, and
# waits for its first prompt; with Redirect (">out.txt", say) standard
# output goes there, and there is no prompt to wait for.
start() {
  local session=$1 prog=$2 width=$3 redirect=${4:-} dir=$work/console-$1
  rm -rf "$dir"
  mkdir -p "$dir"
  local runner=
  [ "${prog##*.}" = exe ] && runner=$consolewine
  tmx new-session -d -s "$session" -x "$width" -y 20 \
    "cd '$dir' && $runner '$prog' $redirect; echo \$? >'$dir/.status'; tmux -L '$sock' wait-for -S '$session'; sleep 600"
  if [ -z "$redirect" ]; then
    waitscreen "$session" "Radius: "
    return
  fi
  # Keys typed before the terminal is taken are echoed by the terminal
  # itself: wait until the program (or Wine's console) has turned echo off.
  local tty
  tty=$(tmx display -p -t "$session" '#{pane_tty}')
  for _ in $(seq 600); do
    stty -a -F "$tty" | grep -Eq '(^| )-echo( |$)' && return
    sleep 0.1
  done
  echo "windows: $session never took its terminal" >&2
}

finish() {
  local session=$1
  timeout 60 tmux -L "$sock" wait-for "$session" || { echo "windows: $session did not end" >&2; screen "$session" >&2; }
  screen "$session" >"$work/console-$session/.screen"
  tmx kill-session -t "$session"
}

# Keys for each dialogue: Radius, Bands and the file name typed ahead at
# once (a Backspace among them, an Up that is ignored), then the description
# once its prompt shows (Left erases, Ctrl-A is kept and shown as ^A).
typeball() {
  tmx send-keys -t "$1" 100 Enter 3 Enter bx BSpace all.c Up Enter
  waitscreen "$1" "Brief description: "
  tmx send-keys -t "$1" -l 'A ballz'
  tmx send-keys -t "$1" Left
  tmx send-keys -t "$1" -l ' é€'
  tmx send-keys -t "$1" C-a Enter
}
# A name that wraps past the right edge of 30 columns, then erased back
# across the edge with Backspace and Left.
typewrap() {
  tmx send-keys -t "$1" 1 Enter 2 Enter
  tmx send-keys -t "$1" -l 'abcdefghijklmnopqrstuvwxyz.c'
  tmx send-keys -t "$1" BSpace BSpace Left Left Left Left Left Left Left Left Left Left Left Left Enter
  waitscreen "$1" "Brief description: "
  tmx send-keys -t "$1" w Enter
}
# A name of 130 keys keeps 126 and is refused as too long; a Tab in the
# description moves to the next tab stop.
typecap() {
  tmx send-keys -t "$1" 1 Enter 2 Enter
  tmx send-keys -t "$1" -l "$(printf 'n%.0s' $(seq 130))"
  tmx send-keys -t "$1" Enter
  waitscreen "$1" "Brief description: "
  tmx send-keys -t "$1" x Tab y Enter
}
# Every answer typed at once, before the program is even there to read it.
typeahead() {
  tmx send-keys -t "$1" 100 Enter 3 Enter bx BSpace all.c Enter
  tmx send-keys -t "$1" -l 'A ballz'
  tmx send-keys -t "$1" Left Enter
}
# Ctrl-C at the Bands prompt ends the run, no file made.
typeinterrupt() {
  tmx send-keys -t "$1" 1 Enter 2
  waitscreen "$1" "Bands: 2"
  tmx send-keys -t "$1" C-c
}

# name, keys, width, file, expected screen, expected status (Linux,
# Windows), and a redirection of standard output (its file must match too)
dialogue() {
  local name=$1 keys=$2 width=$3 file=$4 expect=$5 linuxstatus=$6 winstatus=$7 redirect=${8:-}
  start "$name-linux" "$linux" "$width" "$redirect"
  "$keys" "$name-linux"
  finish "$name-linux"
  start "$name-windows" "$exe" "$width" "$redirect"
  "$keys" "$name-windows"
  finish "$name-windows"
  local l=$work/console-$name-linux w=$work/console-$name-windows
  checked=$((checked + 1))
  local before=$failed
  [ "$(cat "$w/.screen")" = "$expect" ] ||
    fail "$name: the Windows screen is"$'\n'"$(cat "$w/.screen")"$'\n'"not"$'\n'"$expect"
  [ "$(cat "$l/.screen")" = "$expect" ] ||
    fail "$name: the Linux screen is"$'\n'"$(cat "$l/.screen")"$'\n'"not"$'\n'"$expect"
  if [ -n "$redirect" ]; then
    cmp -s "$l/${redirect#>}" "$w/${redirect#>}" ||
      fail "$name: standard output on Windows:"$'\n'"$(od -c "$w/${redirect#>}")"$'\n'"on Linux:"$'\n'"$(od -c "$l/${redirect#>}")"
  fi
  [ "$(cat "$l/.status") $(cat "$w/.status")" = "$linuxstatus $winstatus" ] ||
    fail "$name: status $(cat "$w/.status") on Windows, $(cat "$l/.status") on Linux"
  if [ "$file" = - ]; then
    [ -z "$(ls "$w")" ] || fail "$name: Windows left $(ls "$w")"
  else
    cmp -s "$l/$file" "$w/$file" || fail "$name: the Windows $file is not the Linux one"
  fi
  [ "$failed" -gt "$before" ] || echo "windows: console: $name: the screen, status and file of Linux"
}

dialogue ball typeball 80 ball.c "Radius: 100
Bands: 3
Output file: ball.c
Brief description: A ball é€^A" 0 0
head -n 1 "$work/console-ball-windows/ball.c" | cmp -s - <(printf '/* A ball \xc3\xa9\xe2\x82\xac\x01 */\r\n') ||
  fail "ball: the description line of ball.c is $(head -n 1 "$work/console-ball-windows/ball.c" | od -c)"

dialogue wrap typewrap 30 abcdefghijklmn "Radius: 1
Bands: 2
Output file: abcdefghijklmn
Brief description: w" 0 0

n126=$(printf 'n%.0s' $(seq 126))
refusal="spheregen: cannot create '$n126': the name is longer than 126 bytes"
dialogue cap typecap 80 - "Radius: 1
Bands: 2
Output file: ${n126:0:67}
${n126:67}
Brief description: x    y
Error
${refusal:0:80}
${refusal:80:80}
${refusal:160}" 1 1

# Standard output to a file: the prompts go there, the echo stays on the
# console.
dialogue redirected typeahead 80 ball.c "100
3
ball.cA ball" 0 0 ">out.txt"

dialogue interrupt typeinterrupt 80 - "Radius: 1
Bands: 2" 130 $((0xC000013A & 0xFF))

# A key beyond UTF-16's first plane comes as a surrogate pair and is kept
# as one 4-byte UTF-8 character. (Wine draws each half as a replacement
# character, so only the file is compared.)
start pair "$exe" 80
tmx send-keys -t pair 1 Enter 2 Enter p.c Enter
waitscreen pair "Brief description: "
tmx send-keys -t pair -l $'\U0001F600x'
tmx send-keys -t pair Enter
finish pair
checked=$((checked + 1))
if head -n 1 "$work/console-pair/p.c" | cmp -s - <(printf '/* \xf0\x9f\x98\x80x */\r\n'); then
  echo "windows: console: a surrogate pair is kept as one UTF-8 character"
else
  fail "a surrogate pair: the description line is $(head -n 1 "$work/console-pair/p.c" | od -An -c)"
fi

# The console's modes before spheregen and after each way out of it, shown
# by a small probe run on either side in one console (cmd /c), must match.
# (An interrupt is left out: Wine hands the terminal's Ctrl-C to cmd too.)
conmode=$work/conmode.exe
x86_64-w64-mingw32-g++-posix -O2 -static -Wall -Wextra -Werror -o "$conmode" tests/windows/conmode.cpp
chain="$(winerun winepath -w "$conmode") & $(winerun winepath -w "$exe") & $(winerun winepath -w "$conmode")"
modes() {
  local name=$1 dir=$work/console-modes-$1 session=modes-$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  tmx new-session -d -s "$session" -x 80 -y 20 \
    "cd '$dir' && $consolewine cmd /c '$chain'; tmux -L '$sock' wait-for -S '$session'; sleep 600"
  waitscreen "$session" "Radius: "
  tmx send-keys -t "$session" "$@"
  finish "$session"
  local probes
  probes=$(grep '^console modes:' "$dir/.screen" | uniq)
  checked=$((checked + 1))
  if [ "$(echo "$probes" | wc -l)" = 1 ] && [ "$(grep -c '^console modes:' "$dir/.screen")" = 2 ]; then
    echo "windows: console: the modes come back after $name: ${probes#console modes: }"
  else
    fail "the console's modes after $name:"$'\n'"$(cat "$dir/.screen")"
  fi
}
modes "a complete file" 1 Enter 2 Enter m.c Enter d Enter
modes "no number (status 2)" C-d
modes "a file that cannot be opened (status 1)" 1 Enter 2 Enter Enter d Enter
modes "the floating-point stop (status 3)" 1 Enter 0 Enter m.c Enter d Enter

# ---- Progress at the console ----

# A long write, the mesh into a reader that takes it slowly, the dialogue
# typed at the console: the percentage shows on standard error while it
# writes, and is gone after, at the end and at an interrupt (the reader
# ignores it, so that the write itself never fails), on Windows as on Linux.
progress() {
  local session=$1 prog=$2 keys=$3 expect=$4 dir=$work/console-$1 runner=
  [ "${prog##*.}" = exe ] && runner=$consolewine
  rm -rf "$dir"
  mkdir -p "$dir"
  cat >"$dir/.run" <<EOF
$runner '$prog' -o - | (trap '' INT; while [ "\$(dd bs=65536 count=1 status=none | wc -c)" -gt 0 ]; do sleep 0.06; done)
echo "end \${PIPESTATUS[0]}"
EOF
  tmx new-session -d -s "$session" -x 80 -y 20 \
    "cd '$dir' && bash .run; tmux -L '$sock' wait-for -S '$session'; sleep 600"
  waitscreen "$session" "Radius: "
  tmx send-keys -t "$session" 30000 Enter 127 Enter d Enter
  checked=$((checked + 1))
  if ! waitscreen "$session" "spheregen: " 2>/dev/null; then
    fail "progress $session: no percentage was seen"
  elif [ -n "$keys" ]; then
    tmx send-keys -t "$session" "$keys"
  fi
  finish "$session"
  if [ "$(cat "$dir/.screen")" = "$expect" ]; then
    echo "windows: console: progress $session: seen, and gone after"
  else
    fail "progress $session: the screen after is"$'\n'"$(cat "$dir/.screen")"$'\n'"not"$'\n'"$expect"
  fi
}
asked="Radius: 30000
Bands: 127
Brief description: d"
progress end-linux "$linux" "" "$asked
end 0"
progress end-windows "$exe" "" "$asked
end 0"
# Linux's terminal shows its ^C; Wine's console has echo off.
progress interrupt-linux "$linux" C-c "$asked
^Cend 130"
progress interrupt-windows "$exe" C-c "$asked
end $((0xC000013A & 0xFF))"

echo "windows: $checked checks, $failed failures"
[ "$failed" -eq 0 ]
