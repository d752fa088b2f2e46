# Installs the headers, the libraries, the example programs, a CMake package exporting
# tarnic::core, tarnic::widgets and, where it is built, tarnic::image (the component `image`), and
# pkg-config files: tarnic, and tarnic-image where it is built.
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

foreach(program IN ITEMS orbisnap orbitrace)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(TARNIC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarnic)
install(EXPORT tarnicTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
if(TARGET tarnic-image)
  install(EXPORT tarnicImageTargets NAMESPACE tarnic:: DESTINATION ${TARNIC_CMAKE_DIR})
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
