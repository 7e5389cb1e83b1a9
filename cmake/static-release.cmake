# The static release, which make package makes after the packages (target
# static-release): for x86-64 and arm64, spheregen linked statically against
# musl by the pinned Zig (cmake/zig.cmake, Release, stripped), with what
# make install puts beside it (the man page, the package config, the
# pkg-config file, the completions, LICENSE),
# packed as spheregen-<version>-linux-<arch>-static.tar.gz in the build
# folder, one folder of that name inside. The program needs nothing of the
# system it runs on: it serves any Linux of its processor.
#
# Included by the top-level CMakeLists.txt, it adds the target; the target
# runs this file again as a script, with SOURCE, OUT and VERSION set.
# SPHEREGEN_STATIC_RELEASE=OFF leaves the release out; it is off by default
# where Zig's package cannot run (it is made for x86-64 Linux) and for a
# build for another system.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(NOT PROJECT_IS_TOP_LEVEL)
    return()
  endif()
  option(SPHEREGEN_STATIC_RELEASE "make package: the static programs for x86-64 and arm64 Linux too (Zig)"
    ${SPHEREGEN_ZIG_PARTS})
  if(SPHEREGEN_STATIC_RELEASE)
    add_custom_target(static-release
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR}
        -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_FILE}
      COMMENT "The static release for x86-64 and arm64" VERBATIM USES_TERMINAL)
  else()
    add_custom_target(static-release COMMAND ${CMAKE_COMMAND} -E echo
      "static-release: none in this build (SPHEREGEN_STATIC_RELEASE is OFF)" VERBATIM)
  endif()
  return()
endif()

# As a script: each release built in OUT/static-release/<arch>, then packed.
# The jobs are the caller's (CMAKE_BUILD_PARALLEL_LEVEL, as make package sets
# it), not a make's that called this one.
unset(ENV{MAKEFLAGS})
unset(ENV{MAKELEVEL})
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  cmake_host_system_information(RESULT Cores QUERY NUMBER_OF_LOGICAL_CORES)
  set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} ${Cores})
endif()

function(STATICRUN Log)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${Log}.out ERROR_FILE ${Log}.err RESULT_VARIABLE Failed)
  if(Failed)
    file(READ ${Log}.out Out)
    file(READ ${Log}.err Err)
    message(FATAL_ERROR "static-release: ${ARGN}\n${Out}${Err}")
  endif()
endfunction()

foreach(Arch x86_64 aarch64)
  set(Build ${OUT}/static-release/${Arch})
  set(Name spheregen-${VERSION}-linux-${Arch}-static)
  file(MAKE_DIRECTORY ${Build})
  STATICRUN(${Build}/configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${Build}
    -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/zig.cmake -DSPHEREGEN_ZIG_TARGET=${Arch}-linux-musl
    -DCMAKE_BUILD_TYPE=Release
    -DSPHEREGEN_TESTS=OFF -DSPHEREGEN_EXAMPLES=OFF -DSPHEREGEN_STATIC_RELEASE=OFF)
  # The program as make install takes it (its stripped copy).
  STATICRUN(${Build}/build ${CMAKE_COMMAND} --build ${Build} --target spheregen_installable)
  file(REMOVE_RECURSE ${Build}/tree)
  STATICRUN(${Build}/install ${CMAKE_COMMAND} --install ${Build} --prefix ${Build}/tree/${Name})
  # Packed beside its name and renamed over it: a run cut short leaves no
  # tarball that looks whole.
  STATICRUN(${Build}/pack ${CMAKE_COMMAND} -E chdir ${Build}/tree
    ${CMAKE_COMMAND} -E tar czf ${Build}/${Name}.tar.gz ${Name})
  file(RENAME ${Build}/${Name}.tar.gz ${OUT}/${Name}.tar.gz)
  message(STATUS "static-release: ${OUT}/${Name}.tar.gz")
endforeach()
