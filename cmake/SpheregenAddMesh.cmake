# spheregen_add_mesh(<target> OUTPUT <file> RADIUS <r> BANDS <b>
#                    [DESCRIPTION <text>] [PREFIX <p>] [HEADER <header>]
#                    [CONST] [LF] [PUBLIC])
#
# Generates <file> with spheregen at build time and adds it to <target> as a
# source that is #included, not compiled on its own, with its folder on the
# target's include path: #include "<name of file>". A relative <file> is
# taken from the current binary folder. HEADER passes -H: <header> (relative
# as <file> is) is made with it, by the same command, and is one of its
# outputs, with its folder on the include path too, so that whatever of
# <target> includes it is built again when it changes; <file> then defines
# its arrays for the header's declarations, and is included by one file of
# <target> alone. CONST and LF pass --const and --lf (every array const; LF
# line ends). PUBLIC puts the folders on the include path of whatever links
# <target> too, as a library that exports a mesh through its header needs
# (in this build: an installed library names its own folder). The files
# are made again when an argument or spheregen itself changes, and only
# then; a file made again with the same bytes keeps its time, so that
# nothing that includes it is compiled again. spheregen is the target
# spheregen::spheregen: the installed program (find_package) or the one
# built with the project (add_subdirectory, FetchContent).
#
# Read by the installed package config and by spheregen's own sources, so
# that both ways of getting spheregen have the function.

if(CMAKE_VERSION VERSION_LESS 3.20)
  message(FATAL_ERROR "spheregen_add_mesh needs CMake 3.20 or newer")
endif()
# This file's own policies, whatever those of the project that reads it; the
# function keeps them.
cmake_policy(VERSION 3.20...3.25)

# Run as a script by the step the function adds, after spheregen wrote the
# files beside: SPHEREGEN_REPLACE holds pairs, the file written and the one
# it is for, split by "|". Each is renamed over the other where their bytes
# differ (or the other is missing), and removed where they are the same;
# then SPHEREGEN_STAMP, when given, is touched.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED SPHEREGEN_REPLACE)
  string(REPLACE "|" ";" Pairs "${SPHEREGEN_REPLACE}")
  while(Pairs)
    list(POP_FRONT Pairs Written For)
    if(EXISTS "${For}")
      file(SHA256 "${Written}" New)
      file(SHA256 "${For}" Old)
      if(New STREQUAL Old)
        file(REMOVE "${Written}")
        continue()
      endif()
    endif()
    file(RENAME "${Written}" "${For}")
  endwhile()
  if(DEFINED SPHEREGEN_STAMP)
    file(TOUCH "${SPHEREGEN_STAMP}")
  endif()
  return()
endif()

function(spheregen_add_mesh Target)
  cmake_parse_arguments(PARSE_ARGV 1 Mesh "CONST;LF;PUBLIC" "OUTPUT;RADIUS;BANDS;DESCRIPTION;PREFIX;HEADER" "")
  set(Call "spheregen_add_mesh(${Target})")
  if(DEFINED Mesh_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${Call}: unknown arguments: ${Mesh_UNPARSED_ARGUMENTS}")
  endif()
  foreach(Keyword IN LISTS Mesh_KEYWORDS_MISSING_VALUES)
    # An empty description is a description, and an empty prefix none, as
    # the options take them.
    if(Keyword STREQUAL "DESCRIPTION")
      set(Mesh_DESCRIPTION "")
    elseif(Keyword STREQUAL "PREFIX")
      unset(Mesh_PREFIX)
    else()
      message(FATAL_ERROR "${Call}: ${Keyword} needs a value")
    endif()
  endforeach()
  foreach(Keyword OUTPUT RADIUS BANDS)
    if(NOT DEFINED Mesh_${Keyword})
      message(FATAL_ERROR "${Call}: ${Keyword} is missing")
    endif()
  endforeach()

  # The tool's own checks, made here so that a wrong value stops the
  # configure step, not the build; the reasons are the tool's.
  if(NOT Mesh_RADIUS MATCHES "^[+-]?[0-9]+$" OR Mesh_RADIUS LESS -32768 OR Mesh_RADIUS GREATER 32767)
    message(FATAL_ERROR "${Call}: RADIUS '${Mesh_RADIUS}' is not a whole number from -32768 to 32767")
  endif()
  if(NOT Mesh_BANDS MATCHES "^[+-]?[0-9]+$" OR Mesh_BANDS LESS 2 OR Mesh_BANDS GREATER 127)
    message(FATAL_ERROR "${Call}: BANDS '${Mesh_BANDS}' is not a whole number from 2 to 127: "
      "more overflow the file's 16-bit counts, fewer make no mesh")
  endif()
  # The program's cap on a line of text (kConlineCap in console/conline.h),
  # which this installed file cannot read.
  set(Cap 126)
  string(LENGTH "${Mesh_DESCRIPTION}" Length)
  if(Length GREATER Cap)
    message(FATAL_ERROR "${Call}: DESCRIPTION is ${Length} bytes, more than the ${Cap} a file keeps")
  endif()
  if(Mesh_DESCRIPTION MATCHES "[\r\n]")
    message(FATAL_ERROR "${Call}: DESCRIPTION holds a line break; it is one line")
  endif()
  if(Mesh_PREFIX STREQUAL "")
    unset(Mesh_PREFIX)
  endif()
  if(DEFINED Mesh_PREFIX)
    string(LENGTH "${Mesh_PREFIX}" Length)
    if(NOT Mesh_PREFIX MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR Length GREATER Cap)
      message(FATAL_ERROR "${Call}: PREFIX '${Mesh_PREFIX}' is not a C identifier "
        "(letters, digits and _, not starting with a digit) of at most ${Cap} bytes")
    endif()
  endif()

  if(NOT TARGET ${Target})
    message(FATAL_ERROR "${Call}: there is no target ${Target}")
  endif()
  get_target_property(Aliased ${Target} ALIASED_TARGET)
  if(Aliased)
    set(Target ${Aliased})
  endif()
  get_target_property(Imported ${Target} IMPORTED)
  get_target_property(Type ${Target} TYPE)
  if(Imported OR NOT Type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    message(FATAL_ERROR "${Call}: ${Target} is not a program or library built here")
  endif()
  # The rule that makes the file belongs to this folder's targets only (the
  # Makefile generator finds it nowhere else).
  get_target_property(TargetFolder ${Target} SOURCE_DIR)
  if(NOT TargetFolder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "${Call}: call it in ${TargetFolder}/CMakeLists.txt, where ${Target} is made")
  endif()

  if(NOT TARGET spheregen::spheregen)
    message(FATAL_ERROR "${Call}: there is no spheregen::spheregen: find_package(spheregen), "
      "or add spheregen's sources with add_subdirectory or FetchContent, first")
  endif()
  get_target_property(ToolImported spheregen::spheregen IMPORTED)
  get_target_property(Emulator spheregen::spheregen CROSSCOMPILING_EMULATOR)
  if(CMAKE_CROSSCOMPILING AND NOT ToolImported AND NOT Emulator)
    message(FATAL_ERROR "${Call}: the spheregen built with this project is cross-compiled and cannot run "
      "in the build: install spheregen for this machine and find_package(spheregen) it")
  endif()
  # An installed program for another machine, which the package config let
  # in as one the build's emulator runs, runs under that; CMake puts the
  # emulator before a program built here itself.
  set(Tool spheregen::spheregen)
  if(ToolImported AND Emulator)
    set(Tool ${Emulator} $<TARGET_FILE:spheregen::spheregen>)
  endif()

  # Each file generated once, by one call: two rules for one file would race.
  get_property(Outputs GLOBAL PROPERTY SPHEREGEN_MESH_OUTPUTS)
  set(Made "")
  foreach(Keyword OUTPUT HEADER)
    if(NOT DEFINED Mesh_${Keyword})
      continue()
    endif()
    set(Path "${Mesh_${Keyword}}")
    if(NOT IS_ABSOLUTE "${Path}")
      set(Path "${CMAKE_CURRENT_BINARY_DIR}/${Path}")
    endif()
    cmake_path(NORMAL_PATH Path)
    if(Path IN_LIST Made)
      message(FATAL_ERROR "${Call}: HEADER names the OUTPUT file, ${Path}")
    endif()
    if(Path IN_LIST Outputs)
      message(FATAL_ERROR "${Call}: ${Path} is generated by another spheregen_add_mesh already")
    endif()
    list(APPEND Made "${Path}")
    cmake_path(GET Path PARENT_PATH ${Keyword}_FOLDER)
    file(MAKE_DIRECTORY "${${Keyword}_FOLDER}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SPHEREGEN_MESH_OUTPUTS ${Made})
  list(GET Made 0 Output)
  set(Folder "${OUTPUT_FOLDER}")
  cmake_path(GET Output FILENAME Name)
  set(Header "")
  if(DEFINED Mesh_HEADER)
    list(GET Made 1 Header)
    cmake_path(GET Header FILENAME HeaderName)
  endif()

  set(Options --radius=${Mesh_RADIUS} --bands=${Mesh_BANDS})
  if(DEFINED Mesh_PREFIX)
    list(APPEND Options --prefix=${Mesh_PREFIX})
  endif()
  if(Mesh_CONST)
    list(APPEND Options --const)
  endif()
  if(Mesh_LF)
    list(APPEND Options --lf)
  endif()
  # The command's arguments are read as generator expressions: a "$<" of
  # the description's own is kept as text.
  string(REPLACE "$<" "$<1:$><" Description "${Mesh_DESCRIPTION}")

  # The Makefile generator does not run a command again when only its
  # arguments change, so the command depends on a file of them, written
  # only when they change.
  string(SHA1 Key "${Output}")
  string(SUBSTRING "${Key}" 0 12 Key)
  set(Arguments "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/spheregen/${Name}-${Key}.args")
  string(REPLACE ";" "\n" Text "${Options}")
  string(APPEND Text "\n--description=${Mesh_DESCRIPTION}\n--output=${Output}\n")
  if(DEFINED Mesh_HEADER)
    string(APPEND Text "--header=${Header}\n")
  endif()
  set(Written "")
  if(EXISTS "${Arguments}")
    file(READ "${Arguments}" Written)
  endif()
  if(NOT Written STREQUAL Text)
    file(WRITE "${Arguments}" "${Text}")
  endif()

  # Written beside, then put in place only where the bytes differ: a mesh
  # made again the same (a new spheregen, the same answers) keeps its time,
  # so nothing that includes it is compiled again. The step's output is a
  # stamp, touched at each run, and the files are its byproducts, which
  # Ninja leaves as they were when the step did not change them (restat).
  # Make, which has no restat, would touch a file older than the stamp at
  # every build: there each file has a rule of its own, with nothing it
  # depends on, which makes it again only while it is missing. Each rule
  # writes into a folder of its own (so a fresh Make build may run
  # spheregen for a mesh once a rule, a few milliseconds each).
  set(Side "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/spheregen/${Name}-${Key}")
  set(Stamp "${Side}.stamp")
  set(Rules step)
  if(CMAKE_GENERATOR MATCHES "Make")
    list(APPEND Rules mesh)
    if(DEFINED Mesh_HEADER)
      list(APPEND Rules header)
    endif()
  endif()
  foreach(Rule IN LISTS Rules)
    set(Beside "${Side}/${Rule}")
    file(MAKE_DIRECTORY "${Beside}/header")
    set(Writes "--output=${Beside}/${Name}")
    set(Pairs "${Beside}/${Name}|${Output}")
    if(DEFINED Mesh_HEADER)
      list(APPEND Writes "--header=${Beside}/header/${HeaderName}")
      string(APPEND Pairs "|${Beside}/header/${HeaderName}|${Header}")
    endif()
    set(Touch "")
    if(Rule STREQUAL "step")
      set(Makes OUTPUT "${Stamp}" DEPENDS spheregen::spheregen "${Arguments}")
      if(NOT CMAKE_GENERATOR MATCHES "Make")
        list(APPEND Makes BYPRODUCTS "${Output}" ${Header})
      endif()
      set(Touch "-DSPHEREGEN_STAMP=${Stamp}")
    elseif(Rule STREQUAL "mesh")
      set(Makes OUTPUT "${Output}")
    else()
      set(Makes OUTPUT "${Header}")
    endif()
    add_custom_command(${Makes}
      COMMAND ${Tool} ${Options} "--description=${Description}" ${Writes}
      COMMAND ${CMAKE_COMMAND} "-DSPHEREGEN_REPLACE=${Pairs}" ${Touch} -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMENT "Generating ${Name} with spheregen"
      VERBATIM)
  endforeach()
  target_sources(${Target} PRIVATE "${Stamp}" "${Output}" ${Header})
  set_source_files_properties("${Stamp}" "${Output}" ${Header} PROPERTIES HEADER_FILE_ONLY ON)
  # PUBLIC: the folders on the include path of whatever links the target
  # too, in this build (an installed target names its own).
  set(Folders "${Folder}")
  if(DEFINED Mesh_HEADER)
    list(APPEND Folders "${HEADER_FOLDER}")
  endif()
  if(Mesh_PUBLIC)
    list(TRANSFORM Folders REPLACE ".+" "$<BUILD_INTERFACE:\\0>")
    target_include_directories(${Target} PUBLIC ${Folders})
  else()
    target_include_directories(${Target} PRIVATE ${Folders})
  endif()
endfunction()
