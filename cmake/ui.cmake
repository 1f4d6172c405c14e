# The desktop program kavrin (Qt 6 Widgets).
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
  ${PROJECT_SOURCE_DIR}/src/ui/*.cpp
  ${PROJECT_SOURCE_DIR}/src/ui/*.hpp)
list(REMOVE_ITEM KAVRIN_UI_SOURCES ${PROJECT_SOURCE_DIR}/src/ui/main.cpp)
add_library(kavrin_ui STATIC ${KAVRIN_UI_SOURCES})
set_target_properties(kavrin_ui PROPERTIES AUTOMOC ON)
target_link_libraries(kavrin_ui PUBLIC kavrin_core Qt6::Widgets)
kavrin_compile_options(kavrin_ui)

add_executable(kavrin ${PROJECT_SOURCE_DIR}/src/ui/main.cpp)
target_link_libraries(kavrin PRIVATE kavrin_ui)
kavrin_compile_options(kavrin)

if(KAVRIN_BENCHMARKS)
  # Painting the views, offscreen.
  find_package(benchmark REQUIRED)
  add_executable(kavrin_ui_bench ${PROJECT_SOURCE_DIR}/bench/picture_benchmark.cpp)
  target_link_libraries(kavrin_ui_bench PRIVATE kavrin_ui benchmark::benchmark)
  target_compile_definitions(kavrin_ui_bench PRIVATE KAVRIN_SHARED_DATA="${KAVRIN_SHARED_DATA_DIR}")
  kavrin_compile_options(kavrin_ui_bench)
endif()
