# Read by cpack once for each package it makes (CPACK_PROJECT_CONFIG_FILE).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Without dpkg-shlibdeps the .deb would name no dependency at all.
find_program(SPHEREGEN_SHLIBDEPS dpkg-shlibdeps)
if(NOT SPHEREGEN_SHLIBDEPS)
  message(FATAL_ERROR "the .deb's dependencies come from dpkg-shlibdeps (Debian: apt-get install dpkg-dev)")
endif()
find_program(SPHEREGEN_GZIP gzip)
if(NOT SPHEREGEN_GZIP)
  message(FATAL_ERROR "the .deb's man page and changelog are compressed with gzip, which is not found")
endif()

# The maintainer, unless set (SPHEREGEN_PACKAGE_MAINTAINER): whoever makes
# the package, found as Debian's own tools find them, from DEBFULLNAME and
# DEBEMAIL (or NAME and EMAIL) when they are set, else the login name at
# the machine's mail name.
# The value of the first of the environment's variables named that is set.
function(spheregen_first_set Result)
  foreach(Variable IN LISTS ARGN)
    if(NOT "$ENV{${Variable}}" STREQUAL "")
      set(${Result} "$ENV{${Variable}}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${Result} "" PARENT_SCOPE)
endfunction()
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
  spheregen_first_set(Address DEBEMAIL EMAIL)
  spheregen_first_set(Name DEBFULLNAME NAME)
  spheregen_first_set(Login USER LOGNAME)
  if(Login STREQUAL "")
    execute_process(COMMAND id -un OUTPUT_VARIABLE Login OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(Address STREQUAL "" AND NOT Login STREQUAL "")
    if(EXISTS /etc/mailname)
      file(STRINGS /etc/mailname Host LIMIT_COUNT 1)
    else()
      cmake_host_system_information(RESULT Host QUERY FQDN)
    endif()
    set(Address "${Login}@${Host}")
  endif()
  if(Name STREQUAL "")
    set(Name "${Login}")
  endif()
  if(Address MATCHES "<.*>")
    # DEBEMAIL may hold the name too.
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${Address}")
  elseif(NOT Address STREQUAL "" AND NOT Name STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${Name} <${Address}>")
    if(DEFINED Host)
      message(STATUS "The .deb's maintainer is ${CPACK_DEBIAN_PACKAGE_MAINTAINER}, the login at this machine: "
        "set DEBFULLNAME and DEBEMAIL, or SPHEREGEN_PACKAGE_MAINTAINER, for an address to hand out")
    endif()
  else()
    message(FATAL_ERROR "the .deb needs a maintainer: set DEBFULLNAME and DEBEMAIL, "
      "or -DSPHEREGEN_PACKAGE_MAINTAINER=\"Name <address>\"")
  endif()
endif()

# Debian's forms of the docs: the licence as copyright, a changelog, and the
# man page, both compressed as Debian's own tools compress them (gzip -9n:
# no name or time inside, so the same sources give the same bytes).
set(Debian "${CPACK_SPHEREGEN_DEBIAN_DIR}")
file(MAKE_DIRECTORY "${Debian}")
string(TIMESTAMP Date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${Debian}/changelog"
  "spheregen (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * spheregen ${CPACK_PACKAGE_VERSION}, packaged from its sources by make package.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${Date}\n")
foreach(Pair "${Debian}/changelog;changelog.gz" "${CPACK_SPHEREGEN_SOURCE_DIR}/doc/spheregen.1;spheregen.1.gz")
  list(GET Pair 0 From)
  list(GET Pair 1 To)
  execute_process(COMMAND "${SPHEREGEN_GZIP}" -9nc "${From}" OUTPUT_FILE "${Debian}/${To}" RESULT_VARIABLE Failed)
  if(Failed)
    message(FATAL_ERROR "gzip ${From}: ${Failed}")
  endif()
endforeach()

# The .deb takes them in place of LICENSE and the plain man page.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 SPHEREGEN_BUILD_DIR)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${SPHEREGEN_BUILD_DIR};spheregen;Unspecified;/"
  "${SPHEREGEN_BUILD_DIR};spheregen;Debian;/")
