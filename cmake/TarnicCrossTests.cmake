# The core's and the widgets' tests built for a target whose programs run under the toolchain's
# emulator (WebAssembly under Node, Windows x64 under wine), so that those builds are held to the
# same pixels, traces and texts as the native one. GoogleTest is compiled from its sources for the
# target. Left out are the tests that decode PNGs with libpng or measure against MPFR, which neither
# build has, and those that need what one of them lacks: CI compares the files their orbisnap and orbitrace write with
# the native ones instead.
set(TARNIC_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the cross-compiled tests")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
if(EMSCRIPTEN)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${TARNIC_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own warnings are not this project's to fix. It names its targets GTest::gtest and so on.
foreach(library IN ITEMS gtest gtest_main gmock gmock_main)
  target_compile_options(${library} PRIVATE -w)
endforeach()

# WebAssembly cannot start programs, so only the cases that run in-process are kept there, and
# Node's file system answers EEXIST for a file among a path's folders; Windows can start programs,
# but has none of the POSIX faults the writer's tests make.
if(EMSCRIPTEN)
  set(TARNIC_CROSS_TEST_EXCLUDED encode_test file_output_test png_test orbisnap_faults_test
      orbisnap_test orbitrace_test save_by_replace_test elementary_accuracy_test)
  set(TARNIC_CROSS_TEST_FILTER_mp3_scene_test "-*.Demo*")
  set(TARNIC_CROSS_TEST_FILTER_video_scene_test "-*.Demo*")
  # The cases that start threads: a web build without thread support has none.
  set(TARNIC_CROSS_TEST_FILTER_tokens_test "-ActiveThemeTest.EndingThread*:\
ActiveThemeTest.ThemeAsked*:ActiveThemeTest.ReadersSee*:ActiveThemeTest.HitTestsStayExact*")
else()
  set(TARNIC_CROSS_TEST_EXCLUDED encode_test file_output_test png_test orbisnap_faults_test
      orbisnap_test elementary_accuracy_test)
endif()

function(tarnic_add_cross_tests directory library)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${directory}/*_test.cpp)
  # A library's tests see its own sources beside the tests folder.
  get_filename_component(library_dir ${PROJECT_SOURCE_DIR}/${directory} DIRECTORY)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(name IN_LIST TARNIC_CROSS_TEST_EXCLUDED)
      continue()
    endif()
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/${directory} ${library_dir}/src
                                               ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${library} tarnic::core_internal GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    target_link_options(${name} PRIVATE ${TARNIC_NODE_LINK_OPTIONS})
    target_compile_definitions(${name} PRIVATE
      TARNIC_ORBISNAP="$<TARGET_FILE:orbisnap>"
      TARNIC_ORBITRACE="$<TARGET_FILE:orbitrace>"
      TARNIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TARNIC_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(filter)
    if(DEFINED TARNIC_CROSS_TEST_FILTER_${name})
      set(filter "--gtest_filter=${TARNIC_CROSS_TEST_FILTER_${name}}")
    endif()
    # A target name as the command runs it through the emulator. One process per test file, not
    # per case: under wine each start costs a good part of a second.
    add_test(NAME ${name} COMMAND ${name} ${filter})
  endforeach()
endfunction()

tarnic_add_cross_tests(tarnic-core/tests tarnic::core)
tarnic_add_cross_tests(tarnic-widgets/tests tarnic::widgets)
