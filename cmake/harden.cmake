# Builds that look for faults the ordinary build cannot show.
#
# SPHEREGEN_SANITIZE  every target, the program and the tests alike, under
#                     AddressSanitizer and UndefinedBehaviorSanitizer; the
#                     first finding ends the process. With Clang, also every
#                     implicit conversion that changes an integer's value and
#                     every floating-point division by zero, so a 16-bit wrap
#                     can only happen through an explicit conversion.
# SPHEREGEN_FUZZ      the libFuzzer targets under fuzz/ (Clang only); implies
#                     SPHEREGEN_SANITIZE and adds coverage to every target.
#
# A finding ends a process with status 86, a status the program never has,
# so a test that expects "Error" and status 1 cannot mistake one for it.
option(SPHEREGEN_SANITIZE "Build everything with ASan and UBSan" OFF)
option(SPHEREGEN_FUZZ "Build the libFuzzer targets (Clang)" OFF)

if(SPHEREGEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SPHEREGEN_FUZZ needs Clang (libFuzzer)")
  endif()
  set(SPHEREGEN_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(SPHEREGEN_SANITIZE)
  set(SANITIZERS address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    string(APPEND SANITIZERS ",float-divide-by-zero,implicit-integer-truncation")
  endif()
  add_compile_options(-fsanitize=${SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SANITIZERS})
  # Read by ctest before any test runs, so every test and every program a
  # test starts inherits it.
  set(SANITIZE_ENV "${CMAKE_BINARY_DIR}/sanitize-env.cmake")
  file(WRITE "${SANITIZE_ENV}"
    "set(ENV{ASAN_OPTIONS} \"exitcode=86:detect_leaks=1:abort_on_error=0:strict_string_checks=1\")\n"
    "set(ENV{UBSAN_OPTIONS} \"exitcode=86:print_stacktrace=1\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${SANITIZE_ENV}")
endif()
