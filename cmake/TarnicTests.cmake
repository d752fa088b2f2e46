# One GoogleTest executable per *_test.cpp file, so each test source builds and runs on its own.
function(tarnic_add_tests directory library)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${directory}/*_test.cpp)
  # A library's tests see its own sources beside the tests folder.
  get_filename_component(library_dir ${PROJECT_SOURCE_DIR}/${directory} DIRECTORY)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    # tests/ holds the helpers both folders share, included as "support/...".
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/${directory} ${library_dir}/src
                                               ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${library} tarnic::core_internal GTest::gtest GTest::gmock
                                          GTest::gtest_main PNG::PNG)
    target_compile_definitions(${name} PRIVATE
      TARNIC_ORBISNAP="$<TARGET_FILE:orbisnap>"
      TARNIC_ORBITRACE="$<TARGET_FILE:orbitrace>"
      TARNIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TARNIC_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_dependencies(${name} orbisnap orbitrace)
    if(TARGET tarnic)
      target_compile_definitions(${name} PRIVATE TARNIC_TOOL="$<TARGET_FILE:tarnic>")
      add_dependencies(${name} tarnic)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
