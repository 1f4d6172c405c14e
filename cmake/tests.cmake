# The test suite: GoogleTest for the core and kavrin-cli, Qt Test for the
# desktop program (cmake/ui.cmake), and a check of the installed tree.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# Sweeps over the structures in KAVRIN_SHARED_DATA_DIR leave one file per
# sweep here when they run; .ci/run reads it to be sure they did.
set(KAVRIN_SWEEP_RECORD_DIR ${PROJECT_BINARY_DIR}/sweeps-ran)
set(KAVRIN_TEST_DEFINITIONS
  KAVRIN_SHARED_DATA="${KAVRIN_SHARED_DATA_DIR}"
  KAVRIN_SWEEP_RECORD_DIR="${KAVRIN_SWEEP_RECORD_DIR}"
  KAVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KAVRIN_CLI="$<TARGET_FILE:kavrin-cli>")

file(GLOB_RECURSE KAVRIN_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
add_executable(kavrin_tests ${KAVRIN_TEST_SOURCES})
target_include_directories(kavrin_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(kavrin_tests PRIVATE kavrin_core GTest::gtest GTest::gtest_main)
target_compile_definitions(kavrin_tests PRIVATE ${KAVRIN_TEST_DEFINITIONS})
kavrin_compile_options(kavrin_tests)
add_dependencies(kavrin_tests kavrin-cli)
gtest_discover_tests(kavrin_tests DISCOVERY_TIMEOUT 60)

# The core's folders are stages in the order of KAVRIN_CORE_DIRS: no file
# includes a header of a later stage. The second test turns the order round,
# so the check is seen to name an offending include.
string(REPLACE ";" "," stage_order "${KAVRIN_CORE_DIRS}")
set(reversed_stages ${KAVRIN_CORE_DIRS})
list(REVERSE reversed_stages)
string(REPLACE ";" "," reversed_stage_order "${reversed_stages}")
add_test(NAME include_order COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
  -DSTAGES=${stage_order} -DFRONT_ENDS=cli,ui -P ${PROJECT_SOURCE_DIR}/tests/check_include_order.cmake)
add_test(NAME include_order_names_a_backward_include COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
  -DSTAGES=${reversed_stage_order} -DFRONT_ENDS=cli,ui -P ${PROJECT_SOURCE_DIR}/tests/check_include_order.cmake)
set_tests_properties(include_order_names_a_backward_include PROPERTIES
  PASS_REGULAR_EXPRESSION "src/input/cif_reader.cpp includes \"model/messages.hpp\": input comes before model")

if(KAVRIN_INSTALL)
  # Installs into a fresh prefix inside the build tree and runs the installed
  # programs from another folder. The consumer build needs the library as
  # a plain (unsanitized) archive.
  set(install_check_prefix ${PROJECT_BINARY_DIR}/install-check)
  add_test(NAME installed_tree COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DPREFIX=${install_check_prefix}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DGUI=$<TARGET_EXISTS:kavrin>
    -DCLI=$<TARGET_FILE:kavrin-cli>
    -DCONSUMER=$<NOT:$<BOOL:${KAVRIN_SANITIZE}>>
    -DCXX=${CMAKE_CXX_COMPILER}
    -P ${PROJECT_SOURCE_DIR}/tests/install/check_installed_tree.cmake)
  set_tests_properties(installed_tree PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
endif()

if(TARGET kavrin_ui)
  # One Qt Test executable per tests/ui/*_qtest.cpp (the *_test.cpp files
  # belong to the GoogleTest suite), run on the offscreen platform.
  file(GLOB KAVRIN_UI_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/ui/*_qtest.cpp)
  foreach(test_source ${KAVRIN_UI_TESTS})
    get_filename_component(test_name ${test_source} NAME_WE)
    add_executable(${test_name} ${test_source})
    set_target_properties(${test_name} PROPERTIES AUTOMOC ON)
    target_include_directories(${test_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${test_name} PRIVATE kavrin_ui Qt6::Test)
    target_compile_definitions(${test_name} PRIVATE ${KAVRIN_TEST_DEFINITIONS})
    kavrin_compile_options(${test_name})
    add_dependencies(${test_name} kavrin-cli)
    add_test(NAME ${test_name} COMMAND ${test_name})
    # Settings the windows keep between sessions go to the build tree.
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config/${test_name}"
      TIMEOUT 600)
  endforeach()
  add_test(NAME kavrin_command_line COMMAND ${CMAKE_COMMAND}
    -DKAVRIN=$<TARGET_FILE:kavrin> -DVERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    -P ${PROJECT_SOURCE_DIR}/tests/ui/check_command_line.cmake)
  set_tests_properties(kavrin_command_line PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
