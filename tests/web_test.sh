#!/usr/bin/env bash
# The page in a real browser, as make package ships it:
#   web_test.sh SOURCE_DIR BUILD_DIR PROGRAM
# Builds the page in BUILD_DIR (make web, with the pinned Zig, installing it
# when missing) and its zip (the web-package target, as make package makes
# it), unpacks that into a folder of its own, checks what it holds, and runs
# web/page_test.mjs on that page in Debian's chromium (SPHEREGEN_CHROMIUM,
# else chromium on PATH), driven by the pinned puppeteer-core
# (web/puppeteer.sh installs it when missing). The picture of the page for
# the README is left in BUILD_DIR/web/page.png. Exit 77 (skipped) without
# node or chromium, or when Zig or puppeteer-core cannot be had (CI, which
# installs them all, fails a skipped test).
set -euo pipefail
src=$1
build=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
skip() {
  echo "web_test: $*" >&2
  exit 77
}
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v node >/dev/null || skip "no node (Debian: apt-get install nodejs npm)"
chromium=${SPHEREGEN_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "no chromium (Debian: apt-get install chromium; or set SPHEREGEN_CHROMIUM)"
modules=$("$here/web/puppeteer.sh") || skip "puppeteer-core cannot be installed"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-web-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$src/cmake/zig.sh" >/dev/null 2>"$tmp/zig.log" || { cat "$tmp/zig.log" >&2; skip "no Zig to build the page with"; }
# make web as a user runs it, not with the variables of a make that runs
# this test; then the zip that make package makes of it.
. "$here/freshcopy.sh"
make -C "$src" web BUILD="$build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "make web"; }
cmake --build "$build" --target web-package >>"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "the web-package target"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=spheregen-$version-web
(cd "$tmp" && cmake -E tar xf "$build/$name.zip")
[ "$(cd "$tmp/$name" && ls)" = "$(printf 'LICENSE\nindex.html')" ] || fail "$name.zip holds $(cd "$tmp/$name" && ls)"
cmp -s "$tmp/$name/index.html" "$build/web/index.html" || fail "$name.zip's page is not make web's"
cmp -s "$tmp/$name/LICENSE" "$src/LICENSE" || fail "$name.zip's LICENSE is not the licence"
size=$(wc -c <"$tmp/$name/index.html")
[ "$size" -le 1048576 ] || fail "the page is $size bytes, more than 1 MiB"

SPHEREGEN_PUPPETEER=$modules SPHEREGEN_CHROMIUM=$chromium SPHEREGEN_PAGE=$tmp/$name/index.html \
  SPHEREGEN_PROGRAM=$program SPHEREGEN_PICTURE=$build/web/page.png \
  node "$here/web/page_test.mjs"
