# Sourced by the tests that start from a fresh copy of the sources, or run
# a make of their own.

# Not the variables of a make that runs this test (make test CMAKE_FLAGS=...,
# in its environment too): the makes here would take them as their own.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_FLAGS BUILD JOBS PREFIX DESTDIR

# FRESHCOPY SRC DEST: every file git knows of or would add below SRC, copied
# to DEST (made), as a fresh clone of that tree would hold them.
FRESHCOPY() {
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$2"
}

# The package config and the pkg-config file, below the prefix of every
# install and package.
PACKAGECONFIG="lib/cmake/spheregen/spheregenConfig.cmake lib/cmake/spheregen/spheregenConfigVersion.cmake
  lib/cmake/spheregen/SpheregenAddMesh.cmake lib/cmake/spheregen/spheregenTargets.cmake
  lib/cmake/spheregen/spheregenVersionRule.cmake lib/cmake/spheregen/spheregenPlatform.cmake
  share/pkgconfig/spheregen.pc"
