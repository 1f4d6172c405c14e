# kavrin --help and --version answer on the terminal, without a display,
# and the version is the project's.
execute_process(COMMAND ${KAVRIN} --version RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "kavrin ${VERSION}\n")
  message(FATAL_ERROR "kavrin --version: status ${status}, output '${out}' '${err}'")
endif()
foreach(option --help -h)
  execute_process(COMMAND ${KAVRIN} ${option} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^Usage: kavrin \\[FILE.cif\\]\n.*--version")
    message(FATAL_ERROR "kavrin ${option}: status ${status}, output '${out}' '${err}'")
  endif()
endforeach()
