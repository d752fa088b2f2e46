# A tree first configured while the pkg-config packages are out of sight, then again once they
# are there: the modules left to their default must follow, and the table must say why at each
# step. Run with `cmake -DSOURCE=... -DBUILD=... -DGENERATOR=... -DCXX=... -P`, on a machine where
# libdeflate and spng are installed.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${BUILD}")
file(MAKE_DIRECTORY "${BUILD}/no-packages")

# Configures the tree with the arguments after ARGS and the NAME=VALUE entries after ENV in the
# environment; the output goes into `out`.
function(configure out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENV;ARGS")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${arg_ENV}
            ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BUILD}/tree" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CXX}" -DTARNIC_BUILD_TESTS=OFF ${arg_ARGS}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${output}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect output pattern)
  if(NOT output MATCHES "${pattern}")
    message(SEND_ERROR "no line matches '${pattern}' in:\n${output}")
  endif()
endfunction()

configure(first ENV "PKG_CONFIG_LIBDIR=${BUILD}/no-packages" "PKG_CONFIG_PATH=")
expect("${first}" "tarnic-image +OFF +missing libdeflate \\(pkg-config\\), spng \\(pkg-config\\)")
expect("${first}" "tarnic-testing +OFF +needs tarnic-image, which is off")
expect("${first}" "tarnic tool +OFF +missing .*tarnic-testing \\(off\\)")

configure(second)
expect("${second}" "tarnic-image +ON +found libdeflate and spng")
expect("${second}" "tarnic-testing +ON ")

# A tree configured before the variables took AUTO holds the boolean its first configure chose:
# the next configure forgets it once; an explicit OFF given then sticks.
file(WRITE "${BUILD}/older.cmake" [[
set(TARNIC_BUILD_IMAGE OFF CACHE BOOL "Build tarnic-image (an older configure's help)" FORCE)
unset(TARNIC_MODULES_TAKE_AUTO CACHE)
]])
configure(older ARGS -C "${BUILD}/older.cmake")
expect("${older}" "TARNIC_BUILD_IMAGE was OFF, an older configure's default")
expect("${older}" "tarnic-image +ON +found libdeflate")
configure(explicit ARGS -DTARNIC_BUILD_IMAGE:BOOL=OFF)
expect("${explicit}" "tarnic-image +OFF +TARNIC_BUILD_IMAGE=OFF")
configure(again)
expect("${again}" "tarnic-image +OFF +TARNIC_BUILD_IMAGE=OFF")

file(REMOVE_RECURSE "${BUILD}")
