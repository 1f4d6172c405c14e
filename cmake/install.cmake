# What `cmake --install` lays out, and the Debian package made from it.
#   bin/                        kavrin-cli, kavrin
#   share/kavrin/               bond-valence parameters, bond-length table, examples
#   share/applications/, share/icons/hicolor/scalable/apps/, share/man/man1/
#   share/doc/kavrin/           README, json.md (the --json format)
#   include/kavrin/, lib/, lib/cmake/Kavrin/   the core library for other programs
include(CMakePackageConfigHelpers)

install(TARGETS kavrin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
if(TARGET kavrin)
  install(TARGETS kavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kavrin.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kavrin.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/bvsparm.cif ${PROJECT_SOURCE_DIR}/data/default_bond_lengths.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kavrin COMPONENT Runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kavrin/examples COMPONENT Runtime
  FILES_MATCHING PATTERN "*.cif")
set(KAVRIN_VERSION_TEXT ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
# The manual page of kavrin-cli takes its OPTIONS section from the table that
# --help is made of (src/cli/option_table.cpp), written by a small program at
# build time. kavrin-cli depends on it, so the page is current wherever the
# program is.
add_executable(kavrin-man-page ${PROJECT_SOURCE_DIR}/doc/make_man_page.cpp ${PROJECT_SOURCE_DIR}/src/cli/option_table.cpp)
target_include_directories(kavrin-man-page PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_features(kavrin-man-page PRIVATE cxx_std_20)
kavrin_compile_options(kavrin-man-page)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/generated/kavrin-cli.1
  COMMAND kavrin-man-page ${PROJECT_SOURCE_DIR}/doc/kavrin-cli.1.in ${PROJECT_BINARY_DIR}/generated/kavrin-cli.1
          ${KAVRIN_VERSION_TEXT} ${KAVRIN_RELEASE_DATE}
  DEPENDS kavrin-man-page ${PROJECT_SOURCE_DIR}/doc/kavrin-cli.1.in
  COMMENT "Writing the manual page of kavrin-cli" VERBATIM)
add_custom_target(kavrin-cli-man-page DEPENDS ${PROJECT_BINARY_DIR}/generated/kavrin-cli.1)
add_dependencies(kavrin-cli kavrin-cli-man-page)
install(FILES ${PROJECT_BINARY_DIR}/generated/kavrin-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
if(TARGET kavrin)
  configure_file(${PROJECT_SOURCE_DIR}/doc/kavrin.1.in ${PROJECT_BINARY_DIR}/generated/kavrin.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/generated/kavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/json.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT Runtime)

# The core library with its headers and a find_package(Kavrin) config.
install(TARGETS kavrin_core EXPORT KavrinTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kavrin)
foreach(dir ${KAVRIN_CORE_DIRS})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${dir}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kavrin COMPONENT Development
    FILES_MATCHING PATTERN "*.hpp")
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/model/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kavrin/model COMPONENT Development)
set(KAVRIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kavrin)
install(EXPORT KavrinTargets NAMESPACE Kavrin:: DESTINATION ${KAVRIN_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KavrinConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KavrinConfig.cmake INSTALL_DESTINATION ${KAVRIN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KavrinConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KavrinConfig.cmake ${PROJECT_BINARY_DIR}/KavrinConfigVersion.cmake
  DESTINATION ${KAVRIN_CMAKE_DIR} COMPONENT Development)

# `make package`: one Debian package holding everything above.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrin)
set(CPACK_PACKAGE_VENDOR "Kavrin developers")
set(CPACK_PACKAGE_CONTACT "Kavrin developers <kavrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Reads a crystal structure from a CIF file, completes the unit cell by symmetry and
analyses the cation- and anion-centred coordination polyhedra: ECoN, bond valence
sums, charge distribution and coordination geometry. Desktop program kavrin
(Qt 6) and command-line program kavrin-cli.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kavrin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Qt's libraries come from the shared-library scan; the platform plugins
# that a window needs at run time are in a package of their own.
find_program(KAVRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KAVRIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(TARGET kavrin)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  endif()
elseif(TARGET kavrin)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6, libqt6gui6, libqt6widgets6, qt6-qpa-plugins")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
