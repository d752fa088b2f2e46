# The decision a module's variable and its dependencies give: run with `cmake -P`. Each case is
# a value, what is missing, and the state, reason and error expected (patterns; "" for none).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/TarnicModules.cmake)

set(failures 0)
function(expect value missing state why error)
  tarnic_decide_module(TARNIC_BUILD_X "${value}" "libx (pkg-config)" "${missing}"
                       got_state got_why got_error)
  set(label "value '${value}', missing '${missing}'")
  if(NOT got_state STREQUAL state OR NOT got_why MATCHES "${why}" OR
     (error STREQUAL "" AND NOT got_error STREQUAL "") OR NOT got_error MATCHES "${error}")
    message(SEND_ERROR "${label}: got ${got_state} '${got_why}', error '${got_error}'; expected "
                       "${state} '${why}', error '${error}'")
  endif()
endfunction()

set(none "")
set(one "libx (pkg-config)")
set(two "libx (pkg-config);liby (pkg-config)")
# The default follows the dependencies, whatever the cache held before.
expect(AUTO "${none}" ON "^found libx \\(pkg-config\\)$" "")
expect(auto "${two}" OFF "^missing libx \\(pkg-config\\), liby \\(pkg-config\\)$" "")
expect("" "${one}" OFF "^missing libx" "")
# An explicit OFF sticks, whatever is found.
expect(OFF "${none}" OFF "^TARNIC_BUILD_X=OFF$" "")
expect(NO "${one}" OFF "^TARNIC_BUILD_X=NO$" "")
expect(0 "${one}" OFF "^TARNIC_BUILD_X=0$" "")
# An explicit ON holds where the dependencies are found and stops the configure where not.
expect(ON "${none}" ON "^TARNIC_BUILD_X=ON, with libx" "")
expect(TRUE "${none}" ON "^TARNIC_BUILD_X=TRUE" "")
expect(ON "${one}" OFF "^missing libx" "^TARNIC_BUILD_X is ON, but .* missing: libx \\(pkg-config\\)\\. Install it")
# A value that is none of these is an error naming the variable and the values it takes.
expect(maybe "${none}" OFF "^$" "^TARNIC_BUILD_X is 'maybe': it takes AUTO .*, ON or OFF$")
expect(1x "${one}" OFF "^$" "^TARNIC_BUILD_X is '1x'")
