#!/usr/bin/env bash
# Each example answers --help (or -h, anywhere) with its usage on standard
# output and status 0, and makes nothing; an unknown option is a usage error:
# status 2, the reason and the line pointing to --help on standard error,
# nothing made.
#   usage_test.sh RENDER DISTINCT
set -euo pipefail
render=$1 distinct=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-examples-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0 n=0
# A case: the program's name, its arguments, the status, the start of its
# standard output and its standard error (\n between lines). Each runs in a
# folder of its own, which it must leave empty.
while IFS='|' read -r name args status out err; do
  program=$render
  [ "$name" = distinct ] && program=$distinct
  read -ra argv <<<"$args"
  n=$((n + 1))
  mkdir "$tmp/$n"
  got=0
  (cd "$tmp/$n" && exec "$program" "${argv[@]}") >"$tmp/out" 2>"$tmp/err" || got=$?
  want_err=$(printf '%b' "$err")
  if [ "$got" != "$status" ] || [ "$(head -c ${#out} "$tmp/out")" != "$out" ] || [ "$(cat "$tmp/err")" != "$want_err" ]; then
    echo "FAIL: $name $args: status $got, out '$(head -c 60 "$tmp/out")', err '$(cat "$tmp/err")'" >&2
    failed=1
  fi
  # Nothing made: no picture named for an argument.
  if [ -n "$(ls -A "$tmp/$n")" ]; then
    echo "FAIL: $name $args made $(ls -A "$tmp/$n")" >&2
    failed=1
  fi
done <<'CASES'
render|--help|0|Usage: render OUTPUT.svg|
render|-h|0|Usage: render OUTPUT.svg|
render|pic.svg --help|0|Usage: render OUTPUT.svg|
render|-x|2||render: unknown option '-x'\nTry 'render --help' for more information.
render|--frobnicate pic.svg|2||render: unknown option '--frobnicate'\nTry 'render --help' for more information.
render|a.svg b.svg|2||render: takes one OUTPUT.svg\nTry 'render --help' for more information.
distinct|--help|0|Usage: distinct [BANDS]...|
distinct|12 -h|0|Usage: distinct [BANDS]...|
distinct|-x|2||distinct: unknown option '-x'\nTry 'distinct --help' for more information.
distinct|12x|2||distinct: '12x': not a band count from 2 to 16383\nTry 'distinct --help' for more information.
distinct|1|2||distinct: '1': not a band count from 2 to 16383\nTry 'distinct --help' for more information.
CASES
[ $failed = 0 ]
# And an ordinary run still draws, "--" letting a name start with "-".
cd "$tmp"
"$render" -- -pic.svg && head -c 5 -- -pic.svg | grep -q '<?xml' || { echo "FAIL: render -- -pic.svg" >&2; exit 1; }
echo "render and distinct: usage on --help, a usage error on an unknown option"
