# Sourced by the tests that start from a fresh copy of the sources.

# Not the variables of a make that runs this test (make test CMAKE_FLAGS=...,
# in its environment too): the makes here would take them as their own.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_FLAGS BUILD JOBS PREFIX DESTDIR

# FRESHCOPY SRC DEST: every file git knows of or would add below SRC, copied
# to DEST (made), as a fresh clone of that tree would hold them.
FRESHCOPY() {
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$2"
}
