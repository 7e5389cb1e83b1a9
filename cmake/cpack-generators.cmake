# Read by cpack once for each package it makes (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without dpkg-shlibdeps the .deb would name no dependency at all.
  find_program(SPHEREGEN_SHLIBDEPS dpkg-shlibdeps)
  if(NOT SPHEREGEN_SHLIBDEPS)
    message(FATAL_ERROR "the .deb's dependencies come from dpkg-shlibdeps (Debian: apt-get install dpkg-dev)")
  endif()
  # Debian keeps a package's licence as share/doc/<package>/copyright: the
  # .deb has that in place of LICENSE.
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 SPHEREGEN_BUILD_DIR)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${SPHEREGEN_BUILD_DIR};spheregen;Unspecified;/"
    "${SPHEREGEN_BUILD_DIR};spheregen;DebianCopyright;/")
endif()
