# Every pixel follows from double arithmetic rounded to double after each operation. A compiler
# that keeps intermediate results in a wider format, as the x87 unit of 32-bit x86 does, moves
# pixels, so it is refused at configure time rather than left to draw other pictures.
include(CheckCXXSourceCompiles)

function(tarnic_require_double_evaluation)
  # Checked on every configure, so that a tree reconfigured with other flags is checked again.
  unset(TARNIC_EVALUATES_IN_DOUBLE CACHE)
  set(CMAKE_REQUIRED_QUIET ON)
  # The evaluation method is known from the preprocessor: nothing needs linking.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  check_cxx_source_compiles([[
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 0, "floating-point expressions are evaluated in a wider type");
int main() { return 0; }
]] TARNIC_EVALUATES_IN_DOUBLE)
  if(NOT TARNIC_EVALUATES_IN_DOUBLE)
    message(FATAL_ERROR
      "${CMAKE_CXX_COMPILER} evaluates floating-point expressions in a wider precision than "
      "their type (FLT_EVAL_METHOD is not 0) with the flags '${CMAKE_CXX_FLAGS}', and would draw "
      "other pixels. On 32-bit x86 compute with SSE2 instead of the x87 unit: configure with "
      "-DCMAKE_CXX_FLAGS=\"-msse2 -mfpmath=sse\".")
  endif()
endfunction()
