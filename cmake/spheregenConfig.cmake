# find_package(spheregen): the installed program as the imported target
# spheregen::spheregen, and spheregen_add_mesh() to generate meshes with it.
include("${CMAKE_CURRENT_LIST_DIR}/spheregenTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SpheregenAddMesh.cmake")
