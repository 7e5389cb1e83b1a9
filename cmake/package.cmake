# What is installed beside the program and its man page.
#
#   lib/cmake/spheregen/   the package config: find_package(spheregen) gives
#                          spheregen::spheregen and spheregen_add_mesh()
#   share/doc/spheregen/   LICENSE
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
