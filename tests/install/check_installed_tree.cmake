# Installs the build into a fresh prefix, then runs what was installed from a
# folder that holds nothing of the project: the programs must find their
# data beside themselves, and another CMake project must build against the
# installed core library.
#   BUILD_DIR, PREFIX, SOURCE_DIR, CLI (the build tree's kavrin-cli),
#   GUI (1 when kavrin was built), CONSUMER (1: build the consumer), CXX
function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
set(elsewhere ${PREFIX}-elsewhere)
file(REMOVE_RECURSE ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${err}")
endif()

set(expected
  bin/kavrin-cli
  share/kavrin/bvsparm.cif
  share/kavrin/default_bond_lengths.txt
  share/kavrin/examples/rutile.cif
  share/man/man1/kavrin-cli.1
  share/doc/kavrin/README.md
  share/doc/kavrin/json.md
  include/kavrin/model/model.hpp
  include/kavrin/model/version.hpp
  lib/cmake/Kavrin/KavrinConfig.cmake
  lib/cmake/Kavrin/KavrinConfigVersion.cmake)
if(GUI)
  list(APPEND expected
    bin/kavrin
    share/applications/kavrin.desktop
    share/icons/hicolor/scalable/apps/kavrin.svg
    share/man/man1/kavrin.1)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/man/man1/kavrin-cli.1 man)
if(man MATCHES "@")
  fail("manual page holds an unfilled @VARIABLE@")
endif()

# The report of the installed program equals the build tree's report of the
# same example, apart from the time the calculation took.
function(report program cif workdir out)
  execute_process(COMMAND ${program} ${ARGN} ${cif} WORKING_DIRECTORY ${workdir}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    fail("${program} ${cif} in ${workdir}: status ${status}: ${err}")
  endif()
  string(REGEX REPLACE "Elapsed time: [0-9.]+" "Elapsed time: (masked)" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
report(${PREFIX}/bin/kavrin-cli ${PREFIX}/share/kavrin/examples/rutile.cif ${elsewhere} installed)
report(${CLI} ${SOURCE_DIR}/examples/rutile.cif ${elsewhere} built --bvsparm ${SOURCE_DIR}/data/bvsparm.cif)
if(NOT installed MATCHES "Input file: rutile.cif")
  fail("unexpected report of the installed kavrin-cli:\n${installed}")
endif()
if(NOT installed STREQUAL built)
  fail("the installed kavrin-cli reports otherwise than the built one:\n${installed}\n---\n${built}")
endif()
if(GUI)
  execute_process(COMMAND ${PREFIX}/bin/kavrin --version WORKING_DIRECTORY ${elsewhere}
    RESULT_VARIABLE status OUTPUT_VARIABLE text)
  if(NOT status EQUAL 0 OR NOT text MATCHES "^kavrin [0-9]+\\.[0-9]+\n$")
    fail("installed kavrin --version: ${status} '${text}'")
  endif()
endif()

if(CONSUMER)
  set(consumer ${PREFIX}-consumer)
  file(REMOVE_RECURSE ${consumer})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/consumer_CMakeLists.txt ${consumer}/CMakeLists.txt COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/consumer_main.cpp ${consumer}/main.cpp COPYONLY)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${consumer} -B ${consumer}/build
      -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("configuring a consumer of find_package(Kavrin) failed:\n${out}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${consumer}/build
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("building against Kavrin::core failed:\n${out}\n${err}")
  endif()
  execute_process(COMMAND ${consumer}/build/consumer ${PREFIX}/share/kavrin/examples/rutile.cif
      ${PREFIX}/share/kavrin/bvsparm.cif
    RESULT_VARIABLE status OUTPUT_VARIABLE text)
  if(NOT status EQUAL 0 OR NOT text MATCHES "^Kavrin [0-9.]+: Ti1 BVS [0-9]\\.[0-9][0-9]\n$")
    fail("the consumer of Kavrin::core: ${status} '${text}'")
  endif()
endif()
