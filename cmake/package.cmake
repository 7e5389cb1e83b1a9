# What is installed beside the program and its man page, and the packages
# made of it all (make package).
#
#   lib/cmake/spheregen/   the package config: find_package(spheregen) gives
#                          spheregen::spheregen and spheregen_add_mesh()
#   share/doc/spheregen/   LICENSE (copyright in the .deb, Debian's name)
include(CMakePackageConfigHelpers)

# Under lib/ on every system, not the multiarch lib/<triplet>/: the package
# holds a program, which serves a build for any processor.
set(SPHEREGEN_CMAKE_DIR lib/cmake/spheregen)
set(SPHEREGEN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/spheregen)

install(EXPORT spheregenTargets NAMESPACE spheregen:: DESTINATION ${SPHEREGEN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/spheregenConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES cmake/spheregenConfig.cmake cmake/SpheregenAddMesh.cmake
  ${PROJECT_BINARY_DIR}/spheregenConfigVersion.cmake
  DESTINATION ${SPHEREGEN_CMAKE_DIR})
install(FILES LICENSE DESTINATION ${SPHEREGEN_DOC_DIR} COMPONENT License)
# Only the .deb takes this one, in place of LICENSE (cmake/cpack-generators.cmake).
install(FILES LICENSE DESTINATION ${SPHEREGEN_DOC_DIR} RENAME copyright
  COMPONENT DebianCopyright EXCLUDE_FROM_ALL)

# A project that builds spheregen inside its own has its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME spheregen)
set(CPACK_PACKAGE_VENDOR "spheregen")
set(CPACK_PACKAGE_CONTACT "spheregen developers <maintainers@users.noreply.c-seed-ca4f9f45.example>"
  CACHE STRING "The packages' maintainer, as Name <address>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "polygon model of a sphere as a C source file")
# In lines under 80 columns, as a .deb's long description is laid out.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "spheregen writes a pole-to-pole polygon model of a sphere as a C source"
  "file of 16.16 fixed-point vertices and face arrays, ready to be compiled"
  "into a program that draws it with fixed-point 3D code. It asks for the"
  "radius, the number of bands, the file's name and a one-line description,"
  "or takes them as options. Its CMake package config gives"
  "spheregen_add_mesh(), which generates a mesh at build time.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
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
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-generators.cmake)
include(CPack)
