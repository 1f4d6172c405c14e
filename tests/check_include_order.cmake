# The folders of src/ are stages in order: a file of one stage includes
# headers of its own stage and of earlier ones only, never of a later one,
# so that no arrow points back up. The front ends come after every stage
# and include none of each other.
#   SOURCE_DIR  the src folder
#   STAGES      the core folders in order, comma-separated (KAVRIN_CORE_DIRS)
#   FRONT_ENDS  the front-end folders, comma-separated
string(REPLACE "," ";" stages "${STAGES}")
string(REPLACE "," ";" front_ends "${FRONT_ENDS}")
list(LENGTH stages front_end_rank)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
# A check that found nothing to check must not pass.
if(NOT folders)
  message(FATAL_ERROR "No source folders in ${SOURCE_DIR}.")
endif()
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  list(FIND stages ${folder} rank)
  list(FIND front_ends ${folder} front_end)
  if(rank LESS 0 AND front_end LESS 0)
    string(APPEND problems "src/${folder} stands in no stage: give it its place in KAVRIN_CORE_DIRS\n")
    continue()
  endif()
  if(rank LESS 0)
    set(rank ${front_end_rank})
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" target "${header}")
      list(FIND stages ${target} target_rank)
      list(FIND front_ends ${target} target_front_end)
      if(target_rank GREATER rank)
        string(APPEND problems "src/${source} includes \"${header}\": ${folder} comes before ${target}\n")
      elseif(target_front_end GREATER_EQUAL 0 AND NOT target STREQUAL folder)
        string(APPEND problems "src/${source} includes \"${header}\": ${target} is a front end of its own\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  # One line each, unwrapped, so a line can be searched for.
  message(NOTICE "${problems}")
  message(FATAL_ERROR "Includes against the order of the stages ${STAGES}: see above.")
endif()
