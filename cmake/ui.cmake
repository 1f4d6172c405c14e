# The desktop program kavrin (Qt 6 Widgets) and its Qt Test suites.
#
# Without Qt 6 the rest of the project builds as before: the desktop
# program is left out with a note.
find_package(Qt6 QUIET COMPONENTS Widgets Test)
if(NOT Qt6_FOUND OR NOT TARGET Qt6::Widgets OR NOT TARGET Qt6::Test)
  message(STATUS "Qt 6 Widgets and Test not found (Debian: qt6-base-dev): the desktop program kavrin is not built")
  return()
endif()

# Everything but main() goes into a library the tests link against.
file(GLOB KAVRIN_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/*.hpp)
list(REMOVE_ITEM KAVRIN_UI_SOURCES ${CMAKE_SOURCE_DIR}/src/ui/main.cpp)
add_library(kavrin_ui STATIC ${KAVRIN_UI_SOURCES})
set_target_properties(kavrin_ui PROPERTIES AUTOMOC ON)
target_link_libraries(kavrin_ui PUBLIC kavrin_core Qt6::Widgets)

add_executable(kavrin ${CMAKE_SOURCE_DIR}/src/ui/main.cpp)
target_link_libraries(kavrin PRIVATE kavrin_ui)

if(KAVRIN_TESTS)
  # One Qt Test executable per tests/ui/*_qtest.cpp (the *_test.cpp files
  # belong to the GoogleTest suite), run on the offscreen platform.
  file(GLOB KAVRIN_UI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/*_qtest.cpp)
  foreach(test_source ${KAVRIN_UI_TESTS})
    get_filename_component(test_name ${test_source} NAME_WE)
    add_executable(${test_name} ${test_source})
    set_target_properties(${test_name} PROPERTIES AUTOMOC ON)
    target_include_directories(${test_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${test_name} PRIVATE kavrin_ui Qt6::Test)
    target_compile_definitions(${test_name} PRIVATE
      KAVRIN_SHARED_DATA="${CMAKE_SOURCE_DIR}/../shared/data"
      KAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      KAVRIN_CLI="$<TARGET_FILE:kavrin-cli>")
    add_dependencies(${test_name} kavrin-cli)
    add_test(NAME ${test_name} COMMAND ${test_name})
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 600)
  endforeach()
endif()

if(KAVRIN_BENCHMARKS)
  # Painting the views, offscreen.
  find_package(benchmark REQUIRED)
  add_executable(kavrin_ui_bench ${CMAKE_SOURCE_DIR}/bench/picture_benchmark.cpp)
  target_link_libraries(kavrin_ui_bench PRIVATE kavrin_ui benchmark::benchmark)
  target_compile_definitions(kavrin_ui_bench PRIVATE KAVRIN_SHARED_DATA="${CMAKE_SOURCE_DIR}/../shared/data")
endif()
