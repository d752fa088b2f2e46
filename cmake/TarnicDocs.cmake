# The `docs` target: the API reference of the public headers, written by Doxygen to docs/html in
# the build directory. It exists only where Doxygen is found and is not part of `all`.
option(TARNIC_DOCS_WARNINGS_AS_ERRORS
       "Fail the docs build on any Doxygen warning, an undocumented declaration among them" ON)
find_package(Doxygen 1.9 QUIET)
if(NOT DOXYGEN_FOUND)
  return()
endif()

if(TARNIC_DOCS_WARNINGS_AS_ERRORS)
  # Every warning is reported before the build fails, not only the first.
  set(TARNIC_DOCS_WARN_AS_ERROR FAIL_ON_WARNINGS)
else()
  set(TARNIC_DOCS_WARN_AS_ERROR NO)
endif()

set(TARNIC_DOCS_OUTPUT_DIR ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)

file(GLOB TARNIC_DOCS_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/tarnic-core/include/tarnic/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-widgets/include/tarnic/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-image/include/tarnic/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-text/include/tarnic/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-testing/include/tarnic/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-testing/include/tarnic/testing/*.hpp
     ${PROJECT_SOURCE_DIR}/tarnic-scene/include/tarnic/*.hpp)
add_custom_target(docs
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  SOURCES ${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_SOURCE_DIR}/docs/reference.md
          ${TARNIC_DOCS_SOURCES}
  COMMENT "Writing the API reference to ${TARNIC_DOCS_OUTPUT_DIR}/html"
  VERBATIM)
