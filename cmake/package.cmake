# What make install puts under the prefix (with SPHEREGEN_INSTALL), and the
# packages made of it all (make package):
#
#   bin/spheregen          the program, stripped (unless SPHEREGEN_STRIP is
#                          OFF or DEB_BUILD_OPTIONS holds nostrip)
#   share/man/man1/        its man page
#   lib/cmake/spheregen/   the package config: find_package(spheregen) gives
#                          spheregen::spheregen and spheregen_add_mesh()
#   share/doc/spheregen/   README.md and LICENSE; in the .deb, in Debian's
#                          names and forms, copyright and changelog.gz, and
#                          the man page compressed (cmake/cpack-generators.cmake)
#   share/pkgconfig/       spheregen.pc: pkg-config --variable=spheregen
#                          spheregen is the program's path
#   share/bash-completion/completions/spheregen, share/zsh/site-functions/
#   _spheregen (in the .deb share/zsh/vendor-completions/, where Debian's zsh
#   looks), share/fish/vendor_completions.d/spheregen.fish: the shells'
#   completions, made from the table of options (cmake/completions.cmake);
#   not for Windows
#
# The packages are named for the system and the processor they are for,
# spheregen-<version>-<system>-<processor> (the .deb by Debian's own rule):
# SPHEREGEN_PACKAGE_PLATFORM holds the last two, for any package made here.
if(NOT SPHEREGEN_INSTALL)
  return()
endif()
include(CMakePackageConfigHelpers)

# Under lib/ on every system, not the multiarch lib/<triplet>/: the package
# holds a program, which serves a build for any processor.
set(SPHEREGEN_CMAKE_DIR lib/cmake/spheregen)
set(SPHEREGEN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/spheregen)

# Unstripped, as built with its debug symbols, for a distribution's package
# of them (which strips the program itself): SPHEREGEN_STRIP=OFF, or
# DEB_BUILD_OPTIONS=nostrip at the install, as Debian's policy asks.
option(SPHEREGEN_STRIP "Install the program stripped (OFF: as built, with its debug symbols)" ON)
# Else the program is stripped once, into a copy beside the one the build
# runs, each time that one is linked, and the copy is installed as it is. An
# unchanged build installed again is then up to date: the installed program
# keeps its time, and no build that generates its meshes with it makes them
# again. (A strip at install time would give it a new time at every install.)
set(SPHEREGEN_INSTALLED_PROGRAM $<TARGET_FILE:spheregen>)
if(CMAKE_STRIP AND SPHEREGEN_STRIP)
  set(SPHEREGEN_INSTALLED_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/stripped/spheregen${CMAKE_EXECUTABLE_SUFFIX})
  set(StripSections "")
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    # The compilers' notes, which a distribution takes out too.
    set(StripSections --remove-section=.comment --remove-section=.note)
  endif()
  add_custom_command(
    OUTPUT ${SPHEREGEN_INSTALLED_PROGRAM}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/stripped
    COMMAND ${CMAKE_STRIP} ${StripSections} -o ${SPHEREGEN_INSTALLED_PROGRAM} $<TARGET_FILE:spheregen>
    DEPENDS spheregen
    COMMENT "Stripping spheregen for the install"
    VERBATIM)
endif()
set(Completions "")
if(NOT WIN32)
  set(CompletionsDir ${PROJECT_BINARY_DIR}/completions)
  set(Completions ${CompletionsDir}/spheregen.bash ${CompletionsDir}/_spheregen ${CompletionsDir}/spheregen.fish)
  add_custom_command(
    OUTPUT ${Completions}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CompletionsDir}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${PROJECT_SOURCE_DIR}/mesh/optiontable.h -DOUT=${CompletionsDir}
      -P ${PROJECT_SOURCE_DIR}/cmake/completions.cmake
    DEPENDS mesh/optiontable.h cmake/completions.cmake
    COMMENT "Completions for bash, zsh and fish from the table of options"
    VERBATIM)
endif()
add_custom_target(spheregen_installable ALL DEPENDS ${SPHEREGEN_INSTALLED_PROGRAM} ${Completions})
add_dependencies(spheregen_installable spheregen)

# Where the program goes, as the install, the package config (from its own
# folder, wherever the tree is put) and the pkg-config file name it: under
# the prefix, or a folder set whole (-DCMAKE_INSTALL_BINDIR=/usr/bin), named
# as it is.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(BinDir "${CMAKE_INSTALL_BINDIR}")
  set(SPHEREGEN_CONFIG_PROGRAM ${CMAKE_INSTALL_BINDIR}/spheregen${CMAKE_EXECUTABLE_SUFFIX})
  set(SPHEREGEN_PC_BINDIR ${CMAKE_INSTALL_BINDIR})
else()
  set(BinDir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  set(Program /prefix/${CMAKE_INSTALL_BINDIR}/spheregen${CMAKE_EXECUTABLE_SUFFIX})
  cmake_path(RELATIVE_PATH Program BASE_DIRECTORY /prefix/${SPHEREGEN_CMAKE_DIR} OUTPUT_VARIABLE ConfigToProgram)
  set(SPHEREGEN_CONFIG_PROGRAM "\${CMAKE_CURRENT_LIST_DIR}/${ConfigToProgram}")
  set(SPHEREGEN_PC_BINDIR "\${prefix}/${CMAKE_INSTALL_BINDIR}")
endif()
# An installed program of other bytes (the stripped one, where the other is
# asked for now) is removed first: the install takes a file of the same
# second for the same file.
install(CODE "set(Program [[${SPHEREGEN_INSTALLED_PROGRAM}]])
  if(\"\$ENV{DEB_BUILD_OPTIONS}\" MATCHES \"(^| )nostrip( |$)\")
    set(Program [[$<TARGET_FILE:spheregen>]])
  endif()
  set(Installed \"\$ENV{DESTDIR}${BinDir}/$<TARGET_FILE_NAME:spheregen>\")
  if(EXISTS \"\${Installed}\")
    file(SHA256 \"\${Program}\" New)
    file(SHA256 \"\${Installed}\" Old)
    if(NOT New STREQUAL Old)
      file(REMOVE \"\${Installed}\")
    endif()
  endif()
  file(INSTALL DESTINATION \"${BinDir}\" TYPE PROGRAM FILES \"\${Program}\")")
# Installed only for the package config's record of it, which names the
# program at bin/spheregen: the stripped copy above is what goes there.
install(TARGETS spheregen EXPORT spheregenTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT BuildTreeProgram EXCLUDE_FROM_ALL)
install(FILES doc/spheregen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Manual)
install(EXPORT spheregenTargets NAMESPACE spheregen:: DESTINATION ${SPHEREGEN_CMAKE_DIR})
# The system and the processor the program is for, as a package's name
# gives them (linux-x86_64, windows-x86_64, linux-aarch64): the version file
# refuses the package to a build that cannot run the program, and the
# package config runs it under the build's emulator where that can
# (spheregenPlatform.cmake). The version rule is CMake's.
include(cmake/spheregenPlatform.cmake)
spheregen_platform(SPHEREGEN_PACKAGE_PLATFORM "${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/spheregenVersionRule.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
configure_file(cmake/spheregenConfigVersion.cmake.in ${PROJECT_BINARY_DIR}/spheregenConfigVersion.cmake @ONLY)
configure_file(cmake/spheregenConfig.cmake.in ${PROJECT_BINARY_DIR}/spheregenConfig.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/spheregenConfig.cmake cmake/SpheregenAddMesh.cmake cmake/spheregenPlatform.cmake
  ${PROJECT_BINARY_DIR}/spheregenConfigVersion.cmake ${PROJECT_BINARY_DIR}/spheregenVersionRule.cmake
  DESTINATION ${SPHEREGEN_CMAKE_DIR})
# Found from its own folder, wherever the tree is put: one file for every
# package, that names no folder of the machine that made it.
set(Top /prefix)
cmake_path(RELATIVE_PATH Top BASE_DIRECTORY /prefix/${CMAKE_INSTALL_DATADIR}/pkgconfig OUTPUT_VARIABLE SPHEREGEN_PC_PREFIX)
set(SPHEREGEN_SUMMARY "polygon model of a sphere as a C source file")
configure_file(cmake/spheregen.pc.in ${PROJECT_BINARY_DIR}/spheregen.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/spheregen.pc DESTINATION ${CMAKE_INSTALL_DATADIR}/pkgconfig)
if(NOT WIN32)
  install(FILES ${CompletionsDir}/spheregen.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME spheregen)
  install(FILES ${CompletionsDir}/_spheregen DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
    COMPONENT ZshSiteFunctions)
  install(FILES ${CompletionsDir}/spheregen.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endif()
install(FILES README.md DESTINATION ${SPHEREGEN_DOC_DIR})
install(FILES LICENSE DESTINATION ${SPHEREGEN_DOC_DIR} COMPONENT License)
# Only the .deb takes these, in place of LICENSE, the plain man page and
# zsh's site-functions; the compressed ones are made when the .deb is
# (cmake/cpack-generators.cmake).
set(SPHEREGEN_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
install(FILES LICENSE DESTINATION ${SPHEREGEN_DOC_DIR} RENAME copyright COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${SPHEREGEN_DEBIAN_DIR}/changelog.gz DESTINATION ${SPHEREGEN_DOC_DIR} COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${SPHEREGEN_DEBIAN_DIR}/spheregen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT Debian EXCLUDE_FROM_ALL)
if(NOT WIN32)
  install(FILES ${CompletionsDir}/_spheregen DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
    COMPONENT Debian EXCLUDE_FROM_ALL)
endif()

# A project that builds spheregen inside its own has its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME spheregen)
set(CPACK_PACKAGE_VENDOR "spheregen")
set(CPACK_PACKAGE_FILE_NAME spheregen-${PROJECT_VERSION}-${SPHEREGEN_PACKAGE_PLATFORM})
set(SPHEREGEN_PACKAGE_MAINTAINER "" CACHE STRING
  "The .deb's maintainer, as Name <address>; empty: whoever makes the package, as Debian's own tools find them")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPHEREGEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SPHEREGEN_SUMMARY}")
# In lines under 80 columns, as a .deb's long description is laid out.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "spheregen writes a pole-to-pole polygon model of a sphere as a C source"
  "file of 16.16 fixed-point vertices and face arrays, ready to be compiled"
  "into a program that draws it with fixed-point 3D code. It asks for the"
  "radius, the number of bands, the file's name and a one-line description,"
  "or takes them as options. Its CMake package config gives"
  "spheregen_add_mesh(), which generates a mesh at build time.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The program is stripped already, as it is installed.
set(CPACK_STRIP_FILES OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB TGZ)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read by cpack-generators.cmake, which makes the .deb's own files.
set(CPACK_SPHEREGEN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SPHEREGEN_DEBIAN_DIR ${SPHEREGEN_DEBIAN_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-generators.cmake)
include(CPack)
