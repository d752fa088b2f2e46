/*
 * Stops Windows from expanding newlines written to stdout; elsewhere the call does nothing.
 */
#include "tarnic/internal/console.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace tarnic::detail {

void use_binary_output() noexcept {
#if defined(_WIN32)
  (void)::_setmode(::_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace tarnic::detail
