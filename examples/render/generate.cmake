# Writes a mesh source file with the built spheregen, its dialogue answered
# through a pipe as a script does.
#
#   cmake -DSPHEREGEN=path -DRADIUS=100 -DBANDS=12 -DOUTPUT=sphere.c
#         -DDESCRIPTION=text -P generate.cmake
#
# spheregen is run in the folder of OUTPUT and given only the file's name:
# the answer is a line of at most 126 bytes, and a build path can be longer.
foreach(Var SPHEREGEN RADIUS BANDS OUTPUT DESCRIPTION)
  if(NOT DEFINED ${Var})
    message(FATAL_ERROR "generate.cmake: ${Var} is not set")
  endif()
endforeach()

get_filename_component(Folder "${OUTPUT}" DIRECTORY)
get_filename_component(Name "${OUTPUT}" NAME)
set(Answers "${OUTPUT}.answers")
file(WRITE "${Answers}" "${RADIUS}\n${BANDS}\n${Name}\n${DESCRIPTION}\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E cat "${Answers}"
  COMMAND "${SPHEREGEN}"
  WORKING_DIRECTORY "${Folder}"
  OUTPUT_VARIABLE Dialogue
  ERROR_VARIABLE Errors
  RESULTS_VARIABLE Statuses)
file(REMOVE "${Answers}")
list(GET Statuses 1 Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "spheregen ended with status ${Status}: ${Dialogue}${Errors}")
endif()
