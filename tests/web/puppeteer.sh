#!/bin/sh
# The pinned puppeteer-core, with which the page's test and benchmark drive
# Debian's chromium (it downloads no browser of its own):
#   tests/web/puppeteer.sh    prints the node_modules folder that holds it,
#                             installing it first when missing
# It is the npm package puppeteer-core 24.43.1, installed by npm, which
# checks the tarball against the registry's digest, under
# $SPHEREGEN_PUPPETEER_HOME (default ~/.cache/spheregen-puppeteer), with
# scripts off, so that nothing it brings runs at the install; the digest npm
# recorded must be the pinned one.
set -eu
version=24.43.1
integrity=sha512-T5ScUMAsmhdNbgDR41AGESYeS6V9MSgetkSnVhhW+gXvzC42VesKCn5ld87gAZDJ6vLHL9GkRvY9WtQWSnwFbw==
home=${SPHEREGEN_PUPPETEER_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/spheregen-puppeteer}/$version
modules=$home/node_modules
installed() {
  [ -f "$modules/puppeteer-core/package.json" ] &&
    grep -qF "\"integrity\": \"$integrity\"" "$modules/.package-lock.json" 2>/dev/null
}
if ! installed; then
  command -v npm >/dev/null || { echo "puppeteer.sh: npm is needed to install puppeteer-core $version (Debian: apt-get install npm)" >&2; exit 1; }
  echo "puppeteer.sh: installing puppeteer-core $version into $home" >&2
  rm -rf "$modules"
  mkdir -p "$home"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$home" --no-save --no-audit --no-fund --ignore-scripts \
    --loglevel=error "puppeteer-core@$version" >&2
  installed || { echo "puppeteer.sh: npm did not install the pinned tarball" >&2; exit 1; }
fi
echo "$modules"
