# Cross-builds spheregen with the pinned Zig's clang (cmake/zig.sh, which
# installs it when missing) for one of the systems CI checks:
#   cmake -S . -B B -DCMAKE_TOOLCHAIN_FILE=cmake/zig.cmake -DSPHEREGEN_ZIG_TARGET=TARGET
#   aarch64-macos, x86_64-macos            Mach-O programs for macOS 11 and later
#   x86_64-linux-musl, aarch64-linux-musl  static programs for any Linux
# Zig brings each target's C headers, C library and libc++; nothing of this
# machine's is used.
set(SPHEREGEN_ZIG_TARGET "" CACHE STRING "Zig's name of the target system")
if(NOT SPHEREGEN_ZIG_TARGET MATCHES "^(x86_64|aarch64)-(macos|linux-musl)$")
  message(FATAL_ERROR "cmake/zig.cmake: SPHEREGEN_ZIG_TARGET is '${SPHEREGEN_ZIG_TARGET}', "
    "not one of aarch64-macos, x86_64-macos, x86_64-linux-musl, aarch64-linux-musl")
endif()
# Installed here, at the first configure, when missing.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/zig.sh OUTPUT_VARIABLE SPHEREGEN_ZIG
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE Failed)
if(Failed)
  message(FATAL_ERROR "cmake/zig.cmake: no Zig to build with (cmake/zig.sh failed)")
endif()
# The compiler checks CMake makes build projects of their own, which read
# this file again. They compile and do not link: a link would have Zig build
# the target's C++ library once more, for a debug build, minutes on two cores.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SPHEREGEN_ZIG_TARGET)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

string(REGEX MATCH "^[^-]+" Arch "${SPHEREGEN_ZIG_TARGET}")
if(SPHEREGEN_ZIG_TARGET MATCHES "macos")
  set(CMAKE_SYSTEM_NAME Darwin)
  set(CMAKE_SYSTEM_PROCESSOR ${Arch})
  if(Arch STREQUAL "aarch64")
    set(CMAKE_SYSTEM_PROCESSOR arm64)
  endif()
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  # A static program for this machine's processor runs here: the build may
  # run what it builds (the tests, the examples' meshes), as a native one.
  if(NOT (CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL Arch))
    set(CMAKE_SYSTEM_NAME Linux)
    set(CMAKE_SYSTEM_PROCESSOR ${Arch})
  endif()
endif()

set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig.sh cc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig.sh c++)
# macOS 11, the oldest that Zig has the headers of, and so every one since.
set(Target ${SPHEREGEN_ZIG_TARGET})
if(Target MATCHES "macos")
  string(APPEND Target ".11.0")
endif()
set(CMAKE_C_COMPILER_TARGET ${Target})
set(CMAKE_CXX_COMPILER_TARGET ${Target})
# Zig's own archiver, which writes the symbol index every target's linker reads.
foreach(Lang C CXX)
  set(CMAKE_${Lang}_ARCHIVE_CREATE "\"${SPHEREGEN_ZIG}\" ar qc <TARGET> <OBJECTS>")
  set(CMAKE_${Lang}_ARCHIVE_APPEND "\"${SPHEREGEN_ZIG}\" ar q <TARGET> <OBJECTS>")
  set(CMAKE_${Lang}_ARCHIVE_FINISH "\"${SPHEREGEN_ZIG}\" ranlib <TARGET>")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
