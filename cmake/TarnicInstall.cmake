# Installs the headers, the libraries, the example programs, a CMake package exporting
# tarnic::core, tarnic::widgets and, where they are built, tarnic::image (the component `image`)
# tarnic::text (the component `text`) and tarnic::testing with tarnic::testing_gtest and the
# function tarnic_add_golden_tests (the component `testing`), and tarnic::scene (the component
# `scene`), and pkg-config files: tarnic, and tarnic-image, tarnic-text, tarnic-testing and
# tarnic-scene where they are built.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(tarnic-core PROPERTIES EXPORT_NAME core)
set_target_properties(tarnic-widgets PROPERTIES EXPORT_NAME widgets)

install(TARGETS tarnic-core tarnic-widgets EXPORT tarnicTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY tarnic-core/include/ tarnic-widgets/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET tarnic-image)
  set_target_properties(tarnic-image PROPERTIES EXPORT_NAME image)
  install(TARGETS tarnic-image EXPORT tarnicImageTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY tarnic-image/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
if(TARGET tarnic-text)
  set_target_properties(tarnic-text PROPERTIES EXPORT_NAME text)
  install(TARGETS tarnic-text EXPORT tarnicTextTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY tarnic-text/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
if(TARGET tarnic-testing)
  set_target_properties(tarnic-testing PROPERTIES EXPORT_NAME testing)
  install(TARGETS tarnic-testing EXPORT tarnicTestingTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # tarnic/testing/gtest.hpp comes too: a host without GoogleTest never includes it.
  install(DIRECTORY tarnic-testing/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
if(TARGET tarnic-scene)
  set_target_properties(tarnic-scene PROPERTIES EXPORT_NAME scene)
  install(TARGETS tarnic-scene EXPORT tarnicSceneTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY tarnic-scene/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
# Its own export set, so that only a host that finds GoogleTest loads a target naming GTest::gtest.
if(TARGET tarnic-testing-gtest)
  set_target_properties(tarnic-testing-gtest PROPERTIES EXPORT_NAME testing_gtest)
  install(TARGETS tarnic-testing-gtest EXPORT tarnicTestingGtestTargets)
endif()

foreach(program IN ITEMS orbisnap orbitrace tarnic)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(TARNIC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarnic)
install(EXPORT tarnicTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
if(TARGET tarnic-image)
  install(EXPORT tarnicImageTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
endif()
if(TARGET tarnic-text)
  install(EXPORT tarnicTextTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
endif()
if(TARGET tarnic-testing)
  install(EXPORT tarnicTestingTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
endif()
if(TARGET tarnic-scene)
  install(EXPORT tarnicSceneTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
endif()
if(TARGET tarnic-testing-gtest)
  install(EXPORT tarnicTestingGtestTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
endif()
# tarnic_add_golden_tests, for hosts whose tests use tarnic::testing_gtest.
if(TARGET tarnic-testing-gtest)
  install(FILES cmake/TarnicGoldenTests.cmake DESTINATION ${TARNIC_CMAKE_DIR})
endif()
configure_package_config_file(cmake/tarnicConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tarnicConfig.cmake INSTALL_DESTINATION ${TARNIC_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarnicConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarnicConfig.cmake ${PROJECT_BINARY_DIR}/tarnicConfigVersion.cmake
  DESTINATION ${TARNIC_CMAKE_DIR})

# The prefix is found relative to the installed .pc file, so `cmake --install --prefix` relocates it.
file(RELATIVE_PATH TARNIC_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/tarnic.pc.in ${PROJECT_BINARY_DIR}/tarnic.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarnic.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(TARGET tarnic-image)
  configure_file(cmake/tarnic-image.pc.in ${PROJECT_BINARY_DIR}/tarnic-image.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/tarnic-image.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
if(TARGET tarnic-text)
  configure_file(cmake/tarnic-text.pc.in ${PROJECT_BINARY_DIR}/tarnic-text.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/tarnic-text.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
if(TARGET tarnic-testing)
  configure_file(cmake/tarnic-testing.pc.in ${PROJECT_BINARY_DIR}/tarnic-testing.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/tarnic-testing.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
if(TARGET tarnic-scene)
  configure_file(cmake/tarnic-scene.pc.in ${PROJECT_BINARY_DIR}/tarnic-scene.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/tarnic-scene.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
