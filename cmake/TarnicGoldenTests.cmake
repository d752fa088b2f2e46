# tarnic_add_golden_tests(TARGET [GOLDEN_DIR dir])
#
# Registers the GoogleTest executable TARGET with CTest, one test per GoogleTest case, each run
# with TARNIC_GOLDEN_DIR set to DIR: relative golden paths in its assertions are then taken from
# DIR rather than from the build tree CTest runs in, so that an update run writes the goldens
# where they are committed. DIR defaults to the source folder of the CMakeLists.txt that made
# TARGET; a relative DIR is taken from the current source folder. Installed with the package, so
# that a consumer's tests get the same layout as tarnic's own.
include_guard(GLOBAL)
include(GoogleTest)

function(tarnic_add_golden_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GOLDEN_DIR" "")
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "tarnic_add_golden_tests(${target} ...): it takes TARGET [GOLDEN_DIR "
                        "dir], not '${arg_UNPARSED_ARGUMENTS}${arg_KEYWORDS_MISSING_VALUES}'")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "tarnic_add_golden_tests: '${target}' is not a target")
  endif()
  if(DEFINED arg_GOLDEN_DIR)
    set(golden_dir "${arg_GOLDEN_DIR}")
    cmake_path(ABSOLUTE_PATH golden_dir BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  else()
    get_target_property(golden_dir ${target} SOURCE_DIR)
  endif()
  # CTest keeps a test's environment as a list, which a semicolon would split.
  if(golden_dir MATCHES ";")
    message(FATAL_ERROR "tarnic_add_golden_tests(${target}): the golden folder '${golden_dir}' "
                        "holds a semicolon, which a test's environment cannot carry")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TARNIC_GOLDEN_DIR=${golden_dir}")
endfunction()
