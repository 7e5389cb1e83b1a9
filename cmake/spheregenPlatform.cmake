# How a build that finds this package runs its program, which was built for
# one system and processor: read by the version file, which refuses a
# package whose program the build cannot run, and by the package config,
# which gives the program the emulator it needs; and by spheregen's own
# build, which names the packages by the platform.
#
# spheregen_package_runner(<variable> <program> <platform>) sets <variable>
# to "" where the program runs as it is (it is for this machine, or this
# machine runs it all the same), to the build's CMAKE_CROSSCOMPILING_EMULATOR
# where it runs under that (a cross build for the program's own platform),
# and to NOTFOUND where it cannot run here.

# linux-x86_64, windows-x86_64, darwin-aarch64: as the packages are named.
function(spheregen_platform Result System Processor)
  string(TOLOWER "${System}-${Processor}" Platform)
  string(REGEX REPLACE "-amd64$" "-x86_64" Platform "${Platform}")
  string(REGEX REPLACE "-arm64$" "-aarch64" Platform "${Platform}")
  set(${Result} "${Platform}" PARENT_SCOPE)
endfunction()

# Whether the program answers --version when run after the command given.
function(spheregen_runs Result Program)
  execute_process(COMMAND ${ARGN} "${Program}" --version RESULT_VARIABLE Status OUTPUT_VARIABLE Out
    ERROR_QUIET TIMEOUT 30)
  if(Status STREQUAL "0" AND Out MATCHES "^spheregen ")
    set(${Result} TRUE PARENT_SCOPE)
  else()
    set(${Result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(spheregen_package_runner Result Program Platform)
  spheregen_platform(Host "${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}")
  spheregen_platform(Target "${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}")
  set(Runner NOTFOUND)
  if(Platform STREQUAL Host)
    set(Runner "")
  else()
    if(CMAKE_CROSSCOMPILING_EMULATOR AND Platform STREQUAL Target)
      spheregen_runs(Runs "${Program}" ${CMAKE_CROSSCOMPILING_EMULATOR})
      if(Runs)
        set(Runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
      endif()
    endif()
    if(Runner STREQUAL "NOTFOUND")
      spheregen_runs(Runs "${Program}")
      if(Runs)
        set(Runner "")
      endif()
    endif()
  endif()
  set(${Result} "${Runner}" PARENT_SCOPE)
endfunction()
